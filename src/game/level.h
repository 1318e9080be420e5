#pragma once
// A whole level: maze, rooms, drawing, then the player, the things and the items.
#include "game/level_state.h"
#include "world/maze.h"

namespace trels {

constexpr int TreasureCount = 5120;
constexpr int PotionCount = 5120;
constexpr int PlayerStartX = 3;
constexpr int PlayerStartY = 3;

// The level of the generator's present state, built into L (its map, cells,
// player and things); the looks come from L's looks generator.
void BuildLevel(TLevelState& L, THuntMethod method = THuntMethod::Incremental);

// Told when every build starts and when it has finished. The game-start
// benchmark times the build inside a click through it (TLevelState's
// BuildProbe); nothing else attaches one.
class TLevelBuildProbe {
  public:
    virtual void BuildStarting() = 0;
    virtual void BuildFinished() = 0;

  protected:
    ~TLevelBuildProbe() = default;
};
// Releases the player and the things without undrawing them.
void ReleaseLevel(TLevelState& L);
void CreatePlayer(TLevelState& L);
void CreateThings(TLevelState& L, int n);
void FindFreeCell(TWorldState& w, int& x, int& y);
void ScatterItems(TWorldState& w, int count, unsigned base, unsigned range);

} // namespace trels
