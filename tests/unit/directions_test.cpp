#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "actors/directions.h"
#include "world/char_map.h"

namespace trels {
namespace {

// The directions held against the compass rather than against a copy of their
// tables: north is up and east is right, a quarter turn clockwise turns a step
// by a right angle, a diagonal is the sum of its neighbours, and opposite
// directions step opposite ways. One wrong entry breaks one of these.
constexpr TDirection All[] = {dirN, dirNE, dirE, DirSE, dirS, dirSW, dirW, dirNW};

TDirection Turned(TDirection d, int clockwiseSteps) {
    for (int i = 0; i < clockwiseSteps; ++i)
        d = TurnDirection(d, +1);
    return d;
}

TEST(Directions, TurnsGoRoundTheCompassOneStepAtATime) {
    std::set<TDirection> seen;
    TDirection d = dirN;
    for (int i = 0; i < 8; ++i) {
        seen.insert(d);
        d = TurnDirection(d, +1);
    }
    EXPECT_EQ(d, dirN);
    EXPECT_EQ(seen.size(), 8u);
    for (const TDirection d : All) {
        EXPECT_EQ(TurnDirection(TurnDirection(d, +1), -1), d) << int(d);
        EXPECT_EQ(OppositeDirection(d), Turned(d, 4)) << int(d);
        for (const int other : {0, 2, -2, 7})
            EXPECT_EQ(TurnDirection(d, other), d) << int(d) << " turn " << other;
    }
}

TEST(Directions, StepsPointTheWayOfTheirDirection) {
    EXPECT_EQ(StepOffset(dirN, false), (TOffset{0, -1}));
    for (const TDirection d : All) {
        SCOPED_TRACE(int(d));
        const TOffset step = StepOffset(d, false);
        const TOffset quarter = StepOffset(Turned(d, 2), false);
        EXPECT_EQ(quarter, (TOffset{-step.dy, step.dx})) << "a quarter turn clockwise";
        const TOffset back = StepOffset(OppositeDirection(d), false);
        EXPECT_EQ(back, (TOffset{-step.dx, -step.dy}));
        if (int(d) % 2 == 1) {
            const TOffset left = StepOffset(TurnDirection(d, -1), false);
            const TOffset right = StepOffset(TurnDirection(d, +1), false);
            EXPECT_EQ(step, (TOffset{left.dx + right.dx, left.dy + right.dy}));
        }
        // A tall body's step southward clears its feet; the rest is the same.
        EXPECT_EQ(StepOffset(d, true), (TOffset{step.dx, step.dy > 0 ? 2 : step.dy}));
        // The cardinal of a direction is its east or west part, else itself.
        const TOffset cardinal = StepOffset(CardinalOf(d), false);
        if (step.dx != 0)
            EXPECT_EQ(cardinal, (TOffset{step.dx, 0}));
        else
            EXPECT_EQ(CardinalOf(d), d);
    }
}

// Where the sword stands on the east side and above and below the body is the
// thing test's table; here the west side mirrors the east, a one-high body
// holds it one row higher below itself, and a sword looks alike both ways.
TEST(Directions, SwordsMirrorEastAndWestAndLookAlikeBothWays) {
    for (const TDirection d : All) {
        SCOPED_TRACE(int(d));
        const TDirection mirrored = static_cast<TDirection>((8 - int(d)) % 8);
        for (const bool tall : {true, false}) {
            const TOffset sword = SwordOffset(d, tall);
            EXPECT_EQ(SwordOffset(mirrored, tall), (TOffset{-sword.dx, sword.dy})) << tall;
            EXPECT_EQ(sword.dx, StepOffset(d, tall).dx) << tall;
        }
        const TOffset tall = SwordOffset(d, true);
        EXPECT_EQ(SwordOffset(d, false), (TOffset{tall.dx, std::min(tall.dy, 1)}));
        EXPECT_EQ(SwordGlyph(OppositeDirection(d)), SwordGlyph(d));
        // Mirrored, a diagonal stroke leans the other way; the others do not.
        if (int(d) % 2 == 1)
            EXPECT_NE(SwordGlyph(mirrored), SwordGlyph(d));
        else
            EXPECT_EQ(SwordGlyph(mirrored), SwordGlyph(d));
    }
    EXPECT_EQ(SwordGlyph(dirN), glyph::SwordN_S);
    EXPECT_EQ(SwordGlyph(dirE), glyph::SwordE_W);
    EXPECT_EQ(SwordGlyph(dirNE), glyph::SwordNE_SW);
}

} // namespace
} // namespace trels
