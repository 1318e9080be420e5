#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/session.h"
#include "world_fixture.h"

namespace trels {
namespace {

constexpr const char* kSeed = "Case Nightmare Green";

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override { GameSession.Reset(); }
    void TearDown() override { GameSession.Reset(); }

    // A fixed walk that turns, bumps into walls, takes what it meets and
    // drops some of it again.
    static std::vector<TControlFlags> Walk(int ticks, std::uint32_t seed) {
        std::vector<TControlFlags> out;
        std::uint32_t x = seed;
        TControlFlags held;
        for (int i = 0; i < ticks; ++i) {
            if (i % 23 == 0) {
                x = x * 1664525u + 1013904223u;
                held = {};
                held[static_cast<TControl>(x >> 30)] = true; // Left, Right, Up or Down
                held[TControl::Drop] = (x >> 8 & 7u) == 0;
                held[TControl::Align] = (x >> 12 & 7u) == 0;
            }
            out.push_back(held);
        }
        return out;
    }

    static void Run(const std::vector<TControlFlags>& ticks) {
        for (const TControlFlags& held : ticks)
            GameSession.Tick(held);
    }
};

TEST_F(SessionTest, AStartBuildsTheSeedsLevelAndTheLooksSeedKeepsTheMonsters) {
    GameSession.Start(kSeed, true, 7);
    EXPECT_EQ(test::LevelHash(), 9464046926110202496ull); // the level test's golden hash
    const TSessionDigest first = GameSession.Digest();
    EXPECT_EQ(first.x, PlayerStartX);
    EXPECT_EQ(first.magic, 128);

    GameSession.Start("another seed", false, 8);
    GameSession.Start(kSeed, true, 7);
    EXPECT_EQ(GameSession.Digest(), first);

    // Other looks: the same level, other monsters.
    GameSession.Start(kSeed, true, 8);
    EXPECT_EQ(test::LevelHash(), 9464046926110202496ull);
    EXPECT_NE(GameSession.Digest().mapHash, first.mapHash);
}

// Whatever game ran before, a game after Reset plays alike: two different
// games leave the view, the bindings, the held keys, the align key, ghost mode
// and a painter behind, and the same game afterwards must not see any of it.
TEST_F(SessionTest, AfterResetAGamePlaysAlikeWhateverCameBefore) {
    struct TCounter : TViewPainter {
        int calls = 0;
        void DrawChar(int, int, unsigned) override { ++calls; }
        void ViewMoved() override { ++calls; }
    } painter;
    using Lists = std::array<std::string, BoundControlCount>;
    auto bindX = [](TControl control) {
        Lists lists;
        lists[static_cast<std::size_t>(control)] = "X";
        BindControlKeys(lists);
    };
    const struct {
        const char* seed;
        bool rooms, ghost, painted;
        int width, height;
        TControl xKey, heldAtTheEnd;
    } before[] = {
        {"another seed", false, true, true, 50, 40, TControl::Right, TControl::Align},
        {"Region", true, false, false, 30, 20, TControl::Left, TControl::Down},
    };
    struct TState {
        TSessionDigest first, digest;
        TViewModel view;
        int explored;
        bool operator==(const TState&) const = default;
    };
    std::vector<TState> after;
    for (const auto& b : before) {
        GameSession.Start(b.seed, b.rooms, 3);
        if (b.painted) GameSession.AttachPainter(&painter);
        GameSession.ResizeView(b.width, b.height);
        GameSession.SetGhostMode(b.ghost);
        bindX(b.xKey);
        Run(Walk(300, b.width));
        TControlFlags held;
        held[b.heldAtTheEnd] = true;
        GameSession.Tick(held);
        GameSession.Reset();

        // The same game each time: a key that the game before had bound
        // pressed before anything is bound, the view put aside and Align
        // pressed at the first tick (the view comes back to the player), then
        // the layout's keys and a walk east into the wall at column 21.
        const int painted = painter.calls;
        GameSession.Start(kSeed, true, 7);
        KeyboardHookDecision('X', false);
        GameSession.SetViewSize(40, 30);
        GameSession.View.FViewXStart = GameSession.View.FTargetViewXStart = 100;
        GameSession.View.FViewYStart = GameSession.View.FTargetViewYStart = 100;
        ControlFlags[TControl::Align] = true;
        GameSession.Tick();
        const TSessionDigest first = GameSession.Digest();
        ControlFlags = {};
        Lists layout;
        for (int c = 0; c < BoundControlCount; ++c)
            layout[static_cast<std::size_t>(c)] =
                KeyBoxDefaults[static_cast<int>(BoundControlBoxes[c])];
        BindControlKeys(layout);
        KeyboardHookDecision('X', false); // Right
        for (int i = 0; i < 40; ++i)
            GameSession.Tick();
        EXPECT_EQ(Player->FposX, 20) << "the wall stops the walk";
        EXPECT_LT(GameSession.View.FViewXStart, 100) << "Align brought the view back";
        after.push_back(
            {first, GameSession.Digest(), GameSession.View, GameSession.Explored().Count()});
        EXPECT_EQ(painter.calls, painted) << "the painter of the game before";
        GameSession.Reset();
    }
    EXPECT_EQ(after[0], after[1]);
}

// The tick of the window and of trels-play: a waiting player only counts its
// delay down; otherwise the view eases a step and the player moves.
TEST_F(SessionTest, TickWaitsEasesTheViewAndMovesThePlayer) {
    GameSession.AttachPainter(nullptr);
    Player = std::make_unique<TPlayer>(50, 50);
    Player->Draw();
    GameSession.ResizeView(60, 60); // aims at (20, 20); two steps: 10, then 15
    ASSERT_EQ(GameSession.View.FViewXStart, 15);
    Player->Delay = 2;

    const struct {
        int x;
        int viewStart;
    } ticks[] = {{50, 15}, {50, 15}, {51, 18}, {51, 19}, {51, 20},
                 {51, 20}, {51, 20}, {52, 20}, {53, 20}};
    TControlFlags right;
    right[TControl::Right] = true;
    std::vector<std::pair<int, int>> viewStarts = {{0, 0}, {10, 10}, {15, 15}};
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        GameSession.Tick(right);
        SCOPED_TRACE(::testing::Message() << "tick " << i + 1);
        EXPECT_EQ(Player->FposX, ticks[i].x);
        EXPECT_EQ(Player->FposY, 50);
        EXPECT_EQ(GameSession.View.FViewXStart, ticks[i].viewStart);
        EXPECT_EQ(GameSession.View.FViewYStart, ticks[i].viewStart);
        viewStarts.emplace_back(GameSession.View.FViewXStart, GameSession.View.FViewYStart);
    }
    EXPECT_EQ(GameSession.TickCount(), std::size(ticks));

