#include "world/maze_carver.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "random/mt19937.h"
#include "world/world_state.h"

namespace trels {

namespace {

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
// must be more than k.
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
// carving goes so that the hunt need not rescan the maze after every walk.
// One bit per cell in scan order (row by row), with a count for each group of
// 16 words, gives the count and the i-th candidate in that order cheaply.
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
    // Adds index + step when bit 0 of bAdd is set, without a branch: the
    // walk's neighbours are open or not at random, and a mispredicted branch
    // costs more than the update.
    void AddStepIf(int index, int step, unsigned bAdd) {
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

bool HuntIncremental(THuntCandidates& candidates, TGameRandom& random, int& x, int& y) {
    const int count = candidates.Count();
    if (count == 0) return false;
    const int i = static_cast<int>(GameRandomRange(random, static_cast<std::uint32_t>(count)));
    const int index = candidates.Nth(i);
    x = index % MazeSize + 1;
    y = index / MazeSize + 1;
    return true;
}

// The carving as the game runs it: the same steps and draws as CarveWalk and
// HuntNextStart, with the hunt's candidates kept as it goes (THuntCandidates)
// instead of a scan of every cell after each walk, and the walk in one loop
// whose state stays in registers (30 % of a level build, bench/README.md). A
// cell is one position in MazeCells ([x][y], 162 a column) and one index in
// scan order for the hunt.
constexpr int kCarveStride = MazeSize + 2;

// One step in a direction: where the neighbour lies in MazeCells, where in
// scan order, and which byte of each cell holds the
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
    explicit TFastCarver(TWorldState& w)
        : world_(w), random_(w.GameRandom), cells_(&w.MazeCells[0][0]),
          cellBytes_(reinterpret_cast<std::uint8_t*>(&w.MazeCells[0][0])) {}

    void Run() {
        candidates_.Reset();
        int x = 0;
        int y = 0;
        PickStartCell(world_, x, y);
        do
            Walk(x, y);
        while (HuntIncremental(candidates_, random_, x, y));
    }

  private:
    static constexpr int kStride = MazeSize + 2;

    TWorldState& world_;
    TGameRandom& random_;
    TMazeCell* const cells_;
    std::uint8_t* const cellBytes_;
    THuntCandidates candidates_;

    // A mask (bit i for kListOrder[i]) of the neighbours that are not blocked
    // and are (visited) or are not (!visited) visited.
    unsigned Mask(int at, bool visited) const {
        constexpr int kStep[4] = {-kStride, kStride, -1, 1}; // west, east, north, south
        unsigned mask = 0;
        for (int i = 0; i < 4; ++i) {
            const TMazeCell& cell = cells_[at + kStep[i]];
            mask |= static_cast<unsigned>(!cell.bBlocked && cell.bVisited == visited) << i;
        }
        return mask;
    }

    // PickDirection over the list of a mask: no draw for an empty list.
    const TMove* Pick(unsigned mask) {
        const TMoveList& list = kMoves[mask];
        if (list.count == 0) return nullptr;
        return &list.move[GameRandomRange(random_, static_cast<std::uint32_t>(list.count))];
    }

    // MarkVisited, given the mask of the cell's open neighbours.
    void Visit(int at, int index, unsigned openMask) {
        constexpr int kIndexStep[4] = {-1, 1, -MazeSize, MazeSize};
        if (cells_[at].bVisited) return;
        cells_[at].bVisited = true;
        candidates_.Remove(index);
        for (int i = 0; i < 4; ++i)
            candidates_.AddStepIf(index, kIndexStep[i], openMask >> i);
    }

    // CarvePassage without the visit: the side kind, stored on both sides.
    void Open(int at, const TMove& move) {
        const TSideKind k = PickSideKind(world_);
        cellBytes_[at * sizeof(TMazeCell) + move.towards] = k;
        cellBytes_[(at + move.step) * sizeof(TMazeCell) + move.back] = k;
    }

    void Walk(int x, int y) {
        int at = x * kStride + y;
        int index = CellIndex(x, y);
        // Join the start to what is carved already.
        if (const TMove* move = Pick(Mask(at, true))) Open(at, *move);
        Visit(at, index, Mask(at, false));
        // Walk until a dead end.
        for (;;) {
            const unsigned open = Mask(at, false);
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
        if (const TMove* move = Pick(Mask(at, true))) Open(at, *move);
    }
};

} // namespace

void CarveQuickly(TWorldState& w) {
    TFastCarver(w).Run();
}

} // namespace trels
