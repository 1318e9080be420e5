#include "world/maze.h"

#include <array>
#include <cstring>

#include "random/mt19937.h"
#include "world/maze_carver.h"
#include "world/page_memory.h"
#include "world/rooms.h"

namespace trels {

TMazeCell MazeCells[MazeSize + 2][MazeSize + 2];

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

// The buffer of the direct scan: every candidate in scan order.
std::array<std::uint16_t, kInnerCells> gScanBuffer;

bool Open(int x, int y) {
    const TMazeCell& cell = MazeCells[x][y];
    return !cell.bVisited && !cell.bBlocked;
}

void MarkVisited(int x, int y) {
    MazeCells[x][y].bVisited = true;
}

// The side of a cell that faces direction d, and the neighbour's side facing back.
constexpr TSideKind TMazeCell::*kSideTowards[5] = {
    &TMazeCell::SideE, &TMazeCell::SideN, &TMazeCell::SideS, &TMazeCell::SideW, &TMazeCell::SideE};
constexpr TSideKind TMazeCell::*kSideBack[5] = {
    &TMazeCell::SideW, &TMazeCell::SideS, &TMazeCell::SideN, &TMazeCell::SideE, &TMazeCell::SideW};

// The neighbours that are not blocked and are (visited) or are not (!visited)
// visited.
TDirList Neighbours(int x, int y, bool visited) {
    unsigned mask = 0;
    for (int i = 0; i < 4; ++i) {
        const TNeighbour n = Offset(kListOrder[i]);
        const TMazeCell& cell = MazeCells[x + n.dx][y + n.dy];
        mask |= static_cast<unsigned>(!cell.bBlocked && cell.bVisited == visited) << i;
    }
    return kListsByMask[mask];
}

bool HasVisitedNeighbour(int x, int y) {
    for (TCarveDir d : kListOrder) {
        const TNeighbour n = Offset(d);
        const TMazeCell& cell = MazeCells[x + n.dx][y + n.dy];
        if (!cell.bBlocked && cell.bVisited) return true;
    }
    return false;
}

bool HuntDirect(int& x, int& y) {
    int count = 0;
    for (int cy = 1; cy <= MazeSize; ++cy)
        for (int cx = 1; cx <= MazeSize; ++cx)
            if (Open(cx, cy) && HasVisitedNeighbour(cx, cy))
                gScanBuffer[count++] = static_cast<std::uint16_t>(CellIndex(cx, cy));
    if (count == 0) return false;
    const int i = static_cast<int>(GameRandomRange(static_cast<std::uint32_t>(count)));
    x = gScanBuffer[i] % MazeSize + 1;
    y = gScanBuffer[i] / MazeSize + 1;
    return true;
}

} // namespace

void InitMazeCells() {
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
    static const bool bPopulated = (PopulateForWriting(MazeCells, sizeof(MazeCells)), true);
    (void)bPopulated;
    for (int x = 0; x < MazeSize + 2; ++x) {
        const bool ring = x == 0 || x == MazeSize + 1;
        std::memcpy(MazeCells[x], columns[ring ? 1 : 0], sizeof(TColumn));
    }
}

TDirList UnvisitedNeighbours(int x, int y) {
    return Neighbours(x, y, false);
}

TDirList VisitedNeighbours(int x, int y) {
    return Neighbours(x, y, true);
}

TCarveDir PickDirection(const TDirList& list) {
    if (list.count == 0) return cdNone;
    return list.dir[GameRandomRange(static_cast<std::uint32_t>(list.count))];
}

TSideKind PickSideKind() {
    // 0..89 open, 90..96 gap, 97..99 door, looked up rather than compared:
    // the draw is random, so comparisons would mispredict.
    static constexpr std::array<TSideKind, 100> kKinds = [] {
        std::array<TSideKind, 100> kinds{};
        for (int r = 0; r < 100; ++r)
            kinds[r] = r < 90 ? skOpen : r < 97 ? skGap : skDoor;
        return kinds;
    }();
    return kKinds[GameRandomRange(100)];
}

void CarvePassage(int x, int y, TCarveDir d) {
    const TSideKind k = PickSideKind();
    const TNeighbour n = Offset(d);
    MazeCells[x][y].*kSideTowards[d] = k;
    MazeCells[x + n.dx][y + n.dy].*kSideBack[d] = k;
    MarkVisited(x, y);
}

void CarveWalk(int x, int y) {
    // Join the start to what is carved already.
    TCarveDir d = PickDirection(VisitedNeighbours(x, y));
    if (d == cdNone)
        MarkVisited(x, y);
    else
        CarvePassage(x, y, d);
    // Walk until a dead end.
    for (;;) {
        d = PickDirection(UnvisitedNeighbours(x, y));
        if (d == cdNone) {
            MarkVisited(x, y);
            break;
        }
        CarvePassage(x, y, d);
        const TNeighbour n = Offset(d);
        x += n.dx;
        y += n.dy;
    }
    // A second opening at the dead end gives the maze its loops.
    d = PickDirection(VisitedNeighbours(x, y));
    if (d != cdNone) CarvePassage(x, y, d);
}

void PickStartCell(int& x, int& y) {
    do {
        x = static_cast<int>(GameRandomRange(MazeSize)) + 1;
        y = static_cast<int>(GameRandomRange(MazeSize)) + 1;
    } while (!Open(x, y));
}

bool HuntNextStart(int& x, int& y) {
    return HuntDirect(x, y);
}

void CarveMaze(THuntMethod method) {
    if (method == THuntMethod::Incremental) {
        CarveQuickly();
        return;
    }
    int x = 0;
    int y = 0;
    PickStartCell(x, y);
    CarveWalk(x, y);
    while (HuntNextStart(x, y))
        CarveWalk(x, y);
}

void GenerateMaze(THuntMethod method) {
    InitMazeCells();
    PlaceRooms();
    CarveMaze(method);
}

} // namespace trels
