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

constexpr int X0 = 50;
constexpr int Y0 = 50;

// One tick: the keys held, and where the player's head is and which way it faces after it.
struct Tick {
    const char* keys;
    int x;
    int y;
    TDirection facing;
};

struct Scenario {
    const char* name;
    std::vector<Cell> map;
    TDirection facing;
    std::vector<Tick> ticks;
    std::vector<Cell> after = {}; // cells checked after the last tick
    std::int32_t magic = 128;
    std::vector<std::int32_t> bag = {};
    int bagAfter = -1;   // -1: not checked
    int magicAfter = -1; // -1: not checked
};

class PlayerMoveTest : public testing::ActorTest {
  protected:
    std::unique_ptr<TPlayer> player;

    void SetDown(int x, int y, TDirection facing, std::int32_t magic = 128,
                 const std::vector<std::int32_t>& bag = {}) {
        player = std::make_unique<TPlayer>(x, y);
        player->SetFacing(facing);
        player->SetMagic(magic);
        for (const std::int32_t item : bag)
            player->AddSwag(item);
        player->Draw();
    }

    void RunTick(const char* keys) {
        HoldKeys(keys);
        player->Move();
    }

    void Run(const Scenario& s) {
        SCOPED_TRACE(s.name);
        ClearCharMap();
        Put(s.map);
        SetDown(X0, Y0, s.facing, s.magic, s.bag);
        for (std::size_t i = 0; i < s.ticks.size(); ++i) {
            const auto& t = s.ticks[i];
            RunTick(t.keys);
            SCOPED_TRACE(::testing::Message() << "tick " << i + 1 << " keys '" << t.keys << "'");
            EXPECT_EQ(player->FposX, t.x);
            EXPECT_EQ(player->FposY, t.y);
            EXPECT_EQ(player->Facing(), t.facing);
            EXPECT_TRUE(player->Drawn());
        }
        for (const Cell& c : s.after)
            EXPECT_EQ(CharMap[c.x][c.y], c.code) << "cell " << c.x << "," << c.y;
        if (s.bagAfter >= 0) {
            EXPECT_EQ(player->SwagCount(), s.bagAfter);
        }
        if (s.magicAfter >= 0) {
            EXPECT_EQ(player->Magic(), s.magicAfter);
        }
    }

    void RunAll(const std::vector<Scenario>& scenarios) {
        for (const Scenario& s : scenarios)
            Run(s);
    }
};

constexpr int X = X0;
constexpr int Y = Y0;

