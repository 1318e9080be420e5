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

// What trels-play prints of a recording.
enum class TPlayOutput {
    Final,   // the state after the last tick, and how many checks held
    Ticks,   // the state after every tick, as for a key script
    Figures, // the run's figures once at the end
};

// Replays the recording at path, printing what output asks for, then writes
// the map to mapPath and the ticks as a key script to scriptPath when given.
// The exit status.
int PlayRecording(const char* path, const char* mapPath, const char* scriptPath,
                  TPlayOutput output);

} // namespace trels::tools
