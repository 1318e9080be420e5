#pragma once
// A whole level: maze, rooms, drawing, then the player, the things and the items.
#include <array>
#include <memory>

#include "actors/player.h"
#include "actors/thing.h"
#include "world/maze.h"

namespace trels {

constexpr int MaxThings = 3200;
constexpr int TreasureCount = 5120;
constexpr int PotionCount = 5120;
constexpr int PlayerStartX = 3;
constexpr int PlayerStartY = 3;

// Each build replaces these. The previous level's objects are released without
// being undrawn: their cells belong to the old map. The things live in a pool
// that every build reuses, so a build allocates nothing for them.
extern std::unique_ptr<TPlayer> Player;
extern std::array<TThing*, MaxThings> Things;
extern int ThingCount;

void BuildLevel(THuntMethod method = THuntMethod::Incremental);

// Told when every build starts and when it has finished. The game-start
// benchmark times the build inside a click through it; nothing else attaches
// one.
class TLevelBuildProbe {
  public:
    virtual void BuildStarting() = 0;
    virtual void BuildFinished() = 0;

  protected:
    ~TLevelBuildProbe() = default;
};
void AttachLevelBuildProbe(TLevelBuildProbe* probe); // null detaches
// Releases the player and the things without undrawing them.
void ReleaseLevel();
void CreatePlayer();
void CreateThings(int n);
void FindFreeCell(int& x, int& y);
void ScatterItems(int count, unsigned base, unsigned range);

} // namespace trels