TEST_F(PlayerMoveTest, WalkingTurningAndReleasing) {
    RunAll({
        {"walk the faced way: step, 4 waits, then every tick",
         {},
         dirE,
         {{"R", X + 1, Y, dirE},
          {"R", X + 1, Y, dirE},
          {"R", X + 1, Y, dirE},
          {"R", X + 1, Y, dirE},
          {"R", X + 1, Y, dirE},
          {"R", X + 2, Y, dirE},
          {"R", X + 3, Y, dirE}}},
        {"turn, 3 waits, first step, 4 waits, then every tick",
         {},
         dirE,
         {{"L", X, Y, dirW},
          {"L", X, Y, dirW},
          {"L", X, Y, dirW},
          {"L", X, Y, dirW},
          {"L", X - 1, Y, dirW},
          {"L", X - 1, Y, dirW},
          {"L", X - 1, Y, dirW},
          {"L", X - 1, Y, dirW},
          {"L", X - 1, Y, dirW},
          {"L", X - 2, Y, dirW}}},
        {"change direction while held: waits run out, turn, 3 waits, no first-step pause",
         {},
         dirE,
         {{"R", X + 1, Y, dirE},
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
        {"releasing everything resets the counters at once",
         {},
         dirE,
         {{"R", X + 1, Y, dirE},
          {"", X + 1, Y, dirE},
          {"R", X + 2, Y, dirE},
          {"", X + 2, Y, dirE},
          {"L", X + 2, Y, dirW},
          {"", X + 2, Y, dirW},
          {"L", X + 1, Y, dirW}}},
        {"left and right together cancel and count as idle",
         {},
         dirE,
         {{"R", X + 1, Y, dirE}, {"LR", X + 1, Y, dirE}, {"LRU", X + 1, Y, dirN}}},
        {"down and up together leave only the horizontal", {}, dirE, {{"RUD", X + 1, Y, dirE}}},
        {"facing south walks below the feet", {}, dirS, {{"D", X, Y + 1, dirS}}},
        {"blocked: no step, the counters do not run",
         {{X + 1, Y, 147}, {X + 1, Y + 1, 147}},
         dirE,
         {{"R", X, Y, dirE}, {"R", X, Y, dirE}}},
    });
}

TEST_F(PlayerMoveTest, MovingSetsTheFirstStepPauseOnlyOnce) {
    SetDown(X, Y, dirE);
    RunTick("R");
    EXPECT_EQ(player->MoveCount(), 1);
    EXPECT_EQ(player->MoveDelay(), 4);
    for (int i = 0; i < 4; ++i)
        RunTick("R");
    EXPECT_EQ(player->MoveDelay(), 0);
    RunTick("R");
    EXPECT_EQ(player->MoveCount(), 2);
    EXPECT_EQ(player->MoveDelay(), 0);
    RunTick("");
    EXPECT_EQ(player->MoveCount(), 0);
}

TEST_F(PlayerMoveTest, AStepRedrawsThroughTheView) {
    SetDown(X, Y, dirE);
    view.drawn.clear();
    RunTick("R");
    EXPECT_EQ(view.drawn, (std::vector<testing::DrawnChar>{
                              {X, Y, 0}, {X, Y + 1, 0}, {X + 1, Y, 170}, {X + 1, Y + 1, 171}}));
    RunTick(""); // ends the first-step pause
    view.drawn.clear();
    RunTick("L"); // a turn redraws in place with the new shapes
    EXPECT_EQ(view.drawn,
              (std::vector<testing::DrawnChar>{
                  {X + 1, Y, 0}, {X + 1, Y + 1, 0}, {X + 1, Y, 174}, {X + 1, Y + 1, 175}}));
}

TEST_F(PlayerMoveTest, Diagonals) {
    RunAll({
        {"free: the diagonal cell, facing from the horizontal key",
         {},
         dirE,
         {{"RD", X + 1, Y + 1, dirE}}},
        {"up-left from facing west", {}, dirW, {{"LU", X - 1, Y - 1, dirW}}},
        {"corner cells beside the path are not looked at",
         {{X + 1, Y, 159}, {X, Y + 2, 159}},
         dirE,
         {{"RD", X + 1, Y + 1, dirE}}},
        {"diagonal blocked: the horizontal target",
         {{X + 1, Y + 2, 159}},
         dirE,
         {{"RD", X + 1, Y, dirE}}},
        {"diagonal and horizontal blocked: the vertical target",
         {{X + 1, Y + 1, 159}},
         dirE,
         {{"RD", X, Y + 1, dirE}}},
        {"a diagonal never jinks",
         // Walking right, the wall at the head and the free feet cell would jink down;
         // walking up, the 146 above would jink up and right.
         {{X + 1, Y, 147}, {X, Y - 1, 146}},
         dirE,
         {{"RU", X, Y, dirE}}},
        {"all three blocked: takes from the diagonal cell",
         {{X + 1, Y + 1, 183}, {X, Y + 2, 159}},
         dirE,
         {{"RD", X, Y, dirE}},
         {{X + 1, Y + 1, 0}},
         128,
         {},
         1},
        {"all three blocked: then from the cell below it",
         {{X + 1, Y + 1, 159}, {X + 1, Y + 2, 184}, {X, Y + 2, 159}},
         dirE,
         {{"RD", X, Y, dirE}},
         {{X + 1, Y + 2, 0}},
         128,
         {},
         1},
    });
}

TEST_F(PlayerMoveTest, Jinks) {
    RunAll({
        {"east: wall at the head, feet free: forward and down",
         {{X + 1, Y, 146}},
         dirE,
         {{"R", X + 1, Y + 1, dirE}}},
        {"east: wall at the feet, head free: forward and up",
         {{X + 1, Y + 1, 145}},
         dirE,
         {{"R", X + 1, Y - 1, dirE}}},
        {"west: wall at the head: forward and down",
         {{X - 1, Y, 156}},
         dirW,
         {{"L", X - 1, Y + 1, dirW}}},
        {"west: a door in front of the feet counts as wall: no jink",
         {{X - 1, Y, 159}, {X - 1, Y + 1, 144}},
         dirW,
         {{"L", X, Y, dirW}}},
        {"east: walls at head and feet: no jink",
         {{X + 1, Y, 147}, {X + 1, Y + 1, 147}},
         dirE,
         {{"R", X, Y, dirE}}},
        {"east: the jink target blocked by an item: stays",
         {{X + 1, Y, 146}, {X + 1, Y + 2, 180}},
         dirE,
         {{"R", X, Y, dirE}}},
        {"up under 146: up and right", {{X, Y - 1, 146}}, dirN, {{"U", X + 1, Y - 1, dirN}}},
        {"up under 145: up and left", {{X, Y - 1, 145}}, dirN, {{"U", X - 1, Y - 1, dirN}}},
        {"up under any other wall: stays", {{X, Y - 1, 147}}, dirN, {{"U", X, Y, dirN}}},
        {"up under 146 with the way round blocked: stays",
         {{X, Y - 1, 146}, {X + 1, Y - 1, 159}},
         dirN,
         {{"U", X, Y, dirN}}},
        {"down over 146: down and right", {{X, Y + 2, 146}}, dirS, {{"D", X + 1, Y + 1, dirS}}},
        {"down over 145: down and left", {{X, Y + 2, 145}}, dirS, {{"D", X - 1, Y + 1, dirS}}},
        {"down over a crossing: stays", {{X, Y + 2, 159}}, dirS, {{"D", X, Y, dirS}}},
    });
}

TEST_F(PlayerMoveTest, PickUpWhenBlocked) {
    RunAll({
        {"magic a unit per tick, then walks on",
         {{X + 1, Y, 194}},
         dirE,
         {{"R", X, Y, dirE}, {"R", X, Y, dirE}, {"R", X, Y, dirE}, {"R", X + 1, Y, dirE}},
         {},
         100,
         {},
         0,
         103},
        {"treasure in front of the feet",
         {{X + 1, Y + 1, 181}},
         dirE,
         {{"R", X, Y, dirE}, {"R", X + 1, Y, dirE}},
         {},
         128,
         {},
         1},
        {"the head cell first",
         {{X - 1, Y, 181}, {X - 1, Y + 1, 182}},
         dirW,
         {{"L", X, Y, dirW}},
         {{X - 1, Y, 0}, {X - 1, Y + 1, 182}},
         128,
         {},
         1},
        {"at full magic a potion goes whole into the bag",
         {{X + 1, Y, 197}},
         dirE,
         {{"R", X, Y, dirE}},
         {{X + 1, Y, 0}},
         255,
         {},
         1,
         255},
        {"with a full bag potions and treasure stay and so does the player",
         {{X + 1, Y, 197}, {X + 1, Y + 1, 177}},
         dirE,
         {{"R", X, Y, dirE}, {"R", X, Y, dirE}},
         {{X + 1, Y, 197}, {X + 1, Y + 1, 177}},
         255,
         std::vector<std::int32_t>(32, 176),
         32,
         255},
        {"up: above the head",
         {{X, Y - 1, 185}},
         dirN,
         {{"U", X, Y, dirN}},
         {{X, Y - 1, 0}},
         128,
         {},
         1},
        {"a wall is not taken",
         {{X, Y - 1, 147}},
         dirN,
         {{"U", X, Y, dirN}},
         {{X, Y - 1, 147}},
         128,
         {},
         0},
    });
}

TEST_F(PlayerMoveTest, AlignRecentresOncePerPress) {
    SetDown(X, Y, dirE);
    const struct {
        const char* keys;
        std::size_t calls;
    } ticks[] = {{"A", 1}, {"A", 1}, {"AR", 1}, {"", 1}, {"R", 1}, {"AR", 2}, {"A", 2}, {"", 2}};
    for (const auto& t : ticks) {
        RunTick(t.keys);
        ASSERT_EQ(view.recentred.size(), t.calls) << t.keys;
        EXPECT_EQ(view.recentred.back(), std::make_pair(true, true));
    }
    // Without a window nothing is asked, but the edge is still tracked.
    AttachMapView(nullptr);
    RunTick("A");
    EXPECT_TRUE(PrevAlign);
}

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
        ClearCharMap();
        Put({{c.x + 1, c.y, 159}, {c.x + 1, c.y + 1, 159}, {c.x + 1, c.y - 1, 159}});
        SetDown(c.x, c.y, dirE);
        view.recentred.clear();
        RunTick("R");
        EXPECT_EQ(view.recentred, c.calls) << c.x << "," << c.y;
        RunTick("R");
        EXPECT_EQ(view.recentred.size(), 2 * c.calls.size()) << "again on the next blocked tick";
    }
}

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

