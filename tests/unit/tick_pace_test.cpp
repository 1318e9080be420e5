#include <gtest/gtest.h>

#include <vector>

#include "game/tick_pace.h"

namespace trels {
namespace {

// Runs the pace over firings at the given times (ms) and returns the ticks
// each one ran.
std::vector<int> TicksRun(const std::vector<double>& firingsMs) {
    TTickPace pace;
    std::vector<int> run;
    for (double ms : firingsMs)
        run.push_back(pace.TicksDue(static_cast<std::int64_t>(ms * 1000)));
    return run;
}

TEST(TickPace, RunsTheTicksThatFellDueForEveryFiring) {
    struct {
        const char* what;
        std::vector<double> firingsMs;
        std::vector<int> ticks;
    } rows[] = {
        {"on time", {0, 10, 20, 30, 40}, {1, 1, 1, 1, 1}},
        {"jitter either side of the step", {0, 10.4, 19.7, 30.9, 39.2, 50}, {1, 1, 1, 1, 1, 1}},
        {"late by less than a step, then on the old schedule",
         {0, 10, 28, 30, 40},
         {1, 1, 1, 1, 1}},
        {"a 25 ms frame", {0, 10, 45, 50, 60}, {1, 1, 3, 1, 1}},
        // After a late firing a timer may restart its interval from then.
        {"late, then the timer's own interval from there",
         {0, 10, 35, 45, 55, 65},
         {1, 1, 2, 1, 1, 1}},
        {"every firing late by 1.5 steps", {0, 15, 30, 45, 60, 75, 90}, {1, 1, 2, 1, 2, 1, 2}},
        // A firing a whole step ahead of the schedule runs nothing.
        {"two firings in one step", {0, 10, 11, 20, 30}, {1, 1, 1, 0, 1}},
        {"exactly the cap", {0, 10, 110, 120}, {1, 1, 10, 1}},
        // A stall is let go: at most the cap, then a fresh schedule.
        {"a stall of two seconds", {0, 10, 2010, 2020, 2030}, {1, 1, 10, 1, 1}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(TicksRun(r.firingsMs), r.ticks) << r.what;
}

TEST(TickPace, KeepsOneHundredTicksASecondWhateverTheFrameCosts) {
    // The timer fires 10 ms after the last firing's work ends; the work is
    // the ticks plus a frame of this many milliseconds.
    for (double frameMs : {0.5, 4.0, 9.0, 17.0, 31.0, 55.0}) {
        TTickPace pace;
        double nowMs = 0;
        double lastMs = 0;
        long ticks = 0;
        while (nowMs < 10'000) {
            ticks += pace.TicksDue(static_cast<std::int64_t>(nowMs * 1000));
            lastMs = nowMs;
            nowMs += frameMs + 10;
        }
        // Every tick due by the last firing has run: one at 0 ms, one per 10 ms.
        EXPECT_EQ(ticks, static_cast<long>(lastMs / 10) + 1) << frameMs << " ms frames";
    }
}

TEST(TickPace, StartsAfreshAfterARestart) {
    TTickPace pace;
    EXPECT_EQ(pace.TicksDue(0), 1);
    pace.Restart();
    EXPECT_EQ(pace.TicksDue(500'000), 1);
    EXPECT_EQ(pace.TicksDue(510'000), 1);
}

} // namespace
} // namespace trels
