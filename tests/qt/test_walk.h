#pragma once
// A walk on the default seed that takes a potion and a treasure, for the
// tests that look at a run's figures.
#include "shell/main_window.h"

namespace trels {

// A walk on the default seed, with rooms: east to a one-unit potion on the
// top row, back, then down and east to a treasure. One tick at a time, as
// the window's timer runs them.
struct TLeg {
    int ticks;
    TControl way;
};
constexpr TLeg WalkLegs[] = {{30, TControl::Right},  {30, TControl::Left},  {100, TControl::Down},
                             {100, TControl::Right}, {100, TControl::Down}, {100, TControl::Right}};

inline const TLeg* LegAt(int i) {
    for (const TLeg& leg : WalkLegs) {
        if (i < leg.ticks) return &leg;
        i -= leg.ticks;
    }
    return nullptr;
}

inline bool WalkOneTick(TMain& w, int i) {
    const TLeg* leg = LegAt(i);
    if (!leg) return false;
    w.Controls().ControlFlags = {};
    w.Controls().ControlFlags[leg->way] = true;
    w.RunTicks(1);
    w.Controls().ControlFlags = {};
    return true;
}

} // namespace trels
