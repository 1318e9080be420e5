#pragma once
// The part of a level that the world and the actors work on: the map, the
// maze cells, the game generator, the things' looks, and the window's seams.
// A game owns one (as the base of its level); the functions of world/ and
// actors/ take it by reference. The map is made with the value and kept for
// its life: a level build rewrites it in place.
#include "random/general_random.h"
#include "random/mt19937.h"
#include "world/char_map.h"
#include "world/host.h"
#include "world/maze.h"

namespace trels {

struct TWorldState {
  private:
    bool bPageMemory_ = false; // set as CharMap is made, so declared before it

  public:
    TWorldState();
    ~TWorldState();
    TWorldState(const TWorldState&) = delete;
    TWorldState& operator=(const TWorldState&) = delete;

    TCharMap& CharMap;
    // The first column written through SetMapChar since the map's hash was
    // last brought up to date (MapSize: none); whoever writes the map
    // otherwise sets it to 0. Kept by the hash, which may run on a const
    // game.
    mutable int MapChangedFrom = 0;
    // MapSumOf(CharMap), kept by SetMapChar while bMapSumKept. A level build
    // writes the map around SetMapChar and stops keeping it; whoever needs
    // the sum works it out once after that and keeps it from then on.
    mutable std::uint64_t MapSum = 0;
    mutable bool bMapSumKept = false;
    TMazeCells MazeCells;
    TGameRandom GameRandom;
    TThingLooks ThingLooks;

    // Without a view, map changes are only stored; without options, rooms
    // are on and ghost mode is off (the layout's values); without a gauge,
    // magic is not shown; without an item log, takes and drops are not told.
    MapView* View = nullptr;
    GameOptions* Options = nullptr;
    MagicGauge* Gauge = nullptr;
    ItemLog* Items = nullptr;
};

inline bool OptionMazeRooms(const TWorldState& w) {
    return w.Options ? w.Options->MazeRooms() : true;
}
inline bool OptionGhostMode(const TWorldState& w) {
    return w.Options ? w.Options->GhostMode() : false;
}
inline void ShowMagicOnGauge(TWorldState& w, int value) {
    if (w.Gauge) w.Gauge->ShowMagic(value);
}
inline void LogItemTaken(TWorldState& w, int x, int y, unsigned code, unsigned left) {
    if (w.Items) w.Items->ItemTaken(x, y, code, left);
}
inline void LogItemDropped(TWorldState& w, int x, int y, unsigned code) {
    if (w.Items) w.Items->ItemDropped(x, y, code);
}

} // namespace trels
