#pragma once
// What a snapshot of a game holds, and the digest that two runs compare.
#include <cstdint>
#include <string>
#include <vector>

#include "actors/thing.h"
#include "game/explored.h"
#include "game/run_figures.h"
#include "game/view_model.h"
#include "random/mt19937.h"
#include "world/char_map.h"

namespace trels {

// One position whose code differs from the level as it was built.
struct TMapChange {
    std::uint16_t x;
    std::uint16_t y;
    TMapCode code;
    bool operator==(const TMapChange&) const = default;
};

// Only the player changes the map once it is built, so the map is kept as
// the few positions that differ from a fresh build of the same game.
struct TSessionSnapshot {
    std::string seedBytes;
    bool bRooms = true;
    std::uint32_t looksSeed = 0;
    std::uint64_t tick = 0;
    TViewModel view;
    std::vector<std::uint64_t> explored; // TExploredBits::Pack
    TRunTally tally;                     // what the player has taken, for the run's figures
    TGameRandom random{};
    bool prevAlign = false;
    bool bHasPlayer = false;
    TThingState player;
    bool playerDropHandled = false;
    std::vector<TMapChange> mapChanges;
    bool bSprint = false;
};

// What a digest's map hash is: CharMapHash, which the first recordings
// carry, or the map's sum (MapSumOf), which the game keeps as the map changes
// and which costs a check nothing.
enum class TMapHashKind : std::uint8_t { Columns, Sum };

struct TSessionDigest {
    std::uint64_t tick = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    TDirection facing = dirE;
    TMapHashKind mapKind = TMapHashKind::Columns; // of mapHash, in the room facing leaves
    std::int32_t magic = 0;
    std::int32_t swagCount = 0;
    std::uint64_t bagHash = 0; // the kept items in order
    std::uint64_t mapHash = 0; // every code of CharMap
    bool operator==(const TSessionDigest&) const = default;
};

// A 64-bit hash of the whole map, about a tenth of a millisecond.
std::uint64_t CharMapHash(const TCharMap& map);

// CharMapHash kept up to date as the map changes. The hash runs through the
// map a column at a time, so this keeps where it stood at the start of each
// column; after changes it runs again only from the first column changed.
class TCharMapHash {
  public:
    // The hash of map, on the word that no column before changedFrom has
    // changed since the last call (0: anything may have).
    std::uint64_t Of(const TCharMap& map, int changedFrom);

  private:
    // Where the hash's four lanes stood at the start of each column; those
    // up to FKnownTo hold for the map of the last call.
    std::uint64_t FLanes[MapSize + 1][4] = {};
    int FKnownTo = 0;
};

} // namespace trels
