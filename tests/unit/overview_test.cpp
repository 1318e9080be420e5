// The overview picture: classes and their colours, the most important class
// winning a shrunk pixel, fog where nothing was seen, zoomed drawing at the
// map's edges, and the counts of a real game.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/overview.h"
#include "game/session.h"
#include "session_fixture.h"

namespace trels {
namespace {

struct TCell {
    int dx;
    int dy;
    std::uint32_t code;
};

constexpr std::uint32_t Wall = glyph::WallFirst + glyph::JoinEast + glyph::JoinWest;
constexpr std::uint32_t Potion = glyph::MagicFirst + 3;
constexpr std::uint32_t Gold = glyph::TreasureFirst + 5;
constexpr std::uint32_t Monster = glyph::ThingFirst + 2;
constexpr std::uint32_t Hero = glyph::PlayerFirst;

class OverviewTest : public test::SessionFixture {
  protected:
    void SetUp() override {
        FreshSession();
        FExplored.MarkRect(0, 0, MapSize, MapSize);
    }

    // The map shrunk to side x side pixels.
    std::vector<std::uint32_t> Fitted(int side) {
        FMap.Build(L().CharMap, FExplored, false);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(side) * side, 0);
        FMap.RenderFitted(out.data(), side, side);
        return out;
    }

    TExploredBits FExplored;
    TOverviewMap FMap;
};

// A 4 x 4 block of positions shrunk into one pixel shows its most important
// class, whatever else shares the pixel.
TEST_F(OverviewTest, AShrunkPixelShowsTheMostImportantClassOfItsBlock) {
    struct TCase {
        const char* what;
        std::vector<TCell> cells; // on floor
        TMapClass shown;
    };
    const TCase cases[] = {
        {"floor only", {}, TMapClass::Floor},
        {"a wall across floor", {{0, 1, Wall}, {1, 1, Wall}, {2, 1, Wall}}, TMapClass::Wall},
        {"a door between walls",
         {{0, 1, Wall}, {1, 1, glyph::Door}, {2, 1, Wall}, {3, 1, Wall}},
         TMapClass::Door},
        {"a potion in a corner of floor", {{3, 3, Potion}}, TMapClass::Magic},
        {"a potion beside walls and a door",
         {{0, 0, Wall}, {1, 0, glyph::Door}, {2, 2, Potion}},
         TMapClass::Magic},
        {"a monster among walls", {{0, 0, Wall}, {3, 3, Monster}}, TMapClass::Monster},
        {"a door beside a monster", {{0, 0, Monster}, {1, 0, glyph::Door}}, TMapClass::Door},
        {"treasure beside a potion", {{0, 0, Potion}, {3, 0, Gold}}, TMapClass::Treasure},
        {"the hero among everything",
         {{0, 0, Gold}, {1, 0, Potion}, {2, 0, glyph::Door}, {3, 0, Monster}, {0, 3, Hero}},
         TMapClass::Hero},
        {"a sword counts as the hero", {{1, 1, glyph::SwordN_S}, {2, 2, Gold}}, TMapClass::Hero},
        {"a code the game never draws stands as wall", {{2, 2, 100}}, TMapClass::Wall},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearCharMap(L().CharMap);
        for (const TCell& cell : c.cells)
            L().CharMap[400 + cell.dx][400 + cell.dy] = static_cast<TMapCode>(cell.code);
        const auto picture = Fitted(MapSize / 4);
        EXPECT_EQ(picture[100 * (MapSize / 4) + 100], MapClassColour(c.shown));
        // The block's neighbours keep their floor.
        EXPECT_EQ(picture[100 * (MapSize / 4) + 101], MapClassColour(TMapClass::Floor));
    }
}

// The classes' colours differ, so none can be taken for another.
TEST_F(OverviewTest, EveryClassHasAColourOfItsOwn) {
    for (int a = 0; a < MapClassCount; ++a)
        for (int b = a + 1; b < MapClassCount; ++b)
            EXPECT_NE(MapClassColour(static_cast<TMapClass>(a)),
                      MapClassColour(static_cast<TMapClass>(b)));
}

// At a size that does not divide the map, the positions at its edges still
// land on the picture's edge pixels, and a hero there is never lost.
TEST_F(OverviewTest, AHeroAtTheMapsEdgeIsShownAtEverySize) {
    const std::pair<int, int> corners[] = {{0, 0}, {MapSize - 1, MapSize - 1}, {0, 559}, {1119, 3}};
    for (const int side : {1, 7, 333, 560, 1119}) {
        for (const auto& [x, y] : corners) {
            SCOPED_TRACE(testing::Message() << "side " << side << " at " << x << "," << y);
            ClearCharMap(L().CharMap);
            L().CharMap[x][y] = Hero;
            const auto picture = Fitted(side);
            const int px = x * side / MapSize;
            const int py = y * side / MapSize;
            ASSERT_EQ(picture[static_cast<std::size_t>(py) * side + px],
                      MapClassColour(TMapClass::Hero));
            if (side > 1) {
                EXPECT_EQ(picture[static_cast<std::size_t>(side - 1 - py) * side + (side - 1 - px)],
                          MapClassColour(TMapClass::Floor));
            }
        }
    }
}

// Positions never in view are fog, however important, and are not counted
// as seen; the whole-level option shows them but counts them no more.
TEST_F(OverviewTest, WhatWasNotSeenIsFogUnlessTheWholeLevelIsShown) {
    ClearCharMap(L().CharMap);
    FExplored.Clear();
    FExplored.MarkRect(10, 10, 20, 20);
    L().CharMap[15][15] = Gold;          // seen
    L().CharMap[500][500] = Gold;        // not seen
    L().CharMap[501][500] = Potion;      // not seen
    L().CharMap[16][15] = Monster;       // seen
    L().CharMap[900][900] = glyph::Door; // not seen

    FMap.Build(L().CharMap, FExplored, false);
    EXPECT_EQ(FMap.At(15, 15), TMapClass::Treasure);
    EXPECT_EQ(FMap.At(14, 15), TMapClass::Floor);
    EXPECT_EQ(FMap.At(500, 500), TMapClass::Fog);
    EXPECT_EQ(FMap.At(900, 900), TMapClass::Fog);
    EXPECT_EQ(FMap.At(30, 30), TMapClass::Fog); // just past the rectangle
    EXPECT_EQ(FMap.Counts().treasuresSeen, 1);
    EXPECT_EQ(FMap.Counts().potionsSeen, 0);
    EXPECT_EQ(FMap.Counts().monstersSeen, 1);
    EXPECT_EQ(FMap.Counts().treasuresOnMap, 2);
    EXPECT_EQ(FMap.Counts().potionsOnMap, 1);
    EXPECT_EQ(FMap.Counts().explored, 400);

    FMap.Build(L().CharMap, FExplored, true);
    EXPECT_EQ(FMap.At(500, 500), TMapClass::Treasure);
    EXPECT_EQ(FMap.At(900, 900), TMapClass::Door);
    // The option shows; it sees and explores nothing.
    EXPECT_EQ(FMap.Counts().treasuresSeen, 1);
    EXPECT_EQ(FMap.Counts().potionsSeen, 0);
    EXPECT_EQ(FMap.Counts().explored, 400);
}

// Zoomed, every position is a zoom x zoom block, and what lies beyond the map
// on any side is background.
TEST_F(OverviewTest, ZoomedDrawingGivesEachPositionAWholeBlockAndBackgroundBeyond) {
    ClearCharMap(L().CharMap);
    L().CharMap[0][0] = Gold;
    L().CharMap[MapSize - 1][MapSize - 1] = glyph::Door;
    FMap.Build(L().CharMap, FExplored, false);
    const std::uint32_t gold = MapClassColour(TMapClass::Treasure);
    const std::uint32_t door = MapClassColour(TMapClass::Door);
    const std::uint32_t floor = MapClassColour(TMapClass::Floor);
    for (const int zoom : {1, 2, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        // Ten pixels before the map's corner, both ways.
        const int w = 10 + 2 * zoom;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * w);
        FMap.RenderZoomed(out.data(), w, w, w, zoom, -10, -10);
        const auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y) * w + x]; };
        EXPECT_EQ(at(9, 9), OverviewBackground);
        EXPECT_EQ(at(10, 9), OverviewBackground);
        EXPECT_EQ(at(10, 10), gold);
        EXPECT_EQ(at(9 + zoom, 9 + zoom), gold);
        EXPECT_EQ(at(10 + zoom, 10), floor);
        EXPECT_EQ(at(10, 10 + zoom), floor);

        // The far corner, with the background past it.
        const int end = MapSize * zoom;
        FMap.RenderZoomed(out.data(), w, w, w, zoom, end - zoom, end - zoom);
        EXPECT_EQ(at(0, 0), door);
        EXPECT_EQ(at(zoom - 1, zoom - 1), door);
        EXPECT_EQ(at(zoom, 0), OverviewBackground);
        EXPECT_EQ(at(0, zoom), OverviewBackground);
    }
}