    // Explored: every position each of those views held, and nothing else.
    int seen = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y) {
            bool inside = false;
            for (const auto& [vx, vy] : viewStarts)
                inside = inside || (x >= vx && x < vx + 60 && y >= vy && y < vy + 60);
            seen += inside;
            ASSERT_EQ(GameSession.Explored().Explored(x, y), inside) << x << "," << y;
        }
    EXPECT_EQ(GameSession.Explored().Count(), seen);
}

TEST_F(SessionTest, ExploredRectanglesAcrossWordsAndPastTheEdges) {
    const struct {
        int x, y, w, h;
    } cases[] = {{0, 0, 1, 1},   {60, 5, 10, 3},       {64, 0, 64, 2},
                 {3, 7, 200, 1}, {1100, 1110, 50, 50}, {-5, -5, 10, 10},
                 {0, 0, 0, 5},   {1119, 0, 1, 1120},   {1200, 0, 5, 5}};
    for (const auto& c : cases) {
        TExploredBits bits;
        bits.MarkRect(c.x, c.y, c.w, c.h);
        int expected = 0;
        for (int x = 0; x < MapSize; ++x)
            for (int y = std::max(c.y - 1, 0); y < std::min(c.y + c.h + 1, MapSize); ++y) {
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                expected += inside;
                ASSERT_EQ(bits.Explored(x, y), inside)
                    << c.x << "," << c.y << " " << c.w << "x" << c.h << " at " << x << "," << y;
            }
        EXPECT_EQ(bits.Count(), expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_F(SessionTest, ARestoredSnapshotPlaysOnAsTheGameDid) {
    GameSession.Start(kSeed, true, 11);
    GameSession.ResizeView(50, 40);
    // Something for the bag right ahead, to carry and to drop.
    SetMapChar(PlayerStartX + 1, PlayerStartY, glyph::TreasureFirst + 3);
    Run(Walk(1500, 5));
    const TSessionDigest before = GameSession.Digest();
    const TSessionSnapshot snapshot = GameSession.Snapshot();
    // Taking it changes nothing of the game.
    EXPECT_EQ(GameSession.Digest(), before);
    ASSERT_NE(before.magic, 128) << "the walk should have taken potions";
    ASSERT_FALSE(snapshot.mapChanges.empty());
    EXPECT_LT(snapshot.mapChanges.size(), 2000u);

    const std::vector<TControlFlags> more = Walk(1500, 9);
    Run(more);
    const TSessionDigest straight = GameSession.Digest();
    const TViewModel view = GameSession.View;
    const int explored = GameSession.Explored().Count();
    ASSERT_NE(straight, before);

    // Back within the same game, and from another game (a rebuild).
    GameSession.Restore(snapshot);
    EXPECT_EQ(GameSession.Digest(), before);
    Run(more);
    EXPECT_EQ(GameSession.Digest(), straight);
    EXPECT_EQ(GameSession.View, view);
    EXPECT_EQ(GameSession.Explored().Count(), explored);

    GameSession.Start("Region", false, 12);
    GameSession.Restore(snapshot);
    EXPECT_EQ(GameSession.Digest(), before);
    EXPECT_EQ(GameSession.SeedBytes(), kSeed);
    Run(more);
    EXPECT_EQ(GameSession.Digest(), straight);
}

} // namespace
} // namespace trels
