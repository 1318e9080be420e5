/*
 * Builds levels from seed strings and checks the character map by hash, by counts of codes and at
 * fixed positions; further tests check which stored characters reach an attached view and where a
 * recentred view starts. The level tests share one path: set the rooms option, seed the generator,
 * build, then read the map, the things or the player. Each build needs a fresh seeding, since
 * building uses up random draws. Hashes are compared only with one another, so no expected hash is
 * written down.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/level.h"
#include "world/maze_drawing.h"
#include "world_fixture.h"

namespace trels {
namespace {

class Level : public test::LevelTest {};
class MapChar : public test::LevelTest {};
class MapViewRules : public test::LevelTest {};

using test::LevelHash;
using test::ScopedOptions;
using test::SeedAsTheGameDoes;

// The options object lives until this helper returns, so the rooms setting holds for the whole
// build. Results stay behind in the fixture's world for the caller to read.
void BuildFromSeed(TLevelState& W, const std::string& seed, bool rooms) {
    ScopedOptions options(W, rooms);
    SeedAsTheGameDoes(W, seed);
    BuildLevel(W);
}

TEST_F(Level, SeedsThatGiveTheSameBytesGiveTheSameLevel) {
    // Both characters outside the code page become '?'.
    BuildFromSeed(W, "\xE6\x97\xA5", true);
    // These three bytes are the UTF-8 form of one character, so it has to count as one '?' and not
    // as three.
    const auto a = LevelHash(CharMap);
    BuildFromSeed(W, "?", true);
    EXPECT_EQ(LevelHash(CharMap), a);
}

TEST_F(Level, Population) {
    for (bool rooms : {true, false}) {
        BuildFromSeed(W, "Case Nightmare Green", rooms);
        // An ASSERT, because the lines below dereference the player and a failure must end the
        // test here.
        ASSERT_TRUE(Player);
        EXPECT_EQ(Player->FposX, 3);
        EXPECT_EQ(Player->FposY, 3);
        EXPECT_EQ(Player->Facing(), dirE);
        EXPECT_EQ(CharMap[3][3], glyph::PlayerEast);
        // The first index is x and the second y, so the player covers two positions, one below the
        // other.
        EXPECT_EQ(CharMap[3][4], glyph::PlayerEast + 1);
        EXPECT_EQ(ThingCount, MaxThings);

        std::map<std::string, int> counts;
        for (int x = 0; x < MapSize; ++x) {
            for (int y = 0; y < MapSize; ++y) {
                const std::uint32_t c = CharMap[x][y];
                const bool onEdge = x == MapSize - 1 || y == MapSize - 1;
                if (IsThingGlyph(c)) ++counts["thing"];
                if (IsPlayerGlyph(c)) ++counts["player"];
                if (c >= 176 && c <= 190) ++counts["treasure"];
                if (c >= 192 && c <= 206) ++counts["potion"];
                // 191 and 207 come directly after the treasure and potion ranges, so an off-by-one
                // in picking a kind would show up here.
                if (c == 191 || c == 207) ++counts["never"];
                if (c > 159 && onEdge) ++counts["on the last column or row"];
                if (c == 159) {
                    // At the map's edge this asks about positions such as x = -1, for which
                    // IsWallAt answers false.
                    const bool crossing = IsWallAt(W, x - 1, y) && IsWallAt(W, x + 1, y) &&
                                          IsWallAt(W, x, y - 1) && IsWallAt(W, x, y + 1);
                    if (!crossing) ++counts["159 without four walls"];
                }
            }
        }
        EXPECT_EQ(counts["thing"], 3200);
        EXPECT_EQ(counts["player"], 2);
        EXPECT_EQ(counts["treasure"], 5120);
        EXPECT_EQ(counts["potion"], 5120);
        // Reading a key that was never counted creates it with 0, so these checks also work when
        // nothing was found.
        EXPECT_EQ(counts["never"], 0);
        EXPECT_EQ(counts["on the last column or row"], 0);
        EXPECT_EQ(counts["159 without four walls"], 0);
        // Every thing stands where its own record says, on a cell it found empty.
        for (int i = 0; i < ThingCount; ++i)
            EXPECT_TRUE(IsThingGlyph(CharMap[Things[i]->FposX][Things[i]->FposY]));
    }
}

TEST_F(Level, BorderCornersAndCellInsides) {
    BuildFromSeed(W, "Case Nightmare Green", false);
    EXPECT_EQ(CharMap[0][0], 149u);
    EXPECT_EQ(CharMap[1119][0], 150u);
    EXPECT_EQ(CharMap[0][1119], 153u);
    EXPECT_EQ(CharMap[1119][1119], 154u);
    for (int x = 1; x < MazeSize; ++x) {
        // The east side of each cell of row 1 meets the top border.
        const std::uint32_t expected = MazeCells[x][1].SideE == skOpen ? 147u : 151u;
        // Vertical cell sides lie at x = 7, 14 and so on. An open side leaves the border straight
        // (147); a wall or door there joins it from below (151).
        EXPECT_EQ(CharMap[7 * x][0], expected) << x;
    }
    // Without things and items, cell insides are floor: check where nothing was placed.
    for (int x = 1; x <= MazeSize; ++x)
        for (int y = 1; y <= MazeSize; ++y) {
            const std::uint32_t c = CharMap[7 * x - 3][7 * y - 3];
            EXPECT_FALSE(IsWallGlyph(c)) << x << "," << y;
        }
}

// A view showing x 100 to 149 and y 200 to 239 that records each DrawChar call in view
// coordinates.
struct RecordingView : MapView {
    int ViewXStart() const override { return 100; }
    int ViewYStart() const override { return 200; }
    int ViewWidth() const override { return 50; }
    int ViewHeight() const override { return 40; }
    void DrawChar(int vx, int vy, unsigned c) override { drawn.push_back({vx, vy, c}); }
    void RecentreView(bool, bool) override {}
    struct Drawn {
        int vx, vy;
        unsigned c;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn;
};

TEST_F(MapChar, SetMapCharStoresAlwaysAndDrawsOnlyInsideTheView) {
    RecordingView view;
    ClearCharMap(CharMap);
    SetMapChar(W, 149, 239, 7); // no view attached: stored only
    EXPECT_EQ(CharMap[149][239], 7u);
    W.View = &view;
    // Only this call is inside: 149 - 100 = 49 and 239 - 200 = 39, the view's last column and row.
    // The next three each miss by one position, to the right, to the left and below.
    SetMapChar(W, 149, 239, 176);
    SetMapChar(W, 150, 239, 177);
    SetMapChar(W, 99, 200, 178);
    SetMapChar(W, 100, 240, 179);
    // Detached before the local view is destroyed, so the world keeps no dangling pointer.
    W.View = nullptr;
    EXPECT_EQ(CharMap[150][239], 177u);
    EXPECT_EQ(CharMap[99][200], 178u);
    EXPECT_EQ(CharMap[100][240], 179u);
    EXPECT_EQ(view.drawn, (std::vector<RecordingView::Drawn>{{49, 39, 176}}));
}

TEST_F(MapViewRules, RecentredStartStaysInsideTheMap) {
    // The start is pos - size / 2, kept between 0 and map size - size. For 1115 in 50 that gives
    // 1090, cut to 1120 - 50 = 1070; for 500 in 7 the half rounds down to 3, giving 497.
    struct {
        int pos, size, start;
    } cases[] = {{3, 50, 0}, {1115, 50, 1070}, {500, 50, 475}, {500, 7, 497}, {600, 1120, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RecentredViewStart(c.pos, c.size), c.start) << c.pos << " in " << c.size;
}

TEST_F(Level, ANewBuildLeavesNothingOfThePreviousLevel) {
    BuildFromSeed(W, "Region", true);
    const auto fresh = LevelHash(CharMap);
    BuildFromSeed(W, "Case Nightmare Green", false);
    // Walk the old player off its start so that undrawing it would show.
    Player->UnDraw(W);
    Player->FposX = 10;
    Player->Draw(W);
    BuildFromSeed(W, "Region", true);
    EXPECT_NE(Player.get(), nullptr);
    EXPECT_EQ(LevelHash(CharMap), fresh);
}

TEST_F(Level, BothHuntsBuildTheSameLevel) {
    ScopedOptions options(W, true);
    SeedAsTheGameDoes(W, "Case Nightmare Green");
    BuildLevel(W, THuntMethod::DirectScan);
    const auto direct = LevelHash(CharMap);
    // Seeded again because the first build moved the generator on; without this the two levels
    // would differ whatever the hunt did.
    SeedAsTheGameDoes(W, "Case Nightmare Green");
    BuildLevel(W, THuntMethod::Incremental);
    EXPECT_EQ(LevelHash(CharMap), direct);
}

} // namespace
} // namespace trels