// A real game: at its start nothing is taken and the hero stands where the
// player does; after a walk, what came into view is explored and the rest
// is fog, and a taken item shows in the counts.
TEST_F(OverviewTest, ARealGameCountsWhatWasSeenAndTaken) {
    S().Start("Case Nightmare Green", true, 7);
    S().ResizeView(58, 44);
    TOverviewMap map;
    map.Build(L().CharMap, S().Explored(), false);
    EXPECT_EQ(map.Counts().treasuresOnMap, TreasureCount);
    EXPECT_EQ(map.Counts().potionsOnMap, PotionCount);
    EXPECT_EQ(map.At(L().Player->FposX, L().Player->FposY), TMapClass::Hero);
    EXPECT_EQ(map.At(MapSize - 1, MapSize - 1), TMapClass::Fog);
    EXPECT_EQ(map.Counts().explored, S().Explored().Count());
    EXPECT_GT(map.Counts().monstersSeen + map.Counts().treasuresSeen, 0);

    // Walk east and south until the bag holds something.
    TControlFlags held;
    for (int tick = 0; tick < 20000 && L().Player->SwagCount() == 0; ++tick) {
        held = {};
        held[(tick / 300) % 2 == 0 ? TControl::Right : TControl::Down] = true;
        S().Tick(held);
    }
    map.Build(L().CharMap, S().Explored(), false);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; x += 37)
            ASSERT_EQ(map.At(x, y) == TMapClass::Fog, !S().Explored().Explored(x, y))
                << x << "," << y;
    const int taken =
        (TreasureCount - map.Counts().treasuresOnMap) + (PotionCount - map.Counts().potionsOnMap);
    EXPECT_GE(taken, L().Player->SwagCount());
    EXPECT_GT(taken, 0);
}

} // namespace
} // namespace trels
