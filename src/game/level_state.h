#pragma once
// One level with its population: the world (map, maze cells, generators)
// and the player, the things and the Align flag as the player last saw it.
// A game session owns one; the level's functions take it by reference.
#include <array>
#include <memory>
#include <optional>

#include "actors/player.h"
#include "actors/thing.h"
#include "world/world_state.h"

namespace trels {

constexpr int MaxThings = 3200;

class TLevelBuildProbe;

struct TLevelState : TWorldState {
    TLevelState();
    ~TLevelState();

    // Each build replaces these. The previous level's objects are released
    // without being undrawn: their cells belong to the old map. The things
    // live in a pool that every build reuses, so a build allocates nothing
    // for them.
    std::unique_ptr<TPlayer> Player;
    std::array<TThing*, MaxThings> Things{};
    int ThingCount = 0;
    // The Align flag as the player's Move last saw it; false for a new
    // level value, never reset by a build.
    bool PrevAlign = false;

    // Told when every build starts and when it has finished (the game-start
    // benchmark's probe); null for none.
    TLevelBuildProbe* BuildProbe = nullptr;

    using TThingPool = std::array<std::optional<TThing>, MaxThings>;
    std::unique_ptr<TThingPool> ThingPool;
};

} // namespace trels
