#pragma once
// The carving as the game runs it (CarveMaze with THuntMethod::Incremental):
// the same draws and the same maze as the plain steps of maze.h, made fast.
// Shared with maze.cpp: the order of the neighbour lists and the cell index.
#include <array>

#include "world/maze.h"

namespace trels {

constexpr int kInnerCells = MazeSize * MazeSize;

// The listing order of the neighbour lists; PickDirection indexes into it.
constexpr TCarveDir kListOrder[4] = {cdWest, cdEast, cdNorth, cdSouth};

constexpr int CellIndex(int x, int y) {
    return (y - 1) * MazeSize + (x - 1);
}

// Every list the four neighbours can make, by a mask of the ones that count
// (bit i for kListOrder[i]), so that building a list takes no branches.
constexpr std::array<TDirList, 16> kListsByMask = [] {
    std::array<TDirList, 16> lists{};
    for (int mask = 0; mask < 16; ++mask)
        for (int i = 0; i < 4; ++i)
            if (mask & (1 << i)) lists[mask].dir[lists[mask].count++] = kListOrder[i];
    return lists;
}();

// Carves the whole maze from InitMazeCells and PlaceRooms on.
void CarveQuickly(TWorldState& w);

} // namespace trels
