#include "game/level.h"

#include <optional>

#include "random/mt19937.h"
#include "world/char_map.h"
#include "world/maze_drawing.h"
#include "world/page_memory.h"

namespace trels {

std::unique_ptr<TPlayer> Player;
std::array<TThing*, MaxThings> Things;
int ThingCount = 0;

namespace {
std::array<std::optional<TThing>, MaxThings> gThingPool;

// Free cells are searched in columns and rows 0..1118.
constexpr std::uint32_t kSearchRange = MapSize - 1;
} // namespace

void FindFreeCell(int& x, int& y) {
    do {
        x = static_cast<int>(GameRandomRange(kSearchRange));
        y = static_cast<int>(GameRandomRange(kSearchRange));
    } while (CharMap[x][y] != glyph::Floor);
}

void CreatePlayer() {
    Player = std::make_unique<TPlayer>(PlayerStartX, PlayerStartY);
    Player->Draw();
}

void CreateThings(int n) {
    ThingCount = 0;
    while (n > 0 && ThingCount < MaxThings) {
        int x = 0;
        int y = 0;
        FindFreeCell(x, y);
        Things[ThingCount] = &gThingPool[ThingCount].emplace(x, y);
        Things[ThingCount]->Draw();
        ++ThingCount;
        --n;
    }
}

void ScatterItems(int count, unsigned base, unsigned range) {
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        FindFreeCell(x, y);
        const std::uint32_t code = base + GameRandomRange(range);
        CharMap[x][y] = static_cast<TMapCode>(code);
    }
}

void ReleaseLevel() {
    Player.reset();
    for (int i = 0; i < ThingCount; ++i) {
        gThingPool[i].reset();
        Things[i] = nullptr;
    }
    ThingCount = 0;
}

namespace {
TLevelBuildProbe* gBuildProbe = nullptr;
} // namespace

void AttachLevelBuildProbe(TLevelBuildProbe* probe) {
    gBuildProbe = probe;
}

void BuildLevel(THuntMethod method) {
    if (gBuildProbe) gBuildProbe->BuildStarting();
    // The first build writes every thing of the pool; its pages come in one
    // call rather than by a fault each.
    static const bool bPoolPopulated = (PopulateForWriting(&gThingPool, sizeof(gThingPool)), true);
    (void)bPoolPopulated;
    // The old level's objects go without being undrawn: their cells belong to
    // the map that is about to be drawn anew.
    ReleaseLevel();

    GenerateMaze(method);
    DrawJoinedMaze(); // clears the map as it draws
    CreatePlayer();
    CreateThings(MaxThings);
    ScatterItems(TreasureCount, glyph::TreasureFirst, 15);
    ScatterItems(PotionCount, glyph::MagicFirst, 15);
    if (gBuildProbe) gBuildProbe->BuildFinished();
}

} // namespace trels
