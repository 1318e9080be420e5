/*
 * Turns a direction into cell offsets, a sword glyph or another direction. The tables and the
 * turns rely on the directions being numbered 0 to 7 clockwise from north. Nothing here keeps
 * state; TThing::Draw chains CardinalOf, TurnDirection, SwordOffset and SwordGlyph to place a
 * sword.
 */
#include "actors/directions.h"

#include "world/char_map.h"

namespace trels {

namespace {
// Stands for the body's height (2 when tall, else 1) in the tables below.
constexpr int kHeight = 100;

// By direction, clockwise from north.
constexpr TOffset kStepOffsets[8] = {{0, -1},      {1, -1},       {1, 0},  {1, kHeight},
                                     {0, kHeight}, {-1, kHeight}, {-1, 0}, {-1, -1}};
constexpr TOffset kSwordOffsets[8] = {{0, -1},      {1, 0},        {1, 1},  {1, kHeight},
                                      {0, kHeight}, {-1, kHeight}, {-1, 1}, {-1, 0}};

// A dy of 100 becomes the row just below the feet: {1, 100} gives {1, 2} for a tall body and {1,
// 1} for a short one.
TOffset ForBody(TOffset offset, bool tall) {
    if (offset.dy == kHeight) offset.dy = tall ? 2 : 1;
    return offset;
}
} // namespace

TOffset StepOffset(TDirection d, bool tall) {
    return ForBody(kStepOffsets[d % 8], tall);
}

TOffset SwordOffset(TDirection d, bool tall) {
    return ForBody(kSwordOffsets[d % 8], tall);
}

std::uint32_t SwordGlyph(TDirection d) {
    switch (d) {
    case dirN:
    case dirS:
        return glyph::SwordN_S;
    case dirNE:
    case dirSW:
        return glyph::SwordNE_SW;
    case dirE:
    case dirW:
        return glyph::SwordE_W;
    case DirSE:
    case dirNW:
        return glyph::SwordSE_NW;
    }
    return glyph::SwordN_S;
}

TDirection CardinalOf(TDirection d) {
    switch (d) {
    case dirN:
        return dirN;
    case dirS:
        return dirS;
    case dirNE:
    case dirE:
    case DirSE:
        return dirE;
    case dirSW:
    case dirW:
    case dirNW:
        return dirW;
    }
    return d;
}

TDirection TurnDirection(TDirection d, int turn) {
    // Adding 7 steps back without going negative: dirN, 0, becomes 7, dirNW, where -1 % 8 would
    // stay -1.
    if (turn == -1) return static_cast<TDirection>((d + 7) % 8);
    if (turn == 1) return static_cast<TDirection>((d + 1) % 8);
    return d;
}

TDirection OppositeDirection(TDirection d) {
    return static_cast<TDirection>((d + 4) % 8);
}

} // namespace trels