TEST_F(PlayerMoveTest, Drops) {
    const std::vector<std::int32_t> bag = {180, 181};
    RunAll({
        {"standing: one item per press, in front of the head, then of the feet",
         {},
         dirE,
         {{"P", X, Y, dirE}, {"P", X, Y, dirE}, {"", X, Y, dirE}, {"P", X, Y, dirE}},
         {{X + 1, Y, 181}, {X + 1, Y + 1, 180}},
         128,
         bag,
         0},
        {"standing facing north: above the head only",
         {{X, Y - 1, 147}},
         dirN,
         {{"P", X, Y, dirN}, {"", X, Y, dirN}},
         {{X, Y - 1, 147}, {X + 1, Y, 0}},
         128,
         bag,
         2},
        {"standing facing south: below the feet",
         {},
         dirS,
         {{"P", X, Y, dirS}},
         {{X, Y + 2, 181}},
         128,
         bag,
         1},
        {"standing facing south: only below the feet, never further",
         {{X, Y + 2, 159}},
         dirS,
         {{"P", X, Y, dirS}},
         {{X, Y + 2, 159}, {X, Y + 3, 0}},
         128,
         bag,
         2},
        {"standing: no empty cell in front: nothing",
         {{X - 1, Y, 159}, {X - 1, Y + 1, 159}},
         dirW,
         {{"P", X, Y, dirW}, {"P", X, Y, dirW}},
         {},
         128,
         bag,
         2},
        {"walking: one item per step into the cell just left",
         {},
         dirE,
         {{"RP", X + 1, Y, dirE},
          {"RP", X + 1, Y, dirE},
          {"RP", X + 1, Y, dirE},
          {"RP", X + 1, Y, dirE},
          {"RP", X + 1, Y, dirE},
          {"RP", X + 2, Y, dirE}},
         {{X, Y, 181}, {X + 1, Y, 180}, {X, Y + 1, 0}},
         128,
         bag,
         0},
        {"walking north: the cell the feet left",
         {},
         dirN,
         {{"UP", X, Y - 1, dirN}},
         {{X, Y + 1, 181}},
         128,
         bag,
         1},
        {"walking off a door: nothing, then one in front on stopping",
         {{X, Y, 144}},
         dirE,
         {{"RP", X + 1, Y, dirE}, {"P", X + 1, Y, dirE}},
         {{X, Y, 144}, {X + 2, Y, 181}},
         128,
         bag,
         1},
        {"after a diagonal: the cell behind the head",
         {},
         dirE,
         {{"RDP", X + 1, Y + 1, dirE}},
         {{X, Y + 1, 181}},
         128,
         bag,
         1},
        {"after a diagonal: not onto a door behind",
         {{X, Y + 1, 144}},
         dirE,
         {{"RDP", X + 1, Y + 1, dirE}},
         {{X, Y + 1, 144}},
         128,
         bag,
         2},
        {"while turning counts as standing: one in front of the new facing",
         {},
         dirW,
         {{"RP", X, Y, dirE}, {"RP", X, Y, dirE}},
         {{X + 1, Y, 181}},
         128,
         bag,
         1},
        {"empty bag: nothing",
         {},
         dirE,
         {{"P", X, Y, dirE}},
         {{X + 1, Y, 0}, {X + 1, Y + 1, 0}},
         128,
         {},
         0},
    });
}

