#include "game/level.h"

#include "random/mt19937.h"
#include "world/char_map.h"
#include "world/maze_drawing.h"
#include "world/page_memory.h"

namespace trels {

namespace {
// Free cells are searched in columns and rows 0..1118.
constexpr std::uint32_t kSearchRange = MapSize - 1;
} // namespace

TLevelState::TLevelState() : ThingPool(std::make_unique<TThingPool>()) {
    // Every build writes the things of the pool; their pages come in one
    // call rather than by a fault each.
    PopulateForWriting(ThingPool.get(), sizeof(TThingPool));
}

TLevelState::~TLevelState() = default;

void FindFreeCell(TWorldState& w, int& x, int& y) {
    const TCharMap& map = w.CharMap;
    TGameRandom& random = w.GameRandom;
    do {
        x = static_cast<int>(GameRandomRange(random, kSearchRange));
        y = static_cast<int>(GameRandomRange(random, kSearchRange));
    } while (map[x][y] != glyph::Floor);
}

void CreatePlayer(TLevelState& L) {
    L.Player = std::make_unique<TPlayer>(PlayerStartX, PlayerStartY, L.ThingLooks);
    ShowMagicOnGauge(L, L.Player->Magic());
    L.Player->Draw(L);
}

void CreateThings(TLevelState& L, int n) {
    TLevelState::TThingPool& pool = *L.ThingPool;
    L.ThingCount = 0;
    while (n > 0 && L.ThingCount < MaxThings) {
        int x = 0;
        int y = 0;
        FindFreeCell(L, x, y);
        TThing* thing = &pool[L.ThingCount].emplace(x, y, L.ThingLooks);
        L.Things[L.ThingCount] = thing;
        thing->Draw(L);
        ++L.ThingCount;
        --n;
    }
}

void ScatterItems(TWorldState& w, int count, unsigned base, unsigned range) {
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        FindFreeCell(w, x, y);
        const std::uint32_t code = base + GameRandomRange(w.GameRandom, range);
        w.CharMap[x][y] = static_cast<TMapCode>(code);
    }
}

void ReleaseLevel(TLevelState& L) {
    L.Player.reset();
    for (int i = 0; i < L.ThingCount; ++i) {
        (*L.ThingPool)[i].reset();
        L.Things[i] = nullptr;
    }
    L.ThingCount = 0;
}

void BuildLevel(TLevelState& L, THuntMethod method) {
    if (L.BuildProbe) L.BuildProbe->BuildStarting();
    // The old level's objects go without being undrawn: their cells belong to
    // the map that is about to be drawn anew.
    ReleaseLevel(L);
    L.bMapSumKept = false; // the build writes the map as it likes

    GenerateMaze(L, method);
    DrawJoinedMaze(L); // clears the map as it draws
    CreatePlayer(L);
    CreateThings(L, MaxThings);
    ScatterItems(L, TreasureCount, glyph::TreasureFirst, 15);
    ScatterItems(L, PotionCount, glyph::MagicFirst, 15);
    if (L.BuildProbe) L.BuildProbe->BuildFinished();
}

} // namespace trels
