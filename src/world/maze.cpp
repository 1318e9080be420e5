#include "world/maze.h"

#include <array>
#include <cstring>

#include "random/mt19937.h"
#include "world/maze_carver.h"
#include "world/rooms.h"
#include "world/world_state.h"

namespace trels {

namespace {

struct TNeighbour {
    int dx;
    int dy;
};

// Tables by TCarveDir (cdNone first): the walk picks directions at random, so
// a switch on them would mispredict.
constexpr TNeighbour kOffsets[5] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr TNeighbour Offset(TCarveDir d) {
    return kOffsets[d];
}

bool Open(const TWorldState& w, int x, int y) {
    const TMazeCell& cell = w.MazeCells[x][y];
    return !cell.bVisited && !cell.bBlocked;
}

void MarkVisited(TWorldState& w, int x, int y) {
    w.MazeCells[x][y].bVisited = true;
}

// The side of a cell that faces direction d, and the neighbour's side facing back.
using TSideMember = TSideKind TMazeCell::*;
constexpr TSideMember kSideTowards[5] = {&TMazeCell::SideE, &TMazeCell::SideN, &TMazeCell::SideS,
                                         &TMazeCell::SideW, &TMazeCell::SideE};
constexpr TSideMember kSideBack[5] = {&TMazeCell::SideW, &TMazeCell::SideS, &TMazeCell::SideN,
                                      &TMazeCell::SideE, &TMazeCell::SideW};

// The neighbours that are not blocked and are (visited) or are not (!visited)
// visited.
TDirList Neighbours(const TWorldState& w, int x, int y, bool visited) {
    unsigned mask = 0;
    for (int i = 0; i < 4; ++i) {
        const TNeighbour n = Offset(kListOrder[i]);
        const TMazeCell& cell = w.MazeCells[x + n.dx][y + n.dy];
        mask |= static_cast<unsigned>(!cell.bBlocked && cell.bVisited == visited) << i;
    }
    return kListsByMask[mask];
}

bool HasVisitedNeighbour(const TWorldState& w, int x, int y) {
    for (TCarveDir d : kListOrder) {
        const TNeighbour n = Offset(d);
        const TMazeCell& cell = w.MazeCells[x + n.dx][y + n.dy];
        if (!cell.bBlocked && cell.bVisited) return true;
    }
    return false;
}

bool HuntDirect(TWorldState& w, int& x, int& y) {
    // Every candidate in scan order.
    std::array<std::uint16_t, kInnerCells> gScanBuffer;
    int count = 0;
    for (int cy = 1; cy <= MazeSize; ++cy)
        for (int cx = 1; cx <= MazeSize; ++cx)
            if (Open(w, cx, cy) && HasVisitedNeighbour(w, cx, cy))
                gScanBuffer[count++] = static_cast<std::uint16_t>(CellIndex(cx, cy));
    if (count == 0) return false;
    const int i =
        static_cast<int>(GameRandomRange(w.GameRandom, static_cast<std::uint32_t>(count)));
    x = gScanBuffer[i] % MazeSize + 1;
    y = gScanBuffer[i] / MazeSize + 1;
    return true;
}

} // namespace

void InitMazeCells(TWorldState& w) {
    TMazeCells& MazeCells = w.MazeCells;
    // Walls all round every cell, and a blocked border ring: the first and
    // last columns are all ring, the others ring only at their ends.
    using TColumn = TMazeCell[MazeSize + 2];
    static const auto columns = [] {
        std::array<TMazeCell[MazeSize + 2], 2> made{}; // inner, ring
        for (int y = 0; y < MazeSize + 2; ++y) {
            const bool ring = y == 0 || y == MazeSize + 1;
            made[0][y] = TMazeCell{skWall, skWall, skWall, skWall, false, ring, false};
            made[1][y] = TMazeCell{skWall, skWall, skWall, skWall, false, true, false};
        }
        return made;
    }();
    for (int x = 0; x < MazeSize + 2; ++x) {
        const bool ring = x == 0 || x == MazeSize + 1;
        std::memcpy(MazeCells[x], columns[ring ? 1 : 0], sizeof(TColumn));
    }
}

TDirList UnvisitedNeighbours(const TWorldState& w, int x, int y) {
    return Neighbours(w, x, y, false);
}

TDirList VisitedNeighbours(const TWorldState& w, int x, int y) {
    return Neighbours(w, x, y, true);
}

TCarveDir PickDirection(TWorldState& w, const TDirList& list) {
    if (list.count == 0) return cdNone;
    return list.dir[GameRandomRange(w.GameRandom, static_cast<std::uint32_t>(list.count))];
}

TSideKind PickSideKind(TWorldState& w) {
    // 0..89 open, 90..96 gap, 97..99 door, looked up rather than compared:
    // the draw is random, so comparisons would mispredict.
    static constexpr std::array<TSideKind, 100> kKinds = [] {
        std::array<TSideKind, 100> kinds{};
        for (int r = 0; r < 100; ++r)
            kinds[r] = r < 90 ? skOpen : r < 97 ? skGap : skDoor;
        return kinds;
    }();
    return kKinds[GameRandomRange(w.GameRandom, 100)];
}

void CarvePassage(TWorldState& w, int x, int y, TCarveDir d) {
    const TSideKind k = PickSideKind(w);
    const TNeighbour n = Offset(d);
    w.MazeCells[x][y].*kSideTowards[d] = k;
    w.MazeCells[x + n.dx][y + n.dy].*kSideBack[d] = k;
    MarkVisited(w, x, y);
}

void CarveWalk(TWorldState& w, int x, int y) {
    // Join the start to what is carved already.
    TCarveDir d = PickDirection(w, VisitedNeighbours(w, x, y));
    if (d == cdNone)
        MarkVisited(w, x, y);
    else
        CarvePassage(w, x, y, d);
    // Walk until a dead end.
    for (;;) {
        d = PickDirection(w, UnvisitedNeighbours(w, x, y));
        if (d == cdNone) {
            MarkVisited(w, x, y);
            break;
        }
        CarvePassage(w, x, y, d);
        const TNeighbour n = Offset(d);
        x += n.dx;
        y += n.dy;
    }
    // A second opening at the dead end gives the maze its loops.
    d = PickDirection(w, VisitedNeighbours(w, x, y));
    if (d != cdNone) CarvePassage(w, x, y, d);
}

void PickStartCell(TWorldState& w, int& x, int& y) {
    do {
        x = static_cast<int>(GameRandomRange(w.GameRandom, MazeSize)) + 1;
        y = static_cast<int>(GameRandomRange(w.GameRandom, MazeSize)) + 1;
    } while (!Open(w, x, y));
}

bool HuntNextStart(TWorldState& w, int& x, int& y) {
    return HuntDirect(w, x, y);
}

void CarveMaze(TWorldState& w, THuntMethod method) {
    if (method == THuntMethod::Incremental) {
        CarveQuickly(w);
        return;
    }
    int x = 0;
    int y = 0;
    PickStartCell(w, x, y);
    CarveWalk(w, x, y);
    while (HuntNextStart(w, x, y))
        CarveWalk(w, x, y);
}

void GenerateMaze(TWorldState& w, THuntMethod method) {
    InitMazeCells(w);
    PlaceRooms(w);
    CarveMaze(w, method);
}

} // namespace trels
