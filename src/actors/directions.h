#pragma once
// Directions of the actors, clockwise from north. North is towards smaller y.
#include <cstdint>

namespace trels {

enum TDirection : std::uint8_t { dirN, dirNE, dirE, DirSE, dirS, dirSW, dirW, dirNW };
enum TSwordPhase : std::uint8_t { swdIdle, swdC1, swdL1, swdC2, swdR1, swdC3 };

struct TOffset {
    int dx;
    int dy;
    bool operator==(const TOffset&) const = default;
};

// The cell just outside a body one (tall false) or two (tall true) positions high.
TOffset StepOffset(TDirection d, bool tall);
// Where a sword stands around such a body.
TOffset SwordOffset(TDirection d, bool tall);
std::uint32_t SwordGlyph(TDirection d);
TDirection CardinalOf(TDirection d);
// turn -1: one step anticlockwise, +1: one step clockwise, anything else: d.
TDirection TurnDirection(TDirection d, int turn);
TDirection OppositeDirection(TDirection d);

} // namespace trels
