#include "world/maze.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "random/mt19937.h"
#include "world/page_memory.h"
#include "world/rooms.h"

namespace trels {

TMazeCell MazeCells[MazeSize + 2][MazeSize + 2];

namespace {

constexpr int kInnerCells = MazeSize * MazeSize;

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

// The listing order of the neighbour lists; PickDirection indexes into it.
constexpr TCarveDir kListOrder[4] = {cdWest, cdEast, cdNorth, cdSouth};

constexpr int CellIndex(int x, int y) {
    return (y - 1) * MazeSize + (x - 1);
}

// The position of the j-th set bit (from 0) of every byte.
constexpr auto kSelectInByte = [] {
    std::array<std::array<std::uint8_t, 8>, 256> select{};
    for (int b = 0; b < 256; ++b) {
        int j = 0;
        for (int i = 0; i < 8; ++i)
            if (b & (1 << i)) select[b][j++] = static_cast<std::uint8_t>(i);
    }
    return select;
}();

// The index of the k-th set bit (from 0) of the words from `words` on; there
// must be more than k. The baseline x86-64 has no popcount instruction and the
// library call costs more than the rest of the loop, so the loop is built
// twice and the loader picks the version that the processor can run.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
int NthSetBit(const std::uint64_t* words, int k) {
    int w = 0;
    for (;; ++w) {
        const int inWord = std::popcount(words[w]);
        if (k < inWord) break;
        k -= inWord;
    }
    // Within the word: count the bits of each byte, sum them from the
    // lowest byte up, take the byte where the sum passes k, then a table.
    const std::uint64_t word = words[w];
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    std::uint64_t bytes = word - ((word >> 1) & 0x5555555555555555u);
    bytes = (bytes & 0x3333333333333333u) + ((bytes >> 2) & 0x3333333333333333u);
    bytes = (bytes + (bytes >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    const std::uint64_t upTo = bytes * kOnes; // byte i: the bits of bytes 0..i
    // The top bit of each byte whose running sum is past k (no byte borrows:
    // the sums and k + 1 are at most 64); the bytes before it are the rest.
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    const std::uint64_t past = ((upTo | kTops) - kOnes * static_cast<std::uint64_t>(k + 1)) & kTops;
    const int byte = 8 - std::popcount(past);
    const int before = byte == 0 ? 0 : static_cast<int>((upTo >> (8 * byte - 8)) & 0xFF);
    return w * 64 + byte * 8 + kSelectInByte[(word >> (8 * byte)) & 0xFF][k - before];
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
    }
    // Summed when asked (once a walk) rather than kept on every update,
    // which would chain every step of the walk through one counter.
    int Count() const {
        int count = 0;
        for (int group : groupCounts_)
            count += group;
        return count;
    }
    void Add(int index) { AddIf(index, true); }
    // Add when bAdd holds, without a branch: the walk's neighbours are open
    // or not at random, and a mispredicted branch costs more than the update.
    // index need only be a valid cell index.
    void AddIf(int index, bool bAdd) {
        const std::uint64_t bit = std::uint64_t{bAdd} << (index & 63);
        std::uint64_t& word = bits_[index >> 6];
        const int added = (word & bit) == 0 && bAdd;
        word |= bit;
        groupCounts_[index >> kGroupShift] += added;
    }
    // AddIf(index + step, bit 0 of bAdd) for the walk. The compiler sees
    // only an opaque number, so it cannot turn the choice back into
    // branches, as it does with AddIf when it knows the flag is a bool.
    void AddStepIf(int index, int step, unsigned bAdd) {
#if defined(__GNUC__)
        asm("" : "+r"(bAdd));
#endif
        const unsigned open = bAdd & 1;
        const int at = index + (step & -static_cast<int>(open));
        const std::uint64_t bit = std::uint64_t{open} << (at & 63);
        std::uint64_t& word = bits_[at >> 6];
        const int added = static_cast<int>((word & bit) == 0) & static_cast<int>(open);
        word |= bit;
        groupCounts_[at >> kGroupShift] += added;
    }
    void Remove(int index) {
        const std::uint64_t bit = std::uint64_t{1} << (index & 63);
        std::uint64_t& word = bits_[index >> 6];
        if (!(word & bit)) return;
        word &= ~bit;
        --groupCounts_[index >> kGroupShift];
    }
    // The index of the k-th candidate (from 0) in scan order; k < Count().
    int Nth(int k) const {
        int group = 0;
        while (k >= groupCounts_[group])
            k -= groupCounts_[group++];
        return NthSetBit(bits_ + group * kWordsPerGroup, k) + group * kWordsPerGroup * 64;
    }

  private:
    static constexpr int kWords = (kInnerCells + 63) / 64;
    static constexpr int kWordsPerGroup = 16;
    static constexpr int kGroupShift = 10; // 16 words of 64 cells
    static constexpr int kGroups = (kWords + kWordsPerGroup - 1) / kWordsPerGroup;
    std::uint64_t bits_[kGroups * kWordsPerGroup];
    int groupCounts_[kGroups];
};

THuntCandidates gCandidates;
bool gTrackCandidates = true;

// The buffer of the direct scan: every candidate in scan order.
std::array<std::uint16_t, kInnerCells> gScanBuffer;

// While CarveMaze runs, the two flags that carving reads most are mirrored
// here, a byte a cell: 26 KB stay in the first-level cache where the 7-byte
// cells do not, and the walk reads four neighbours at every step. Whoever
// calls the steps on their own (tests) gets the cells themselves.
enum : std::uint8_t { kFlagVisited = 1, kFlagBlocked = 2 };
std::uint8_t gFlags[MazeSize + 2][MazeSize + 2];
bool gFlagsMirrored = false;

void MirrorFlags() {
    for (int x = 0; x < MazeSize + 2; ++x)
        for (int y = 0; y < MazeSize + 2; ++y)
            gFlags[x][y] = static_cast<std::uint8_t>((MazeCells[x][y].bVisited ? kFlagVisited : 0) |
                                                     (MazeCells[x][y].bBlocked ? kFlagBlocked : 0));
    gFlagsMirrored = true;
}

std::uint8_t Flags(int x, int y) {
    if (gFlagsMirrored) return gFlags[x][y];
    const TMazeCell& cell = MazeCells[x][y];
    return static_cast<std::uint8_t>((cell.bVisited ? kFlagVisited : 0) |
                                     (cell.bBlocked ? kFlagBlocked : 0));
}

bool Open(int x, int y) {
    return Flags(x, y) == 0;
}

void MarkVisited(int x, int y) {
    TMazeCell& cell = MazeCells[x][y];
    if (cell.bVisited) return;
    cell.bVisited = true;
    gFlags[x][y] |= kFlagVisited;
    if (!gTrackCandidates) return;
    const int index = CellIndex(x, y);
    gCandidates.Remove(index);
    for (TCarveDir d : kListOrder) {
        const TNeighbour n = Offset(d);
        const bool bOpen = Open(x + n.dx, y + n.dy);
        // A neighbour in the border ring is never open; its index may lie
        // outside the maze, so stand in the cell's own.
        gCandidates.AddIf(bOpen ? CellIndex(x + n.dx, y + n.dy) : index, bOpen);
    }
}

// The side of a cell that faces direction d, and the neighbour's side facing back.
constexpr TSideKind TMazeCell::*kSideTowards[5] = {
    &TMazeCell::SideE, &TMazeCell::SideN, &TMazeCell::SideS, &TMazeCell::SideW, &TMazeCell::SideE};
constexpr TSideKind TMazeCell::*kSideBack[5] = {
    &TMazeCell::SideW, &TMazeCell::SideS, &TMazeCell::SideN, &TMazeCell::SideE, &TMazeCell::SideW};

// Every list the four neighbours can make, by a mask of the ones that count
// (bit i for kListOrder[i]), so that building a list takes no branches.
constexpr std::array<TDirList, 16> kListsByMask = [] {
    std::array<TDirList, 16> lists{};
    for (int mask = 0; mask < 16; ++mask)
        for (int i = 0; i < 4; ++i)
            if (mask & (1 << i)) lists[mask].dir[lists[mask].count++] = kListOrder[i];
    return lists;
}();

TDirList Neighbours(int x, int y, bool visited) {
    unsigned mask = 0;
    for (int i = 0; i < 4; ++i) {
        const TNeighbour n = Offset(kListOrder[i]);
        const unsigned wanted = visited ? kFlagVisited : 0;
        mask |= static_cast<unsigned>(Flags(x + n.dx, y + n.dy) == wanted) << i;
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
    return gTrackCandidates ? HuntIncremental(x, y) : HuntDirect(x, y);
}

namespace {

// The carving of a whole maze with the incremental hunt, in one piece: the
// same steps and draws as CarveWalk and HuntNextStart, kept in one loop so
// that the walk's state stays in registers. A cell is one position in the
// flag mirror and in MazeCells (both [x][y], 162 a column) and one index in
// scan order for the hunt.
// Flag mirror and MazeCells positions are [x][y], 162 to a column.
constexpr int kCarveStride = MazeSize + 2;

// One step in a direction: where the neighbour lies in the flag mirror and
// MazeCells, where in scan order, and which byte of each cell holds the
// side between them.
struct TMove {
    std::int16_t step;
    std::int16_t indexStep;
    std::uint8_t towards;
    std::uint8_t back;
};
constexpr TMove MoveOf(TCarveDir d) {
    switch (d) {
    case cdNorth:
        return {-1, -MazeSize, offsetof(TMazeCell, SideN), offsetof(TMazeCell, SideS)};
    case cdSouth:
        return {1, MazeSize, offsetof(TMazeCell, SideS), offsetof(TMazeCell, SideN)};
    case cdWest:
        return {-kCarveStride, -1, offsetof(TMazeCell, SideW), offsetof(TMazeCell, SideE)};
    default:
        return {kCarveStride, 1, offsetof(TMazeCell, SideE), offsetof(TMazeCell, SideW)};
    }
}
// The r-th move of every neighbour list, by the list's mask: the draw
// goes straight to the step it picks.
struct TMoveList {
    int count = 0;
    TMove move[4] = {};
};
constexpr std::array<TMoveList, 16> kMoves = [] {
    std::array<TMoveList, 16> moves{};
    for (int mask = 0; mask < 16; ++mask) {
        moves[mask].count = kListsByMask[mask].count;
        for (int r = 0; r < kListsByMask[mask].count; ++r)
            moves[mask].move[r] = MoveOf(kListsByMask[mask].dir[r]);
    }
    return moves;
}();

class TFastCarver {
  public:
    void Run() {
        int x = 0;
        int y = 0;
        PickStartCell(x, y);
        do
            Walk(x, y);
        while (HuntIncremental(x, y));
    }

  private:
    static constexpr int kStride = MazeSize + 2;

    std::uint8_t* const flags_ = &gFlags[0][0];
    TMazeCell* const cells_ = &MazeCells[0][0];
    std::uint8_t* const cellBytes_ = reinterpret_cast<std::uint8_t*>(&MazeCells[0][0]);

    // A mask (bit i for kListOrder[i]) of the neighbours whose flags equal wanted.
    unsigned Mask(int at, std::uint8_t wanted) const {
        constexpr int kStep[4] = {-kStride, kStride, -1, 1}; // west, east, north, south
        unsigned mask = 0;
        for (int i = 0; i < 4; ++i)
            mask |= static_cast<unsigned>(flags_[at + kStep[i]] == wanted) << i;
        return mask;
    }

    // PickDirection over the list of a mask: no draw for an empty list.
    static const TMove* Pick(unsigned mask) {
        const TMoveList& list = kMoves[mask];
        if (list.count == 0) return nullptr;
        return &list.move[GameRandomRange(static_cast<std::uint32_t>(list.count))];
    }

    // MarkVisited, given the mask of the cell's open neighbours.
    void Visit(int at, int index, unsigned openMask) {
        constexpr int kIndexStep[4] = {-1, 1, -MazeSize, MazeSize};
        if (flags_[at] & kFlagVisited) return;
        flags_[at] |= kFlagVisited;
        cells_[at].bVisited = true;
        gCandidates.Remove(index);
        for (int i = 0; i < 4; ++i)
            gCandidates.AddStepIf(index, kIndexStep[i], openMask >> i);
    }

    // CarvePassage without the visit: the side kind, stored on both sides.
    void Open(int at, const TMove& move) {
        const TSideKind k = PickSideKind();
        cellBytes_[at * sizeof(TMazeCell) + move.towards] = k;
        cellBytes_[(at + move.step) * sizeof(TMazeCell) + move.back] = k;
    }

    void Walk(int x, int y) {
        int at = x * kStride + y;
        int index = CellIndex(x, y);
        // Join the start to what is carved already.
        if (const TMove* move = Pick(Mask(at, kFlagVisited))) Open(at, *move);
        Visit(at, index, Mask(at, 0));
        // Walk until a dead end.
        for (;;) {
            const unsigned open = Mask(at, 0);
            const TMove* move = Pick(open);
            if (!move) {
                Visit(at, index, 0);
                break;
            }
            Open(at, *move);
            Visit(at, index, open);
            at += move->step;
            index += move->indexStep;
        }
        // A second opening at the dead end gives the maze its loops.
        if (const TMove* move = Pick(Mask(at, kFlagVisited))) Open(at, *move);
    }
};

} // namespace

void CarveMaze(THuntMethod method) {
    gTrackCandidates = method == THuntMethod::Incremental;
    MirrorFlags();
    if (gTrackCandidates) {
        TFastCarver().Run();
    } else {
        int x = 0;
        int y = 0;
        PickStartCell(x, y);
        CarveWalk(x, y);
        while (HuntNextStart(x, y))
            CarveWalk(x, y);
    }
    gTrackCandidates = true;
    gFlagsMirrored = false;
}

void GenerateMaze(THuntMethod method) {
    InitMazeCells();
    PlaceRooms();
    CarveMaze(method);
}

} // namespace trels
