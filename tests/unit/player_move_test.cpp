/*
 * Drives the player's Move one tick at a time and checks head position, facing, map cells, bag,
 * magic, step counters and the calls made on the view. Most cases are tables of scenarios: each
 * one clears the map, puts its cells down, builds a new player on top of them and then feeds it
 * the listed keys tick by tick. Tests that need the counters or the view set the player down and
 * run the ticks themselves. The world, key flags, options, view and the remembered align key
 * belong to the fixture, so they carry over from one scenario to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actor_fixture.h"
#include "actors/player.h"

namespace trels {
namespace {

using testing::Cell;
using testing::HoldKeys;

// The start lies well inside the map, so the cells the scenarios name around it, up to three away,
// all exist.
constexpr int X0 = 50;
constexpr int Y0 = 50;

// One tick: the keys held, and where the player's head is and which way it faces after it.
struct Tick {
    // The full set of keys held in this tick, not a change from the tick before: a key missing
    // here is released.
    const char* keys;
    // The head's cell. The body takes two cells, so with the head at 50,50 the feet are at 50,51,
    // and a step needs both target cells free.
    int x;
    int y;
    TDirection facing;
};

// The tables use designated initializers, which must follow the order of these fields. A field
// left out takes its default here, or an empty or zero value if it has none.
struct Scenario {
    const char* name;
    // Because these cells go down first, one at the start position ends up under the player and
    // shows again once the player walks off it, as the door does in the drop scenarios.
    std::vector<Cell> map = {}; // cells put down before the player
    TDirection facing;
    std::vector<Tick> ticks;
    std::vector<Cell> after = {}; // cells checked after the last tick
    std::int32_t magic = StartMagic;
    // Items are added in this order and dropped from the end: {180, 181} gives up 181 first.
    std::vector<std::int32_t> bag = {};
    // The marker is negative because 0 is a real expectation, that of an empty bag.
    int bagAfter = -1;   // -1: not checked
    int magicAfter = -1; // -1: not checked
};

// The player is held by pointer so that each scenario can replace it with a new one, whose step
// counters and drop flag start afresh.
class PlayerMoveTest : public testing::ActorTest {
  protected:
    std::unique_ptr<TPlayer> player;

    // Replaces the player but leaves the map alone, so a test that sets down several players
    // clears the map before each of them.
    void SetDown(int x, int y, TDirection facing, std::int32_t magic = StartMagic,
                 const std::vector<std::int32_t>& bag = {}) {
        player = std::make_unique<TPlayer>(x, y, W.ThingLooks);
        player->SetFacing(facing);
        player->SetMagic(W, magic);
        for (const std::int32_t item : bag)
            player->AddSwag(item);
        // Drawing comes last, because the characters put in the map depend on the facing set
        // above.
        player->Draw(W);
    }

    // The remembered align key is handed to Move and outlives the tick; Move compares it with the
    // current key to tell a new press from a held one.
    void RunTick(const char* keys) {
        HoldKeys(ControlFlags, keys);
        player->Move(W, ControlFlags, PrevAlign);
    }

    // Uses expectations that do not stop the run, so one wrong tick still lets the later ticks and
    // the final cells report. The order of the first steps matters: clearing after the player was
    // set down would wipe it off the map.
    void Run(const Scenario& s) {
        SCOPED_TRACE(s.name);
        ClearCharMap(CharMap);
        Put(s.map);
        SetDown(X0, Y0, s.facing, s.magic, s.bag);
        for (std::size_t i = 0; i < s.ticks.size(); ++i) {
            // Position, facing and the drawn state are checked after each tick, so a wrong wait
            // shows at the tick where it happens and not just in the final position.
            const auto& t = s.ticks[i];
            RunTick(t.keys);
            // The leading colons are needed: inside this namespace, plain testing finds the
            // fixture's own namespace and not GoogleTest's. The trace lasts for one pass of the
            // loop and counts ticks from 1.
            SCOPED_TRACE(::testing::Message() << "tick " << i + 1 << " keys '" << t.keys << "'");
            EXPECT_EQ(player->FposX, t.x);
            EXPECT_EQ(player->FposY, t.y);
            EXPECT_EQ(player->Facing(), t.facing);
            // A step or a turn takes the player off the map and draws it again, so a tick must not
            // end between the two.
            EXPECT_TRUE(player->Drawn());
        }
        // Cells are compared once, after the last tick. What they held in between is not checked.
        for (const Cell& c : s.after)
            EXPECT_EQ(CharMap[c.x][c.y], c.code) << "cell " << c.x << "," << c.y;
        if (s.bagAfter >= 0) {
            EXPECT_EQ(player->SwagCount(), s.bagAfter);
        }
        if (s.magicAfter >= 0) {
            EXPECT_EQ(player->Magic(), s.magicAfter);
        }
    }

    // Options set by the caller, such as ghost mode, hold for every scenario in the list.
    void RunAll(const std::vector<Scenario>& scenarios) {
        for (const Scenario& s : scenarios)
            Run(s);
    }
};

constexpr int X = X0;
constexpr int Y = Y0;

// The timing comes from two waits. The first step after a release sets a pause of 4 ticks: from x
// 50, tick 1 steps to 51, ticks 2 to 5 count the pause down, and ticks 6 and 7 step to 52 and 53.
// A turn uses its own tick and then 3 more before the step. With a key held throughout, the step
// after a turn is not the first one, so no second pause follows it.
TEST_F(PlayerMoveTest, WalkingTurningAndReleasing) {
    // Left and right together reset the counters like a release. That is why, in the cancelling
    // scenario, adding up on tick 3 turns the player at once, although the step on tick 1 had set
    // a pause. Walking south needs just the cell below the feet, since the head moves to where the
    // feet were.
    RunAll({
        {.name = "walk the faced way: step, 4 waits, then every tick",
         .facing = dirE,
         .ticks = {{"R", X + 1, Y, dirE},
                   {"R", X + 1, Y, dirE},
                   {"R", X + 1, Y, dirE},
                   {"R", X + 1, Y, dirE},
                   {"R", X + 1, Y, dirE},
                   {"R", X + 2, Y, dirE},
                   {"R", X + 3, Y, dirE}}},
        {.name = "turn, 3 waits, first step, 4 waits, then every tick",
         .facing = dirE,
         .ticks = {{"L", X, Y, dirW},
                   {"L", X, Y, dirW},
                   {"L", X, Y, dirW},
                   {"L", X, Y, dirW},
                   {"L", X - 1, Y, dirW},
                   {"L", X - 1, Y, dirW},
                   {"L", X - 1, Y, dirW},
                   {"L", X - 1, Y, dirW},
                   {"L", X - 1, Y, dirW},
                   {"L", X - 2, Y, dirW}}},
        {.name = "change direction while held: waits run out, turn, 3 waits, no first-step pause",
         .facing = dirE,
         .ticks = {{"R", X + 1, Y, dirE},
                   {"U", X + 1, Y, dirE},
                   {"U", X + 1, Y, dirE},
                   {"U", X + 1, Y, dirE},
                   {"U", X + 1, Y, dirE},
                   {"U", X + 1, Y, dirN},
                   {"U", X + 1, Y, dirN},
                   {"U", X + 1, Y, dirN},
                   {"U", X + 1, Y, dirN},
                   {"U", X + 1, Y - 1, dirN},
                   {"U", X + 1, Y - 2, dirN}}},
        {.name = "releasing everything resets the counters at once",
         .facing = dirE,
         .ticks = {{"R", X + 1, Y, dirE},
                   {"", X + 1, Y, dirE},
                   {"R", X + 2, Y, dirE},
                   {"", X + 2, Y, dirE},
                   {"L", X + 2, Y, dirW},
                   {"", X + 2, Y, dirW},
                   {"L", X + 1, Y, dirW}}},
        {.name = "left and right together cancel and count as idle",
         .facing = dirE,
         .ticks = {{"R", X + 1, Y, dirE}, {"LR", X + 1, Y, dirE}, {"LRU", X + 1, Y, dirN}}},
        {.name = "down and up together leave only the horizontal",
         .facing = dirE,
         .ticks = {{"RUD", X + 1, Y, dirE}}},
        {.name = "facing south walks below the feet",
         .facing = dirS,
         .ticks = {{"D", X, Y + 1, dirS}}},
        {.name = "blocked: no step, the counters do not run",
         .map = {{X + 1, Y, glyph::WallEastWest}, {X + 1, Y + 1, glyph::WallEastWest}},
         .facing = dirE,
         .ticks = {{"R", X, Y, dirE}, {"R", X, Y, dirE}}},
    });
}

// Reads the counters behind the walking scenarios. The pause is set when the step count goes from
// 0 to 1, so a second step in the same hold leaves the delay at 0.
TEST_F(PlayerMoveTest, MovingSetsTheFirstStepPauseOnlyOnce) {
    SetDown(X, Y, dirE);
    RunTick("R");
    EXPECT_EQ(player->MoveCount(), 1);
    EXPECT_EQ(player->MoveDelay(), 4);
    // These four ticks use up the pause without a step; the next tick makes the second one.
    for (int i = 0; i < 4; ++i)
        RunTick("R");
    EXPECT_EQ(player->MoveDelay(), 0);
    RunTick("R");
    EXPECT_EQ(player->MoveCount(), 2);
    EXPECT_EQ(player->MoveDelay(), 0);
    // Letting go sets the count back to 0, so the next step counts as a first one again.
    RunTick("");
    EXPECT_EQ(player->MoveCount(), 0);
}

// The order of the calls is part of the check: both old cells are erased before the new ones are
// drawn. In a turn the old and new cells are the same, so erasing last would remove the player
// just drawn.
TEST_F(PlayerMoveTest, AStepRedrawsThroughTheView) {
    SetDown(X, Y, dirE);
    // Leaves just the calls of the coming tick in the list.
    view.drawn.clear();
    RunTick("R");
    EXPECT_EQ(view.drawn, (std::vector<testing::DrawnChar>{{X, Y, 0},
                                                           {X, Y + 1, 0},
                                                           {X + 1, Y, glyph::PlayerEast},
                                                           {X + 1, Y + 1, glyph::PlayerEast + 1}}));
    RunTick(""); // ends the first-step pause
    view.drawn.clear();
    // Without the released tick before it, this key would first have to wait out the 4 ticks of
    // the pause, and the player would still face east.
    RunTick("L"); // a turn redraws in place with the new shapes
    EXPECT_EQ(view.drawn, (std::vector<testing::DrawnChar>{{X + 1, Y, 0},
                                                           {X + 1, Y + 1, 0},
                                                           {X + 1, Y, glyph::PlayerWest},
                                                           {X + 1, Y + 1, glyph::PlayerWest + 1}}));
}

// Two keys try three targets in turn: the diagonal, the horizontal, then the vertical. For right
// and down from 50,50, a wall at 51,52 blocks the diagonal's feet alone, so the player goes to
// 51,50. A wall at 51,51 is in the way of the diagonal's head and the horizontal's feet, which
// leaves 50,51.
TEST_F(PlayerMoveTest, Diagonals) {
    // Items block a step just as walls do. Taking is tried when all three targets fail, and it
    // uses the tick: the player stays put even though the cell is now empty.
    RunAll({
        {.name = "free: the diagonal cell, facing from the horizontal key",
         .facing = dirE,
         .ticks = {{"RD", X + 1, Y + 1, dirE}}},
        {.name = "up-left from facing west", .facing = dirW, .ticks = {{"LU", X - 1, Y - 1, dirW}}},
        {.name = "corner cells beside the path are not looked at",
         .map = {{X + 1, Y, glyph::RawWall}, {X, Y + 2, glyph::RawWall}},
         .facing = dirE,
         .ticks = {{"RD", X + 1, Y + 1, dirE}}},
        {.name = "diagonal blocked: the horizontal target",
         .map = {{X + 1, Y + 2, glyph::RawWall}},
         .facing = dirE,
         .ticks = {{"RD", X + 1, Y, dirE}}},
        {.name = "diagonal and horizontal blocked: the vertical target",
         .map = {{X + 1, Y + 1, glyph::RawWall}},
         .facing = dirE,
         .ticks = {{"RD", X, Y + 1, dirE}}},
        {.name = "a diagonal never jinks",
         // Walking right, the wall at the head and the free feet cell would jink down;
         // walking up, the east end above would jink up and right.
         .map = {{X + 1, Y, glyph::WallEastWest}, {X, Y - 1, glyph::WallEndEast}},
         .facing = dirE,
         .ticks = {{"RU", X, Y, dirE}}},
        {.name = "all three blocked: takes from the diagonal cell",
         .map = {{X + 1, Y + 1, 183}, {X, Y + 2, glyph::RawWall}},
         .facing = dirE,
         .ticks = {{"RD", X, Y, dirE}},
         .after = {{X + 1, Y + 1, 0}},
         .bagAfter = 1},
        {.name = "all three blocked: then from the cell below it",
         .map = {{X + 1, Y + 1, glyph::RawWall}, {X + 1, Y + 2, 184}, {X, Y + 2, glyph::RawWall}},
         .facing = dirE,
         .ticks = {{"RD", X, Y, dirE}},
         .after = {{X + 1, Y + 2, 0}},
         .bagAfter = 1},
    });
}

// A jink is a sidestep round a wall for a single straight key. Going east with a wall at 51,50 and
// 51,51 free, the target becomes 51,51, whose feet need 51,52, so an item there stops it. Going up
// or down, the shape of the wall picks the side: an east end sends the player right, a west end
// left, and other walls give no jink. The facing does not change.
TEST_F(PlayerMoveTest, Jinks) {
    RunAll({
        {.name = "east: wall at the head, feet free: forward and down",
         .map = {{X + 1, Y, glyph::WallEndEast}},
         .facing = dirE,
         .ticks = {{"R", X + 1, Y + 1, dirE}}},
        {.name = "east: wall at the feet, head free: forward and up",
         .map = {{X + 1, Y + 1, glyph::WallEndWest}},
         .facing = dirE,
         .ticks = {{"R", X + 1, Y - 1, dirE}}},
        {.name = "west: wall at the head: forward and down",
         .map = {{X - 1, Y, glyph::WallNorthSouth}},
         .facing = dirW,
         .ticks = {{"L", X - 1, Y + 1, dirW}}},
        {.name = "west: a door in front of the feet counts as wall: no jink",
         .map = {{X - 1, Y, glyph::RawWall}, {X - 1, Y + 1, glyph::Door}},
         .facing = dirW,
         .ticks = {{"L", X, Y, dirW}}},
        {.name = "east: walls at head and feet: no jink",
         .map = {{X + 1, Y, glyph::WallEastWest}, {X + 1, Y + 1, glyph::WallEastWest}},
         .facing = dirE,
         .ticks = {{"R", X, Y, dirE}}},
        {.name = "east: the jink target blocked by an item: stays",
         .map = {{X + 1, Y, glyph::WallEndEast}, {X + 1, Y + 2, 180}},
         .facing = dirE,
         .ticks = {{"R", X, Y, dirE}}},
        {.name = "up under the east end of a wall: up and right",
         .map = {{X, Y - 1, glyph::WallEndEast}},
         .facing = dirN,
         .ticks = {{"U", X + 1, Y - 1, dirN}}},
        {.name = "up under the west end of a wall: up and left",
         .map = {{X, Y - 1, glyph::WallEndWest}},
         .facing = dirN,
         .ticks = {{"U", X - 1, Y - 1, dirN}}},
        {.name = "up under any other wall: stays",
         .map = {{X, Y - 1, glyph::WallEastWest}},
         .facing = dirN,
         .ticks = {{"U", X, Y, dirN}}},
        {.name = "up under the east end of a wall with the way round blocked: stays",
         .map = {{X, Y - 1, glyph::WallEndEast}, {X + 1, Y - 1, glyph::RawWall}},
         .facing = dirN,
         .ticks = {{"U", X, Y, dirN}}},
        {.name = "down over the east end of a wall: down and right",
         .map = {{X, Y + 2, glyph::WallEndEast}},
         .facing = dirS,
         .ticks = {{"D", X + 1, Y + 1, dirS}}},
        {.name = "down over the west end of a wall: down and left",
         .map = {{X, Y + 2, glyph::WallEndWest}},
         .facing = dirS,
         .ticks = {{"D", X - 1, Y + 1, dirS}}},
        {.name = "down over a crossing: stays",
         .map = {{X, Y + 2, glyph::RawWall}},
         .facing = dirS,
         .ticks = {{"D", X, Y, dirS}}},
    });
}

// A blocked straight key takes from one cell per tick, the head's before the feet's. Potion 194
// lasts three ticks, raising magic from 100 to 103; the fourth tick finds the cell empty and
// steps. Blocked ticks set no pause, so nothing delays that step.
TEST_F(PlayerMoveTest, PickUpWhenBlocked) {
    RunAll({
        {.name = "magic a unit per tick, then walks on",
         .map = {{X + 1, Y, 194}},
         .facing = dirE,
         .ticks = {{"R", X, Y, dirE}, {"R", X, Y, dirE}, {"R", X, Y, dirE}, {"R", X + 1, Y, dirE}},
         .magic = 100,
         .bagAfter = 0,
         .magicAfter = 103},
        {.name = "treasure in front of the feet",
         .map = {{X + 1, Y + 1, 181}},
         .facing = dirE,
         .ticks = {{"R", X, Y, dirE}, {"R", X + 1, Y, dirE}},
         .bagAfter = 1},
        {.name = "the head cell first",
         .map = {{X - 1, Y, 181}, {X - 1, Y + 1, 182}},
         .facing = dirW,
         .ticks = {{"L", X, Y, dirW}},
         .after = {{X - 1, Y, 0}, {X - 1, Y + 1, 182}},
         .bagAfter = 1},
        {.name = "at full magic a potion goes whole into the bag",
         .map = {{X + 1, Y, 197}},
         .facing = dirE,
         .ticks = {{"R", X, Y, dirE}},
         .after = {{X + 1, Y, 0}},
         .magic = 255,
         .bagAfter = 1,
         .magicAfter = 255},
        {.name = "with a full bag potions and treasure stay and so does the player",
         .map = {{X + 1, Y, 197}, {X + 1, Y + 1, 177}},
         .facing = dirE,
         .ticks = {{"R", X, Y, dirE}, {"R", X, Y, dirE}},
         .after = {{X + 1, Y, 197}, {X + 1, Y + 1, 177}},
         .magic = 255,
         .bag = std::vector<std::int32_t>(32, 176),
         .bagAfter = 32,
         .magicAfter = 255},
        {.name = "up: above the head",
         .map = {{X, Y - 1, 185}},
         .facing = dirN,
         .ticks = {{"U", X, Y, dirN}},
         .after = {{X, Y - 1, 0}},
         .bagAfter = 1},
        {.name = "a wall is not taken",
         .map = {{X, Y - 1, glyph::WallEastWest}},
         .facing = dirN,
         .ticks = {{"U", X, Y, dirN}},
         .after = {{X, Y - 1, glyph::WallEastWest}},
         .bagAfter = 0},
    });
}

// The call counts are running totals over one sequence of ticks. Ticks 2 and 3 still hold the key
// from tick 1 and add nothing; the release on tick 4 makes the press on tick 6 a new one.
TEST_F(PlayerMoveTest, AlignRecentresOncePerPress) {
    SetDown(X, Y, dirE);
    const struct {
        const char* keys;
        std::size_t calls;
    } ticks[] = {{"A", 1}, {"A", 1}, {"AR", 1}, {"", 1}, {"R", 1}, {"AR", 2}, {"A", 2}, {"", 2}};
    for (const auto& t : ticks) {
        RunTick(t.keys);
        // This has to stop the test on a mismatch, because reading the last entry of an empty list
        // is undefined. Both flags are true here since aligning centres both axes, while following
        // the player asks for one axis per call.
        ASSERT_EQ(view.recentred.size(), t.calls) << t.keys;
        EXPECT_EQ(view.recentred.back(), std::make_pair(true, true));
    }
    // Without a window nothing is asked, but the edge is still tracked.
    W.View = (nullptr);
    // The key was released on the last tick of the table, so this is a new press, and it must be
    // remembered even with no view to ask.
    RunTick("A");
    EXPECT_TRUE(PrevAlign);
}

// The view covers columns 100 to 149 and rows 200 to 239. Column 113 is 13 from the start and 137
// is 13 from the end at 150, so both ask for a recentre; 114 and 136 are 14 away and do not. Rows
// follow the same limit. Near a corner the horizontal call comes before the vertical one.
TEST_F(PlayerMoveTest, ViewFollowsNearItsEdgesOnEveryStepTick) {
    view.xStart = 100;
    view.yStart = 200;
    view.width = 50;
    view.height = 40;
    using Calls = std::vector<std::pair<bool, bool>>;
    const struct {
        int x, y;
        Calls calls;
    } cases[] = {
        {113, 220, {{true, false}}}, // column 13 of the view
        {114, 220, {}},              // column 14
        {136, 220, {}},              // 14 from the right edge
        {137, 220, {{true, false}}}, // 13 from the right edge
        {125, 213, {{false, true}}}, //
        {125, 214, {}},              //
        {125, 226, {}},              //
        {125, 227, {{false, true}}}, //
        {113, 227, {{true, false}, {false, true}}},
        {90, 220, {{true, false}}}, // left of the view altogether
    };
    for (const auto& c : cases) {
        // Boxed in, so every tick reaches the step and stays put.
        ClearCharMap(CharMap);
        // Walls before both head and feet rule out the step and any jink, and walls are not picked
        // up, so the player keeps the position given in the table.
        Put({{c.x + 1, c.y, glyph::RawWall},
             {c.x + 1, c.y + 1, glyph::RawWall},
             {c.x + 1, c.y - 1, glyph::RawWall}});
        SetDown(c.x, c.y, dirE);
        view.recentred.clear();
        RunTick("R");
        EXPECT_EQ(view.recentred, c.calls) << c.x << "," << c.y;
        // The view here records the request without scrolling, and a blocked tick sets no pause,
        // so the second tick asks exactly as the first did.
        RunTick("R");
        EXPECT_EQ(view.recentred.size(), 2 * c.calls.size()) << "again on the next blocked tick";
    }
}

// Starts facing west so that the first right key is a turn. Tick 1 turns, ticks 2 to 4 wait, and
// tick 5 steps to column 13 and asks once. Tick 6 falls in the pause and tick 7 is idle, so the
// total stays at 1.
TEST_F(PlayerMoveTest, ViewIsNotFollowedOnTurnsWaitsOrIdleTicks) {
    view.width = 50;
    view.height = 40;
    SetDown(12, 20, dirW);
    const struct {
        const char* keys;
        std::size_t calls;
    } ticks[] = {{"R", 0}, {"R", 0}, {"R", 0}, {"R", 0}, {"R", 1}, {"R", 1}, {"", 1}};
    for (const auto& t : ticks) {
        RunTick(t.keys);
        EXPECT_EQ(view.recentred.size(), t.calls);
    }
    EXPECT_EQ(player->FposX, 13);
}

// Standing, a press drops one item and must be released before the next. Walking, a held key drops
// one at each step, into the cell behind the head, or the one the feet left when going north. The
// ticks spent waiting between steps drop nothing.
TEST_F(PlayerMoveTest, Drops) {
    const std::vector<std::int32_t> bag = {180, 181};
    // A door is never dropped onto. Walking off one leaves the press unused, so the next tick of
    // the same hold, now standing, puts 181 in front at 52,50.
    RunAll({
        {.name = "standing: one item per press, in front of the head, then of the feet",
         .facing = dirE,
         .ticks = {{"P", X, Y, dirE}, {"P", X, Y, dirE}, {"", X, Y, dirE}, {"P", X, Y, dirE}},
         .after = {{X + 1, Y, 181}, {X + 1, Y + 1, 180}},
         .bag = bag,
         .bagAfter = 0},
        {.name = "standing facing north: above the head only",
         .map = {{X, Y - 1, glyph::WallEastWest}},
         .facing = dirN,
         .ticks = {{"P", X, Y, dirN}, {"", X, Y, dirN}},
         .after = {{X, Y - 1, glyph::WallEastWest}, {X + 1, Y, 0}},
         .bag = bag,
         .bagAfter = 2},
        {.name = "standing facing south: below the feet",
         .facing = dirS,
         .ticks = {{"P", X, Y, dirS}},
         .after = {{X, Y + 2, 181}},
         .bag = bag,
         .bagAfter = 1},
        {.name = "standing facing south: only below the feet, never further",
         .map = {{X, Y + 2, glyph::RawWall}},
         .facing = dirS,
         .ticks = {{"P", X, Y, dirS}},
         .after = {{X, Y + 2, glyph::RawWall}, {X, Y + 3, 0}},
         .bag = bag,
         .bagAfter = 2},
        {.name = "standing: no empty cell in front: nothing",
         .map = {{X - 1, Y, glyph::RawWall}, {X - 1, Y + 1, glyph::RawWall}},
         .facing = dirW,
         .ticks = {{"P", X, Y, dirW}, {"P", X, Y, dirW}},
         .bag = bag,
         .bagAfter = 2},
        {.name = "walking: one item per step into the cell just left",
         .facing = dirE,
         .ticks = {{"RP", X + 1, Y, dirE},
                   {"RP", X + 1, Y, dirE},
                   {"RP", X + 1, Y, dirE},
                   {"RP", X + 1, Y, dirE},
                   {"RP", X + 1, Y, dirE},
                   {"RP", X + 2, Y, dirE}},
         .after = {{X, Y, 181}, {X + 1, Y, 180}, {X, Y + 1, 0}},
         .bag = bag,
         .bagAfter = 0},
        {.name = "walking north: the cell the feet left",
         .facing = dirN,
         .ticks = {{"UP", X, Y - 1, dirN}},
         .after = {{X, Y + 1, 181}},
         .bag = bag,
         .bagAfter = 1},
        {.name = "walking off a door: nothing, then one in front on stopping",
         .map = {{X, Y, glyph::Door}},
         .facing = dirE,
         .ticks = {{"RP", X + 1, Y, dirE}, {"P", X + 1, Y, dirE}},
         .after = {{X, Y, glyph::Door}, {X + 2, Y, 181}},
         .bag = bag,
         .bagAfter = 1},
        {.name = "after a diagonal: the cell behind the head",
         .facing = dirE,
         .ticks = {{"RDP", X + 1, Y + 1, dirE}},
         .after = {{X, Y + 1, 181}},
         .bag = bag,
         .bagAfter = 1},
        {.name = "after a diagonal: not onto a door behind",
         .map = {{X, Y + 1, glyph::Door}},
         .facing = dirE,
         .ticks = {{"RDP", X + 1, Y + 1, dirE}},
         .after = {{X, Y + 1, glyph::Door}},
         .bag = bag,
         .bagAfter = 2},
        {.name = "while turning counts as standing: one in front of the new facing",
         .facing = dirW,
         .ticks = {{"RP", X, Y, dirE}, {"RP", X, Y, dirE}},
         .after = {{X + 1, Y, 181}},
         .bag = bag,
         .bagAfter = 1},
        {.name = "empty bag: nothing",
         .facing = dirE,
         .ticks = {{"P", X, Y, dirE}},
         .after = {{X + 1, Y, 0}, {X + 1, Y + 1, 0}},
         .bagAfter = 0},
    });
}

// The flag marks a press that has already dropped its item. An empty bag or a lack of room clears
// it, so the same hold may drop again later.
TEST_F(PlayerMoveTest, DropHandledFollowsTheKeyAndTheBag) {
    SetDown(X, Y, dirE, StartMagic, {180});
    RunTick("P");
    EXPECT_TRUE(player->DropHandled());
    RunTick("P"); // the bag is empty now
    EXPECT_FALSE(player->DropHandled());
    player->AddSwag(181);
    RunTick("P"); // same hold, but the flag was cleared by the empty bag
    EXPECT_EQ(player->SwagCount(), 0);
    // It lands before the feet because 180 from the first press still fills the cell before the
    // head.
    EXPECT_EQ(CharMap[X + 1][Y + 1], 181u);

    // A drop with nowhere to go is tried again on the next tick of the same hold.
    RunTick("");
    player->AddSwag(182);
    // Both cells ahead are full by now, with 180 and 181, so 182 stays in the bag.
    RunTick("P");
    EXPECT_EQ(player->SwagCount(), 1);
    EXPECT_FALSE(player->DropHandled());
    // Frees the cell before the head while the key stays down, so the next tick succeeds without a
    // new press.
    SetMapChar(W, X + 1, Y, 0);
    RunTick("P");
    EXPECT_EQ(player->SwagCount(), 0);
    EXPECT_EQ(CharMap[X + 1][Y], 182u);
}

TEST_F(PlayerMoveTest, GhostMode) {
    // Set once for the whole test: running a scenario does not reset options, so the border cases
    // below are in ghost mode too.
    options.ghost = true;
    // Ghost steps keep the usual 4-tick pause. The walls are covered while the player stands on
    // them and are back in the map after the second step.
    RunAll({
        {.name = "walks through walls and leaves them whole",
         .map = {{X + 1, Y, glyph::RawWall}, {X + 1, Y + 1, glyph::WallEastWest}},
         .facing = dirE,
         .ticks = {{"R", X + 1, Y, dirE},
                   {"R", X + 1, Y, dirE},
                   {"R", X + 1, Y, dirE},
                   {"R", X + 1, Y, dirE},
                   {"R", X + 1, Y, dirE},
                   {"R", X + 2, Y, dirE}},
         .after = {{X + 1, Y, glyph::RawWall}, {X + 1, Y + 1, glyph::WallEastWest}}},
        {.name = "walks onto items without taking them",
         .map = {{X + 1, Y, 200}},
         .facing = dirE,
         .ticks = {{"R", X + 1, Y, dirE}},
         .after = {{X + 1, Y, glyph::PlayerEast}},
         .bagAfter = 0,
         .magicAfter = StartMagic},
    });
    // Walls do not stop a ghost, so the limits must. The map's cells run from 0 to 1119 and the
    // player stays one cell inside: x from 1 to 1118, but y just to 1117, as the feet are then at
    // 1118.
    const struct {
        int x, y;
        const char* keys;
        TDirection facing;
    } bounds[] = {
        {1118, 60, "R", dirE}, {1, 60, "L", dirW}, {60, 1, "U", dirN}, {60, 1117, "D", dirS}};
    for (const auto& b : bounds) {
        // With no walls left on the map, what holds the player in place is the limit alone.
        ClearCharMap(CharMap);
        SetDown(b.x, b.y, b.facing);
        RunTick(b.keys);
        EXPECT_EQ(player->FposX, b.x) << b.keys;
        EXPECT_EQ(player->FposY, b.y) << b.keys;
    }
}

} // namespace
} // namespace trels
