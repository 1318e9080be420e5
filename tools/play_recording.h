#pragma once
// trels-play's replay of a recording.

namespace trels::tools {

// trels-play's exit statuses beyond 0 (all held), 1 (output not written) and
// 2 (a wrong command line, or a file that cannot be read).
constexpr int PlayCheckFailed = 3;
constexpr int PlayDamaged = 4;
constexpr int PlayUnknownVersion = 5;
// With the figures: every check held, but the recording is cut or no check
// covers its last ticks, so its figures are not proved.
constexpr int PlayNotProved = 6;

// Replays the recording at path, printing each tick (or, with bFigures, the
// run's figures once at the end), then writes the map to mapPath and the
// ticks as a key script to scriptPath when given. The exit status.
int PlayRecording(const char* path, const char* mapPath, const char* scriptPath, bool bFigures);

} // namespace trels::tools
