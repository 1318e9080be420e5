/*
 * Checks the direction helpers against one table, a row for each of eight compass directions. The
 * loop feeds each row's direction to the helpers and compares offsets, sword glyph, cardinal,
 * turns and opposite.
 */
#include <gtest/gtest.h>

#include "actors/directions.h"
#include "world/char_map.h"

namespace trels {
namespace {

TEST(Directions, OffsetsGlyphsAndTurnsForEveryDirection) {
    struct {
        TDirection d;
        // Offsets are {x, y} with y growing downwards. Height matters only on southward rows: dirS
        // steps 2 when tall, 1 when short.
        TOffset stepTall, stepShort, swordTall, swordShort;
        std::uint32_t glyph;
        // Diagonals fold to east or west, so dirNE gives dirE; a turn moves one eighth, left being
        // anticlockwise.
        TDirection cardinal, left, right, opposite;
    } rows[] = {
        {dirN, {0, -1}, {0, -1}, {0, -1}, {0, -1}, glyph::SwordN_S, dirN, dirNW, dirNE, dirS},
        {dirNE, {1, -1}, {1, -1}, {1, 0}, {1, 0}, glyph::SwordNE_SW, dirE, dirN, dirE, dirSW},
        {dirE, {1, 0}, {1, 0}, {1, 1}, {1, 1}, glyph::SwordE_W, dirE, dirNE, DirSE, dirW},
        {DirSE, {1, 2}, {1, 1}, {1, 2}, {1, 1}, glyph::SwordSE_NW, dirE, dirE, dirS, dirNW},
        {dirS, {0, 2}, {0, 1}, {0, 2}, {0, 1}, glyph::SwordN_S, dirS, DirSE, dirSW, dirN},
        {dirSW, {-1, 2}, {-1, 1}, {-1, 2}, {-1, 1}, glyph::SwordNE_SW, dirW, dirS, dirW, dirNE},
        {dirW, {-1, 0}, {-1, 0}, {-1, 1}, {-1, 1}, glyph::SwordE_W, dirW, dirSW, dirNW, dirE},
        {dirNW, {-1, -1}, {-1, -1}, {-1, 0}, {-1, 0}, glyph::SwordSE_NW, dirW, dirW, dirN, DirSE},
    };
    for (const auto& r : rows) {
        // The streamed number tells which row failed, as EXPECT_EQ carries on.
        EXPECT_EQ(StepOffset(r.d, true), r.stepTall) << int(r.d);
        EXPECT_EQ(StepOffset(r.d, false), r.stepShort) << int(r.d);
        EXPECT_EQ(SwordOffset(r.d, true), r.swordTall) << int(r.d);
        EXPECT_EQ(SwordOffset(r.d, false), r.swordShort) << int(r.d);
        EXPECT_EQ(SwordGlyph(r.d), r.glyph) << int(r.d);
        EXPECT_EQ(CardinalOf(r.d), r.cardinal) << int(r.d);
        EXPECT_EQ(TurnDirection(r.d, -1), r.left) << int(r.d);
        EXPECT_EQ(TurnDirection(r.d, +1), r.right) << int(r.d);
        // A turn of 2 leaves the direction unchanged; it is not two single turns.
        EXPECT_EQ(TurnDirection(r.d, 2), r.d) << int(r.d);
        EXPECT_EQ(OppositeDirection(r.d), r.opposite) << int(r.d);
    }
}

} // namespace
} // namespace trels
