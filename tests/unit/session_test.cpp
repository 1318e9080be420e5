#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/session.h"
#include "session_fixture.h"
#include "world_fixture.h"

namespace trels {
namespace {

constexpr const char* kSeed = "Case Nightmare Green";

// The map's hash as recordings carry it: every code read as 16 bits, four to
// a word, word i xor-ed into lane i % 4 and the lane multiplied, the lanes
// mixed at the end. Written out here apart from the game's, so that the hash
// the game keeps up to date is held to the one in the files.
std::uint64_t HashAsRecorded(const TCharMap& map) {
    const auto mix = [](std::uint64_t h) {
        h ^= h >> 31;
        h *= 0x7FB5D329728EA185ull;
        h ^= h >> 27;
        return h;
    };
    const TMapCode* c = &map[0][0];
    std::uint64_t lane[4];
    for (std::uint64_t k = 0; k < 4; ++k)
        lane[k] = 0x9E3779B97F4A7C15ull + k;
    for (std::size_t i = 0; i < std::size_t{MapSize} * MapSize / 4; ++i, c += 4) {
        const std::uint64_t w = std::uint64_t{c[0]} | std::uint64_t{c[1]} << 16 |
                                std::uint64_t{c[2]} << 32 | std::uint64_t{c[3]} << 48;
        lane[i % 4] = (lane[i % 4] ^ w) * 0xBF58476D1CE4E5B9ull;
    }
    return mix(mix(mix(mix(lane[0]) ^ lane[1]) ^ lane[2]) ^ lane[3]);
}

// The map's sum as today's recordings carry it: for every position, the
// product of the mixes of its code (0 for floor), of 256 + x and of
// 256 + 1120 + y. Written out apart from the game's.
std::uint64_t SumAsRecorded(const TCharMap& map) {
    const auto mix = [](std::uint64_t z) {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    std::uint64_t sum = 0;
    for (std::uint64_t x = 0; x < MapSize; ++x)
        for (std::uint64_t y = 0; y < MapSize; ++y)
            if (map[x][y] != 0) sum += mix(map[x][y]) * mix(256 + x) * mix(256 + MapSize + y);
    return sum;
}

class SessionTest : public test::SessionFixture {
  protected:
    void Run(const std::vector<TControlFlags>& ticks) {
        for (const TControlFlags& held : ticks)
            S().Tick(held);
    }
};

TEST_F(SessionTest, AStartBuildsTheSeedsLevelAndTheLooksSeedKeepsTheMonsters) {
    S().Start(kSeed, true, 7);
    EXPECT_EQ(test::LevelHash(L().CharMap), 9464046926110202496ull); // the level test's golden hash
    const TSessionDigest first = S().Digest();
    EXPECT_EQ(first.x, PlayerStartX);
    EXPECT_EQ(first.magic, 128);

    S().Start("another seed", false, 8);
    S().Start(kSeed, true, 7);
    EXPECT_EQ(S().Digest(), first);

    // Other looks: the same level, other monsters.
    S().Start(kSeed, true, 8);
    EXPECT_EQ(test::LevelHash(L().CharMap), 9464046926110202496ull);
    EXPECT_NE(S().Digest().mapHash, first.mapHash);
}

// Two sessions side by side, ticked in turns, play each its own game as if
// it were alone: nothing of a game (map, cells, generators, population,
// Align, the looks) is shared between them.
TEST_F(SessionTest, TwoSessionsTickedInTurnsPlayAsEachAlone) {
    const std::vector<TControlFlags> walkA = test::Walk(2500, 3);
    const std::vector<TControlFlags> walkB = test::Walk(2500, 4);
    auto alone = [](const char* seed, bool rooms, std::uint32_t looks,
                    const std::vector<TControlFlags>& walk) {
        TGameSession s;
        s.Start(seed, rooms, looks);
        s.ResizeView(50, 40);
        for (const TControlFlags& held : walk)
            s.Tick(held);
        return s.Digest();
    };
    const TSessionDigest aloneA = alone(kSeed, true, 7, walkA);
    const TSessionDigest aloneB = alone("Region", false, 9, walkB);

    TGameSession a;
    TGameSession b;
    a.Start(kSeed, true, 7);
    b.Start("Region", false, 9);
    a.ResizeView(50, 40);
    b.ResizeView(50, 40);
    for (std::size_t i = 0; i < walkA.size(); ++i) {
        a.Tick(walkA[i]);
        b.Tick(walkB[i]);
    }
    EXPECT_EQ(a.Digest(), aloneA);
    EXPECT_EQ(b.Digest(), aloneB);
    EXPECT_NE(aloneA.mapHash, aloneB.mapHash);
}

// Whatever game ran before, a game on a fresh session plays alike: two
// different games leave the view, the bindings, the held keys, the align key,
// ghost mode and a painter behind, and the same game on a new session must
// not see any of it.
TEST_F(SessionTest, AFreshSessionPlaysAlikeWhateverCameBefore) {
    struct TCounter : TGameObserver {
        int calls = 0;
        void DrawChar(int, int, unsigned) override { ++calls; }
        void ViewMoved() override { ++calls; }
    } painter;
    using Lists = std::array<std::string, BoundControlCount>;
    auto bindX = [this](TControl control) {
        Lists lists;
        lists[static_cast<std::size_t>(control)] = "X";
        BindControlKeys(controls, lists);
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
        S().Start(b.seed, b.rooms, 3);
        if (b.painted) S().AttachObserver(&painter);
        S().ResizeView(b.width, b.height);
        S().SetGhostMode(b.ghost);
        bindX(b.xKey);
        Run(test::Walk(300, b.width));
        TControlFlags held;
        held[b.heldAtTheEnd] = true;
        S().Tick(held);
        // A new game, and new controls as a new window has them.
        FreshSession();
        controls = TControls{};

        // The same game each time: a key that the game before had bound
        // pressed before anything is bound, the view put aside and Align
        // pressed at the first tick (the view comes back to the player), then
        // the layout's keys and a walk east into the wall at column 21.
        const int painted = painter.calls;
        S().Start(kSeed, true, 7);
        KeyboardHookDecision(controls, 'X', false);
        S().SetViewSize(40, 30);
        S().View.FViewXStart = S().View.FTargetViewXStart = 100;
        S().View.FViewYStart = S().View.FTargetViewYStart = 100;
        controls.ControlFlags[TControl::Align] = true;
        S().Tick(controls.ControlFlags);
        const TSessionDigest first = S().Digest();
        controls.ControlFlags = {};
        Lists layout;
        for (int c = 0; c < BoundControlCount; ++c)
            layout[static_cast<std::size_t>(c)] =
                KeyBoxDefaults[static_cast<int>(BoundControlBoxes[c])];
        BindControlKeys(controls, layout);
        KeyboardHookDecision(controls, 'X', false); // Right
        for (int i = 0; i < 40; ++i)
            S().Tick(controls.ControlFlags);
        EXPECT_EQ(L().Player->FposX, 20) << "the wall stops the walk";
        EXPECT_LT(S().View.FViewXStart, 100) << "Align brought the view back";
        after.push_back({first, S().Digest(), S().View, S().Explored().Count()});
        EXPECT_EQ(painter.calls, painted) << "the painter of the game before";
        FreshSession();
        controls = TControls{};
    }
    EXPECT_EQ(after[0], after[1]);
}

// The tick of the window and of trels-play: a waiting player only counts its
// delay down; otherwise the view eases a step and the player moves.
// The digest's map hash is brought up to date from the first column that
// changed: after writes anywhere (the first and last columns, several
// between two digests or none), through a long game that takes and drops,
// and after a snapshot is restored, it is the hash of the whole map.
TEST_F(SessionTest, TheMapHashKeptUpToDateIsTheHashOfTheWholeMap) {
    S().Start(kSeed, true, 3);
    S().ResizeView(50, 40);
    EXPECT_EQ(S().Digest().mapHash, HashAsRecorded(L().CharMap));
    EXPECT_EQ(CharMapHash(L().CharMap), HashAsRecorded(L().CharMap));
    std::uint32_t r = 12345;
    const auto next = [&r](std::uint32_t n) {
        r = r * 1664525u + 1013904223u;
        return (r >> 8) % n;
    };
    for (int round = 0; round < 120; ++round) {
        for (int i = 0; i < round % 5; ++i) {
            const int edge = static_cast<int>(next(4));
            const int x = edge == 0 ? 0 : edge == 1 ? MapSize - 1 : static_cast<int>(next(MapSize));
            SetMapChar(L(), x, static_cast<int>(next(MapSize)), next(256));
        }
        ASSERT_EQ(S().Digest().mapHash, HashAsRecorded(L().CharMap)) << "round " << round;
    }
    S().Start(kSeed, true, 3);
    const TSessionSnapshot early = S().Snapshot();
    for (std::uint32_t i = 0; i < 30; ++i) {
        Run(test::Walk(1000, i));
        ASSERT_EQ(S().Digest().mapHash, HashAsRecorded(L().CharMap)) << "after " << i + 1;
    }
    EXPECT_GT(S().Snapshot().mapChanges.size(), 10u) << "the walk should change the map";
    S().Restore(early);
    EXPECT_EQ(S().Digest().mapHash, HashAsRecorded(L().CharMap));
    Run(test::Walk(500, 99));
    EXPECT_EQ(S().Digest().mapHash, HashAsRecorded(L().CharMap));
}

// The map's sum is kept as the map changes, from the first digest that asks
// for it: after writes anywhere (of floor, of the code already there, several
// between two digests or none), through a long game that takes and drops,
// after a new game's build and after snapshots of the same game, of another
// and of none are restored, it is the sum of the whole map.
TEST_F(SessionTest, TheMapSumKeptAsTheMapChangesIsTheSumOfTheWholeMap) {
    const auto sum = [this] { return S().Digest(TMapHashKind::Sum).mapHash; };
    const TSessionSnapshot none = S().Snapshot();
    S().Start(kSeed, true, 3);
    S().ResizeView(50, 40);
    EXPECT_EQ(sum(), SumAsRecorded(L().CharMap));
    EXPECT_EQ(S().Digest(TMapHashKind::Sum).mapKind, TMapHashKind::Sum);
    EXPECT_EQ(MapSumOf(L().CharMap), SumAsRecorded(L().CharMap));
    std::uint32_t r = 6789;
    const auto next = [&r](std::uint32_t n) {
        r = r * 1664525u + 1013904223u;
        return (r >> 8) % n;
    };
    for (int round = 0; round < 120; ++round) {
        for (int i = 0; i < round % 5; ++i) {
            const int x = static_cast<int>(next(MapSize));
            const int y = static_cast<int>(next(MapSize));
            const std::uint32_t kind = next(3);
            SetMapChar(L(), x, y, kind == 0 ? 0 : kind == 1 ? L().CharMap[x][y] : next(256));
        }
        ASSERT_EQ(sum(), SumAsRecorded(L().CharMap)) << "round " << round;
    }

    // Two codes swapped, which a sum of the codes alone would not see.
    SetMapChar(L(), 5, 7, glyph::TreasureFirst);
    SetMapChar(L(), 7, 5, glyph::MagicFirst);
    const std::uint64_t placed = sum();
    SetMapChar(L(), 5, 7, glyph::MagicFirst);
    SetMapChar(L(), 7, 5, glyph::TreasureFirst);
    EXPECT_NE(sum(), placed);
    EXPECT_EQ(sum(), SumAsRecorded(L().CharMap));

    S().Start(kSeed, true, 3);
    const std::uint64_t built = sum();
    EXPECT_EQ(built, SumAsRecorded(L().CharMap));

    const TSessionSnapshot early = S().Snapshot();
    for (std::uint32_t i = 0; i < 20; ++i) {
        Run(test::Walk(1000, i));
        ASSERT_EQ(sum(), SumAsRecorded(L().CharMap)) << "after " << i + 1;
    }
    const TSessionSnapshot late = S().Snapshot();
    EXPECT_GT(late.mapChanges.size(), 10u) << "the walk should change the map";
    const std::uint64_t atLate = sum();
    S().Restore(early);
    EXPECT_EQ(sum(), built);
    S().Restore(late);
    EXPECT_EQ(sum(), atLate);
    Run(test::Walk(500, 99));
    EXPECT_EQ(sum(), SumAsRecorded(L().CharMap));
    // Restores that rebuild the level, or clear it, with no digest since.
    S().Start("Region", false, 12);
    Run(test::Walk(300, 5));
    S().Restore(late);
    EXPECT_EQ(sum(), atLate);
    Run(test::Walk(300, 7));
    S().Restore(none);
    Run(test::Walk(10, 7));
    EXPECT_EQ(sum(), 0u);
    S().Restore(late);
    Run(test::Walk(300, 8));
    EXPECT_EQ(sum(), SumAsRecorded(L().CharMap));
}

TEST_F(SessionTest, TickWaitsEasesTheViewAndMovesThePlayer) {
    S().AttachObserver(nullptr);
    L().Player = std::make_unique<TPlayer>(50, 50, L().ThingLooks);
    L().Player->Draw(L());
    S().ResizeView(60, 60); // aims at (20, 20); two steps: 10, then 15
    ASSERT_EQ(S().View.FViewXStart, 15);
    L().Player->Delay = 2;

    const struct {
        int x;
        int viewStart;
    } ticks[] = {{50, 15}, {50, 15}, {51, 18}, {51, 19}, {51, 20},
                 {51, 20}, {51, 20}, {52, 20}, {53, 20}};
    TControlFlags right;
    right[TControl::Right] = true;
    std::vector<std::pair<int, int>> viewStarts = {{0, 0}, {10, 10}, {15, 15}};
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        S().Tick(right);
        SCOPED_TRACE(::testing::Message() << "tick " << i + 1);
        EXPECT_EQ(L().Player->FposX, ticks[i].x);
        EXPECT_EQ(L().Player->FposY, 50);
        EXPECT_EQ(S().View.FViewXStart, ticks[i].viewStart);
        EXPECT_EQ(S().View.FViewYStart, ticks[i].viewStart);
        viewStarts.emplace_back(S().View.FViewXStart, S().View.FViewYStart);
    }
    EXPECT_EQ(S().TickCount(), std::size(ticks));

    // Explored: every position each of those views held, and nothing else.
    int seen = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y) {
            bool inside = false;
            for (const auto& [vx, vy] : viewStarts)
                inside = inside || (x >= vx && x < vx + 60 && y >= vy && y < vy + 60);
            seen += inside;
            ASSERT_EQ(S().Explored().Explored(x, y), inside) << x << "," << y;
        }
    EXPECT_EQ(S().Explored().Count(), seen);
}

TEST_F(SessionTest, ExploredRectanglesAcrossWordsAndPastTheEdges) {
    // x from 60 to 69 crosses a multiple of 64, and 64 to 127 fills exactly 64 columns. Rectangles
    // over an edge are clipped: the one at -5 keeps only 0 to 4 each way, 25 cells. An empty one,
    // or one wholly outside, marks nothing.
    const struct {
        int x, y, w, h;
    } cases[] = {{0, 0, 1, 1},   {60, 5, 10, 3},       {64, 0, 64, 2},
                 {3, 7, 200, 1}, {1100, 1110, 50, 50}, {-5, -5, 10, 10},
                 {0, 0, 0, 5},   {1119, 0, 1, 1120},   {1200, 0, 5, 5}};
    for (const auto& c : cases) {
        TExploredBits bits;
        bits.MarkRect(c.x, c.y, c.w, c.h);
        int expected = 0;
        // Looks at the rectangle's rows and one row on either side; the count further down catches
        // cells marked anywhere else.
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
    S().Start(kSeed, true, 11);
    S().ResizeView(50, 40);
    // Something for the bag right ahead, to carry and to drop.
    SetMapChar(L(), PlayerStartX + 1, PlayerStartY, glyph::TreasureFirst + 3);
    Run(test::Walk(1500, 5));
    const TSessionDigest before = S().Digest();
    const TRunFigures figuresBefore = S().Figures();
    const TSessionSnapshot snapshot = S().Snapshot();
    // Taking it changes nothing of the game.
    EXPECT_EQ(S().Digest(), before);
    ASSERT_NE(before.magic, 128) << "the walk should have taken potions";
    ASSERT_FALSE(snapshot.mapChanges.empty());
    EXPECT_LT(snapshot.mapChanges.size(), 2000u);

    const std::vector<TControlFlags> more = test::Walk(1500, 9);
    Run(more);
    const TSessionDigest straight = S().Digest();
    const TViewModel view = S().View;
    const int explored = S().Explored().Count();
    const TRunFigures figures = S().Figures();
    ASSERT_NE(straight, before);
    ASSERT_GT(figures.treasures + figures.potions, figuresBefore.treasures + figuresBefore.potions)
        << "the walk on should take something";

    // Back within the same game, and from another game (a rebuild).
    S().Restore(snapshot);
    EXPECT_EQ(S().Digest(), before);
    EXPECT_EQ(S().Figures(), figuresBefore);
    Run(more);
    EXPECT_EQ(S().Digest(), straight);
    EXPECT_EQ(S().View, view);
    EXPECT_EQ(S().Explored().Count(), explored);
    EXPECT_EQ(S().Figures(), figures);

    S().Start("Region", false, 12);
    S().Restore(snapshot);
    EXPECT_EQ(S().Digest(), before);
    EXPECT_EQ(S().SeedBytes(), kSeed);
    Run(more);
    EXPECT_EQ(S().Digest(), straight);
    EXPECT_EQ(S().Figures(), figures);
}

} // namespace
} // namespace trels
