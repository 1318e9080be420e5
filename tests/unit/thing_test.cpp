/*
 * Checks how things and the player act on the character map: what drawing covers and gives back,
 * which shape and sword appear, where a body may go, and what a pick-up does to the cell, the
 * magic and the bag. Tests set cells in CharMap, call the method, then compare the map with two
 * records of the fixture, view.drawn for changed cells and gauge.shown for magic values. Both
 * records keep growing, so a test clears them just before the step it judges. A position names the
 * top cell of a body: a TPlayer also covers the cell at y + 1, a plain TThing does not.
 */
#include "actors/thing.h"

#include <gtest/gtest.h>

#include <set>

#include "actor_fixture.h"
#include "actors/player.h"
#include "game/session_state.h"
#include "random/game_random.h"
#include "random/mt19937.h"

namespace trels {
namespace {

using testing::ActorTest;

using ThingTest = ActorTest;

TEST_F(ThingTest, DrawSavesWhatItCoversAndUnDrawRestoresIt) {
    // The view reports positions relative to its start: with the start at 40,40 the map cell 50,50
    // becomes 10,10 and 50,51 becomes 10,11, as the list further down expects.
    view.xStart = 40;
    view.yStart = 40;
    // Three different codes, so that a restore that mixed up the two cells under the player, or
    // kept just part of a code, would show.
    Put({{50, 50, 180}, {50, 51, glyph::Door}, {60, 60, 0xC5}});

    TPlayer player(50, 50, W.ThingLooks);
    player.Draw(W);
    EXPECT_EQ(CharMap[50][50], glyph::PlayerEast);
    EXPECT_EQ(CharMap[50][51], glyph::PlayerEast + 1);
    // Drops the writes made by Draw; what is compared below then comes from UnDraw alone.
    view.drawn.clear();
    player.UnDraw(W);
    EXPECT_EQ(CharMap[50][50], 180u);
    EXPECT_EQ(CharMap[50][51], glyph::Door);
    // Through SetMapChar, top first, so the view follows.
    EXPECT_EQ(view.drawn, (std::vector<testing::DrawnChar>{{10, 10, 180}, {10, 11, glyph::Door}}));
    EXPECT_FALSE(player.Drawn());

    // A one-high thing covers one cell only; the whole code under it comes back.
    TThing thing(60, 60, W.ThingLooks);
    thing.Draw(W);
    EXPECT_TRUE(IsThingGlyph(CharMap[60][60]));
    EXPECT_EQ(CharMap[60][61], 0u);
    thing.UnDraw(W);
    EXPECT_EQ(CharMap[60][60], 0xC5u);

    // Undrawing an undrawn thing writes nothing.
    view.drawn.clear();
    thing.UnDraw(W);
    EXPECT_TRUE(view.drawn.empty());
}

// A new thing wears any of the eight monster shapes, drawn from the looks
// generator and never from the level's; creating draws nothing, and only the
// player's magic goes to the bar.
TEST_F(ThingTest, NewThingsWearEveryMonsterShapeAndLeaveTheGameAlone) {
    SeedGameFromText(W.GameRandom, "looks");
    // A copy of the state by value, kept so that the end of the test can go back to it and see
    // whether anything was drawn in between.
    const TGameRandom game = GameRandom;
    // Treasure where the things stand: undrawing a thing that was never
    // drawn leaves it there.
    for (int x = 10; x < 410; ++x)
        CharMap[x][10] = 180;
    // Hashed after the treasure is laid, so the final comparison covers those 400 cells as well as
    // the rest of the map.
    const std::uint64_t map = CharMapHash(CharMap);
    std::set<std::uint32_t> shapes;
    // Things stand at x 10 to 409, one on each treasure cell. With eight shapes about equally
    // likely, 400 tries leave practically no chance of missing one.
    for (int i = 0; i < 400; ++i) {
        TThing thing(10 + i, 10, W.ThingLooks);
        shapes.insert(static_cast<std::uint32_t>(thing.ShapeTop()));
        thing.UnDraw(W);
    }
    // Comparing whole sets catches both a shape that never came up and a code outside ThingFirst
    // to ThingLast.
    std::set<std::uint32_t> all;
    for (std::uint32_t c = glyph::ThingFirst; c <= glyph::ThingLast; ++c)
        all.insert(c);
    EXPECT_EQ(shapes, all);
    EXPECT_TRUE(gauge.shown.empty());

    // The level that creates a player shows its magic (CreatePlayer); the
    // player alone tells no gauge.
    TPlayer player(3, 3, W.ThingLooks);
    EXPECT_TRUE(gauge.shown.empty());
    EXPECT_EQ(player.Magic(), StartMagic);
    EXPECT_EQ(CharMapHash(CharMap), map);
    // The order matters: first draw from the generator as it stands now, then restore the copy and
    // draw again. The two numbers agree if the generator had not moved since the copy was taken.
    const std::uint32_t next = GameRandomNext(W.GameRandom);
    GameRandom = game;
    EXPECT_EQ(GameRandomNext(W.GameRandom), next) << "the level's generator was drawn from";
}

// Eight facings share four shapes. A diagonal takes the east or west shape by its horizontal part,
// so north and south appear for the straight facings alone. The lower half is always the code
// after the upper one.
TEST_F(ThingTest, PlayerShapesFollowFacing) {
    const struct {
        TDirection d;
        std::int32_t top;
    } cases[] = {{dirN, glyph::PlayerNorth}, {dirNE, glyph::PlayerEast}, {dirE, glyph::PlayerEast},
                 {DirSE, glyph::PlayerEast}, {dirS, glyph::PlayerSouth}, {dirSW, glyph::PlayerWest},
                 {dirW, glyph::PlayerWest},  {dirNW, glyph::PlayerWest}};
    TPlayer player(10, 10, W.ThingLooks);
    // One player is turned through all the rows, so the shape has to follow the present facing and
    // not the one it was created with.
    for (const auto& c : cases) {
        player.SetFacing(c.d);
        EXPECT_EQ(player.Facing(), c.d);
        EXPECT_EQ(player.ShapeTop(), c.top) << int(c.d);
        EXPECT_EQ(player.ShapeBottom(), c.top + 1) << int(c.d);
    }
}

// Magic is kept within 0 to 255: 300 and 256 become 255, and -5 becomes 0.
TEST_F(ThingTest, SetMagicClampsAndOnlyThePlayerShowsIt) {
    const struct {
        std::int32_t value;
        std::int32_t kept;
    } cases[] = {{300, 255}, {256, 255}, {255, 255}, {-5, 0}, {0, 0}, {77, 77}};
    TThing thing(1, 1, W.ThingLooks);
    TPlayer player(2, 2, W.ThingLooks);
    gauge.shown.clear();
    std::vector<int> expectedShown;
    for (const auto& c : cases) {
        thing.SetMagic(W, c.value);
        player.SetMagic(W, c.value);
        EXPECT_EQ(thing.Magic(), c.kept) << c.value;
        EXPECT_EQ(player.Magic(), c.kept) << c.value;
        // One entry per row, though two objects are set: a report from the plain thing would make
        // the list too long. The gauge gets the clamped value, and gets it even when nothing
        // changed, as the first three rows each show 255.
        expectedShown.push_back(c.kept);
    }
    EXPECT_EQ(gauge.shown, expectedShown);

    // Through a base reference the override still runs.
    TThing& asThing = player;
    asThing.SetMagic(W, 9);
    EXPECT_EQ(gauge.shown.back(), 9);
}

// The phase turns the sword from the facing: C phases keep it, L phases turn it an eighth
// counterclockwise and R phases an eighth clockwise. Facing west, L gives south-west and R
// north-west. Opposite directions share a glyph, so SwordNE_SW serves both north-east and
// south-west.
TEST_F(ThingTest, SwordIsDrawnBesideTheBodyWhereItMayCover) {
    const struct {
        bool tall;
        TDirection facing;
        TSwordPhase phase;
        // The code lying in the sword's cell before the draw; it decides whether the sword may be
        // shown, and must be back after UnDraw.
        std::uint32_t under;
        // Offset of the sword's cell from the top cell of the body. South of a tall body is dy 2,
        // because dy 1 is its own feet; for a one-high thing it is dy 1.
        int dx, dy;
        bool shown;
        // Read only when shown is true; rows without a sword leave it 0.
        std::uint32_t glyph;
    } cases[] = {
        {true, dirE, swdC1, 0, 1, 1, true, glyph::SwordE_W}, // beside the feet
        {true, dirE, swdL1, 0, 1, 0, true,
         glyph::SwordNE_SW}, // turned to north-east: beside the head
        {true, dirE, swdR1, 0, 1, 2, true, glyph::SwordSE_NW}, // south-east: below the feet
        {true, DirSE, swdC2, 0, 1, 1, true, glyph::SwordE_W}, // diagonal facings use their cardinal
        {true, dirN, swdC3, 0, 0, -1, true, glyph::SwordN_S}, // above the head
        {true, dirS, swdC1, 0, 0, 2, true, glyph::SwordN_S},  // below the feet
        {true, dirW, swdL1, 0, -1, 2, true, glyph::SwordNE_SW},  // south-west
        {true, dirW, swdR1, 0, -1, 0, true, glyph::SwordSE_NW},  // north-west
        {false, dirS, swdC1, 0, 0, 1, true, glyph::SwordN_S},    // one-high: just below
        {false, dirE, swdC1, 0, 1, 1, true, glyph::SwordE_W},    //
        {true, dirE, swdC1, 180, 1, 1, true, glyph::SwordE_W},   // items may be covered
        {true, dirE, swdC1, 200, 1, 1, true, glyph::SwordE_W},   //
        {true, dirE, swdC1, 100, 1, 1, true, glyph::SwordE_W},   // so may codes without meaning
        {true, dirE, swdC1, 250, 1, 1, true, glyph::SwordE_W},   //
        {true, dirE, swdC1, glyph::Door, 1, 1, false, 0},        // a door is wall here
        {true, dirE, swdC1, glyph::RawWall, 1, 1, false, 0},     //
        {true, dirE, swdC1, 163, 1, 1, false, 0},                // 160..167 count with the swords
        {true, dirE, swdC1, glyph::PlayerSouth, 1, 1, false, 0}, // a player
        {true, dirE, swdC1, 211, 1, 1, false, 0},                // a thing
        {true, dirE, swdC1, glyph::SwordN_S, 1, 1, false, 0},    // another sword
        {true, dirE, swdIdle, 0, 1, 1, false, 0},                // no phase, no sword
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tall " << c.tall << " facing " << int(c.facing)
                                          << " phase " << int(c.phase) << " under " << c.under);
        // Each row starts from an empty map, otherwise codes placed by earlier rows could lie
        // under this one's body or sword.
        ClearCharMap(CharMap);
        const int x = 100;
        const int y = 100;
        CharMap[x + c.dx][y + c.dy] = c.under;
        std::unique_ptr<TThing> thing;
        if (c.tall) {
            auto player = std::make_unique<TPlayer>(x, y, W.ThingLooks);
            player->SetFacing(c.facing);
            thing = std::move(player);
        } else {
            thing = std::make_unique<TThing>(x, y, W.ThingLooks);
            thing->SetFacing(c.facing);
        }
        // Facing and phase are both set before Draw, which places the sword by them.
        thing->SetSwordPhase(c.phase);
        thing->Draw(W);
        EXPECT_EQ(thing->SwordDrawn(), c.shown);
        EXPECT_EQ(CharMap[x + c.dx][y + c.dy], c.shown ? c.glyph : c.under);
        if (c.phase != swdIdle) {
            // The place is recorded whether or not the sword could be shown.
            EXPECT_EQ(thing->SwordX(), x + c.dx);
            EXPECT_EQ(thing->SwordY(), y + c.dy);
        }
        // UnDraw takes away body and sword together. Where no sword was shown, the cell must still
        // hold its own code and not be overwritten.
        thing->UnDraw(W);
        EXPECT_FALSE(thing->SwordDrawn());
        EXPECT_EQ(CharMap[x + c.dx][y + c.dy], c.under);
        EXPECT_EQ(CharMap[x][y], 0u);
    }
}

// Of the codes tried, only 0 and 144 let a body in; even code 1 and the treasure 176 block it. The
// tall body needs both cells free, the one-high thing just the top one: 0 over 159 stops the first
// and not the second.
TEST_F(ThingTest, CanMoveToNeedsFloorOrDoorUnderTheWholeBody) {
    const struct {
        std::uint32_t top;
        std::uint32_t bottom;
        bool tallMay;
        bool shortMay;
    } cases[] = {
        {0, 0, true, true},     {144, 144, true, true}, {0, 144, true, true},
        {145, 0, false, false}, {159, 0, false, false}, {0, 159, false, true},
        {176, 0, false, false}, {0, 207, false, true},  {210, 0, false, false},
        {170, 0, false, false}, {1, 0, false, false},   {0, 229, false, true},
    };
    // Neither body is drawn, and CanMoveTo is asked about 20,20 rather than where they stand, so
    // the map holds nothing but the codes of the row.
    TPlayer tall(0, 0, W.ThingLooks);
    TThing shortThing(0, 0, W.ThingLooks);
    for (const auto& c : cases) {
        CharMap[20][20] = c.top;
        CharMap[20][21] = c.bottom;
        EXPECT_EQ(tall.CanMoveTo(W, 20, 20), c.tallMay) << c.top << "/" << c.bottom;
        EXPECT_EQ(shortThing.CanMoveTo(W, 20, 20), c.shortMay) << c.top << "/" << c.bottom;
    }
}

TEST_F(ThingTest, GhostModeIgnoresTheMapInsideItsBoundsAndIsReadAtEveryCall) {
    // Row 5 is a wall well inside the map, to be ignored in ghost mode; the other rows lie at or
    // next to the edges.
    for (int x = 0; x < MapSize; ++x) {
        CharMap[x][0] = glyph::RawWall;
        CharMap[x][5] = glyph::RawWall;
        CharMap[x][1118] = glyph::RawWall;
        CharMap[x][1119] = glyph::RawWall;
    }
    TPlayer tall(0, 0, W.ThingLooks);
    TThing shortThing(0, 0, W.ThingLooks);
    EXPECT_FALSE(tall.CanMoveTo(W, 10, 5));
    // Switched after both bodies exist and have a refusal on record, so an answer remembered from
    // creation or from an earlier call would fail.
    options.ghost = true;

    // Allowed are x from 1 to 1118 and y from 1 to 1117. The y bound is one less because a tall
    // body at 1117 also covers 1118.
    const struct {
        int x, y;
        bool may;
    } cases[] = {
        {10, 5, true},  {1, 1, true},      {1118, 1117, true}, {0, 5, false},   {1119, 5, false},
        {10, 0, false}, {10, 1118, false}, {10, 1119, false},  {1118, 1, true}, {1, 1117, true},
    };
    for (const auto& c : cases) {
        // The same bound for a tall body and a one-high thing.
        EXPECT_EQ(tall.CanMoveTo(W, c.x, c.y), c.may) << c.x << "," << c.y;
        EXPECT_EQ(shortThing.CanMoveTo(W, c.x, c.y), c.may) << c.x << "," << c.y;
    }

    options.ghost = false;
    EXPECT_FALSE(tall.CanMoveTo(W, 10, 5));
}

TEST_F(ThingTest, SwagBagIsAStackOfThirtyTwo) {
    TThing thing(0, 0, W.ThingLooks);
    for (int i = 0; i < SwagBagSize; ++i)
        EXPECT_TRUE(thing.AddSwag(176 + i % 16));
    // A full bag refuses the item and stays as it was: the count does not grow, and the last place
    // still holds 191, from 176 + 31 % 16.
    EXPECT_FALSE(thing.AddSwag(999));
    EXPECT_EQ(thing.SwagCount(), SwagBagSize);
    EXPECT_EQ(thing.SwagAt(0), 176);
    EXPECT_EQ(thing.SwagAt(SwagBagSize - 1), 191);
}

// A potion's code falls by one for each unit taken, 200 to 199, and from 192, the last unit, to 0.
// At full magic the potion goes into the bag whole under its present code, as treasure does at any
// magic. With no room in the bag the cell keeps its code.
TEST_F(ThingTest, TryPickUpTakesMagicAUnitAtATimeAndItemsWhole) {
    const struct {
        const char* name;
        std::uint32_t cell;
        std::int32_t magic;
        bool bagFull;
        bool taken;
        std::uint32_t cellAfter;
        std::int32_t magicAfter;
        std::int32_t bagTop; // 0: nothing added
    } cases[] = {
        {"last unit", 192, 100, false, true, 0, 101, 0},
        {"one of many units", 200, 100, false, true, 199, 101, 0},
        {"full magic: whole potion", 200, 255, false, true, 0, 255, 200},
        {"full magic, full bag", 200, 255, true, false, 200, 255, 0},
        {"treasure", 183, 100, false, true, 0, 100, 183},
        {"treasure at full magic", 191, 255, false, true, 0, 255, 191},
        {"treasure, full bag", 183, 100, true, false, 183, 100, 0},
        {"floor", 0, 100, false, false, 0, 100, 0},
        {"door", 144, 100, false, false, 144, 100, 0},
        {"wall", 159, 100, false, false, 159, 100, 0},
        {"thing", 212, 100, false, false, 212, 100, 0},
        {"code without meaning", 220, 100, false, false, 220, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPlayer player(0, 0, W.ThingLooks);
        player.SetMagic(W, c.magic);
        // Adds treasure until the bag refuses, which fills it whatever its size.
        if (c.bagFull)
            while (player.AddSwag(176)) {
            }
        // Items are added at the end, so this count is also the index where a new one must appear.
        const int countBefore = player.SwagCount();
        CharMap[30][30] = c.cell;
        // The cell was written straight into CharMap; from here on the list records what TryPickUp
        // itself sends to the view.
        view.drawn.clear();
        EXPECT_EQ(player.TryPickUp(W, 30, 30), c.taken);
        EXPECT_EQ(CharMap[30][30], c.cellAfter);
        EXPECT_EQ(player.Magic(), c.magicAfter);
        if (c.bagTop != 0) {
            // ASSERT rather than EXPECT: it leaves the test before SwagAt could read a place that
            // was never filled.
            ASSERT_EQ(player.SwagCount(), countBefore + 1);
            EXPECT_EQ(player.SwagAt(countBefore), c.bagTop);
        } else {
            EXPECT_EQ(player.SwagCount(), countBefore);
        }
        // A change of the cell reaches the view at once.
        if (c.cellAfter != c.cell)
            EXPECT_EQ(view.drawn, (std::vector<testing::DrawnChar>{{30, 30, c.cellAfter}}));
        else
            EXPECT_TRUE(view.drawn.empty());
    }
}

TEST_F(ThingTest, RepeatedPickUpsDrainAPotionAndShowEachUnit) {
    TPlayer player(0, 0, W.ThingLooks);
    player.SetMagic(W, 100);
    // SetMagic has just shown 100, which would otherwise head the list.
    gauge.shown.clear();
    CharMap[30][30] = 200;
    // Each call takes a single unit: 200 falls to 195 while magic climbs from 100 to 105, with one
    // gauge entry per step.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(player.TryPickUp(W, 30, 30));
    EXPECT_EQ(player.Magic(), 105);
    EXPECT_EQ(CharMap[30][30], 195u);
    EXPECT_EQ(gauge.shown, (std::vector<int>{101, 102, 103, 104, 105}));
}

} // namespace
} // namespace trels
