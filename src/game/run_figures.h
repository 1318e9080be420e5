#pragma once
// The figures of a run, one game from its start: what a player compares with
// another run of the same seed.
#include <cstdint>
#include <string>
#include <vector>

#include "world/char_map.h"

namespace trels {

// What the player took, counted as it takes and drops. An item counts once,
// when it leaves the place the level gave it: a treasure as it goes into the
// bag, a potion as its last unit is drunk or as it goes whole into the bag.
// What the player puts down and takes again counts no more.
struct TRunTally {
    std::uint32_t treasures = 0;
    std::uint32_t potions = 0;
    // The positions (x * MapSize + y) that hold an item the player put down,
    // in order: a game can leave thousands of them.
    std::vector<std::uint32_t> dropped;

    // code was taken at (x, y), leaving left there.
    void Taken(int x, int y, std::uint32_t code, std::uint32_t left);
    void Dropped(int x, int y);
    bool operator==(const TRunTally&) const = default;
};

struct TRunFigures {
    static constexpr std::uint32_t MapPositions = std::uint32_t{MapSize} * MapSize;

    std::string seedBytes; // the seed in Windows-1252, as the level was built from it
    bool bRooms = true;
    std::uint64_t ticks = 0; // 100 a second, waiting ones included
    std::uint32_t treasures = 0;
    std::uint32_t potions = 0;
    std::int32_t bagItems = 0;          // what the player carries now
    std::uint32_t explored = 0;         // map positions that have been inside the view
    bool bSprint = false;               // a run against the clock
    std::uint64_t lastTreasureTick = 0; // the tick the last treasure was taken at
    bool operator==(const TRunFigures&) const = default;
};

// The explored share in ten-thousandths of the map, rounded down: the same
// figure on every machine.
std::uint32_t ExploredPerTenThousand(const TRunFigures& f);

} // namespace trels
