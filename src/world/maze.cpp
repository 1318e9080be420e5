#include "world/maze.h"

#include <array>
#include <bit>
#include <cstring>

#include "random/mt19937.h"
#include "world/rooms.h"

namespace trels {

TMazeCell MazeCells[MazeSize + 2][MazeSize + 2];

namespace {

constexpr int kInnerCells = MazeSize * MazeSize;

struct TNeighbour {
    int dx;
    int dy;
};

constexpr TNeighbour Offset(TCarveDir d) {
    switch (d) {
    case cdNorth:
        return {0, -1};
    case cdSouth:
        return {0, 1};
    case cdWest:
        return {-1, 0};
    case cdEast:
        return {1, 0};
    case cdNone:
        break;
    }
    return {0, 0};
}

// The listing order of the neighbour lists; PickDirection indexes into it.
constexpr TCarveDir kListOrder[4] = {cdWest, cdEast, cdNorth, cdSouth};

constexpr int CellIndex(int x, int y) {
    return (y - 1) * MazeSize + (x - 1);
}

// Hunt candidates (unblocked, unvisited cells next to a visited one), kept as
// carving goes so that the hunt need not rescan the maze after every walk. One
// bit per cell in scan order (row by row), with a count for each group of 16
// words, gives the count and the i-th candidate in that order cheaply.
class THuntCandidates {
  public:
    void Reset() {
        std::memset(bits_, 0, sizeof(bits_));
        std::memset(groupCounts_, 0, sizeof(groupCounts_));
        count_ = 0;
    }
    int Count() const { return count_; }
    void Add(int index) {
        const std::uint64_t bit = std::uint64_t{1} << (index & 63);
        std::uint64_t& word = bits_[index >> 6];
        if (word & bit) return;
        word |= bit;
        ++groupCounts_[index >> kGroupShift];
        ++count_;
    }
    void Remove(int index) {
        const std::uint64_t bit = std::uint64_t{1} << (index & 63);
        std::uint64_t& word = bits_[index >> 6];
        if (!(word & bit)) return;
        word &= ~bit;
        --groupCounts_[index >> kGroupShift];
        --count_;
    }
    // The index of the k-th candidate (from 0) in scan order; k < Count().
    int Nth(int k) const {
        int group = 0;
        while (k >= groupCounts_[group])
            k -= groupCounts_[group++];
        int w = group * kWordsPerGroup;
        for (;; ++w) {
            const int inWord = std::popcount(bits_[w]);
            if (k < inWord) break;
            k -= inWord;
        }
        std::uint64_t word = bits_[w];
        for (; k > 0; --k)
            word &= word - 1; // drop the lowest k set bits
        return w * 64 + std::countr_zero(word);
    }

  private:
    static constexpr int kWords = (kInnerCells + 63) / 64;
    static constexpr int kWordsPerGroup = 16;
    static constexpr int kGroupShift = 10; // 16 words of 64 cells
    static constexpr int kGroups = (kWords + kWordsPerGroup - 1) / kWordsPerGroup;
    std::uint64_t bits_[kGroups * kWordsPerGroup];
    int groupCounts_[kGroups];
    int count_ = 0;
};

THuntCandidates gCandidates;
bool gTrackCandidates = true;

// The buffer of the direct scan: every candidate in scan order.
std::array<std::uint16_t, kInnerCells> gScanBuffer;

bool Open(int x, int y) {
    return !MazeCells[x][y].bBlocked && !MazeCells[x][y].bVisited;
}

void MarkVisited(int x, int y) {
    TMazeCell& cell = MazeCells[x][y];
    if (cell.bVisited) return;
    cell.bVisited = true;
    if (!gTrackCandidates) return;
    gCandidates.Remove(CellIndex(x, y));
    for (TCarveDir d : kListOrder) {
        const TNeighbour n = Offset(d);
        const int nx = x + n.dx;
        const int ny = y + n.dy;
        if (Open(nx, ny)) gCandidates.Add(CellIndex(nx, ny));
    }
}

TSideKind& SideOf(TMazeCell& cell, TCarveDir d) {
    switch (d) {
    case cdNorth:
        return cell.SideN;
    case cdSouth:
        return cell.SideS;
    case cdWest:
        return cell.SideW;
    default:
        return cell.SideE;
    }
}

TCarveDir Facing(TCarveDir d) {
    switch (d) {
    case cdNorth:
        return cdSouth;
    case cdSouth:
        return cdNorth;
    case cdWest:
        return cdEast;
    case cdEast:
        return cdWest;
    case cdNone:
        break;
    }
    return cdNone;
}

TDirList Neighbours(int x, int y, bool visited) {
    TDirList list;
    for (TCarveDir d : kListOrder) {
        const TNeighbour n = Offset(d);
        const TMazeCell& cell = MazeCells[x + n.dx][y + n.dy];
        if (!cell.bBlocked && cell.bVisited == visited) list.dir[list.count++] = d;
    }
    return list;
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

bool HuntIncremental(int& x, int& y) {
    const int count = gCandidates.Count();
    if (count == 0) return false;
    const int i = static_cast<int>(GameRandomRange(static_cast<std::uint32_t>(count)));
    const int index = gCandidates.Nth(i);
    x = index % MazeSize + 1;
    y = index / MazeSize + 1;
    return true;
}

} // namespace

void InitMazeCells() {
    for (int x = 0; x < MazeSize + 2; ++x) {
        for (int y = 0; y < MazeSize + 2; ++y) {
            const bool ring = x == 0 || y == 0 || x == MazeSize + 1 || y == MazeSize + 1;
            MazeCells[x][y] = TMazeCell{skWall, skWall, skWall, skWall, false, ring, false};
        }
    }
    gCandidates.Reset();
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
    const std::uint32_t r = GameRandomRange(100);
    if (r < 90) return skOpen;
    if (r < 97) return skGap;
    return skDoor;
}

void CarvePassage(int x, int y, TCarveDir d) {
    const TSideKind k = PickSideKind();
    const TNeighbour n = Offset(d);
    SideOf(MazeCells[x][y], d) = k;
    SideOf(MazeCells[x + n.dx][y + n.dy], Facing(d)) = k;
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
    return gTrackCandidates ? HuntIncremental(x, y) : HuntDirect(x, y);
}

void CarveMaze(THuntMethod method) {
    gTrackCandidates = method == THuntMethod::Incremental;
    int x = 0;
    int y = 0;
    PickStartCell(x, y);
    CarveWalk(x, y);
    while (HuntNextStart(x, y))
        CarveWalk(x, y);
    gTrackCandidates = true;
}

void GenerateMaze(THuntMethod method) {
    InitMazeCells();
    PlaceRooms();
    CarveMaze(method);
}

} // namespace trels
