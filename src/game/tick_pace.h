#pragma once
// The game's pace: a fixed step of TickMicroseconds. The timer that drives the
// game can fire late (a big frame being painted, a busy machine); the ticks
// that fell due meanwhile are run on the next firing, so the hero walks as far
// in a second on a big screen as on a small one. A firing on time runs exactly
// one tick, a little early or late alike, and a stall longer than the cap
// (a modal box, the random test) is let go rather than made up, so the hero
// does not run on by itself afterwards.
#include <cstdint>

namespace trels {

class TTickPace {
  public:
    static constexpr std::int64_t TickMicroseconds = 10'000;
    // The most ticks one firing runs.
    static constexpr int MaxTicksPerFiring = 10;

    // How many ticks to run for a firing of the timer at `nowUs` (any clock
    // that only goes forward, in microseconds).
    constexpr int TicksDue(std::int64_t nowUs) {
        if (!bStarted) {
            bStarted = true;
            FNextUs = nowUs + TickMicroseconds;
            return 1;
        }
        const std::int64_t lateUs = nowUs - FNextUs;
        // A whole step ahead of the schedule: the timer fired twice in one step.
        if (lateUs <= -TickMicroseconds) return 0;
        const std::int64_t due = lateUs < 0 ? 1 : 1 + lateUs / TickMicroseconds;
        if (due > MaxTicksPerFiring) {
            FNextUs = nowUs + TickMicroseconds;
            return MaxTicksPerFiring;
        }
        FNextUs += due * TickMicroseconds;
        return static_cast<int>(due);
    }

    // Forget the schedule: the next firing runs one tick and starts a new one
    // (the timer was stopped and started again).
    constexpr void Restart() { bStarted = false; }

  private:
    bool bStarted = false;
    std::int64_t FNextUs = 0; // when the next tick falls due
};

} // namespace trels