TEST_F(PlayerMoveTest, DropHandledFollowsTheKeyAndTheBag) {
    SetDown(X, Y, dirE, 128, {180});
    RunTick("P");
    EXPECT_TRUE(player->DropHandled());
    RunTick("P"); // the bag is empty now
    EXPECT_FALSE(player->DropHandled());
    player->AddSwag(181);
    RunTick("P"); // same hold, but the flag was cleared by the empty bag
    EXPECT_EQ(player->SwagCount(), 0);
    EXPECT_EQ(CharMap[X + 1][Y + 1], 181u);

    // A drop with nowhere to go is tried again on the next tick of the same hold.
    RunTick("");
    player->AddSwag(182);
    RunTick("P");
    EXPECT_EQ(player->SwagCount(), 1);
    EXPECT_FALSE(player->DropHandled());
    SetMapChar(X + 1, Y, 0);
    RunTick("P");
    EXPECT_EQ(player->SwagCount(), 0);
    EXPECT_EQ(CharMap[X + 1][Y], 182u);
}

TEST_F(PlayerMoveTest, GhostMode) {
    options.ghost = true;
    RunAll({
        {"walks through walls and leaves them whole",
         {{X + 1, Y, 159}, {X + 1, Y + 1, 147}},
         dirE,
         {{"R", X + 1, Y, dirE},
          {"R", X + 1, Y, dirE},
          {"R", X + 1, Y, dirE},
          {"R", X + 1, Y, dirE},
          {"R", X + 1, Y, dirE},
          {"R", X + 2, Y, dirE}},
         {{X + 1, Y, 159}, {X + 1, Y + 1, 147}}},
        {"walks onto items without taking them",
         {{X + 1, Y, 200}},
         dirE,
         {{"R", X + 1, Y, dirE}},
         {{X + 1, Y, 170}},
         128,
         {},
         0,
         128},
    });
    const struct {
        int x, y;
        const char* keys;
        TDirection facing;
    } bounds[] = {
        {1118, 60, "R", dirE}, {1, 60, "L", dirW}, {60, 1, "U", dirN}, {60, 1117, "D", dirS}};
    for (const auto& b : bounds) {
        ClearCharMap();
        SetDown(b.x, b.y, b.facing);
        RunTick(b.keys);
        EXPECT_EQ(player->FposX, b.x) << b.keys;
        EXPECT_EQ(player->FposY, b.y) << b.keys;
    }
}

} // namespace
} // namespace trels
