/*
 * Keeps one bit per map position in mapped memory, together with the span of rows that may hold
 * set bits. MarkRect and Apply widen that span; clearing, comparing, counting and packing walk
 * only rows inside it, so their cost follows what has been seen, not the size of the map. Pack and
 * Unpack carry a whole state, ChangesFrom and Apply the difference between two.
 */
#include "game/explored.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace trels {

namespace {

constexpr std::size_t kWordBytes = sizeof(std::uint64_t);

std::uint64_t* FreshWords(std::size_t count) {
    void* memory = mmap(nullptr, count * kWordBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, not as null.
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return static_cast<std::uint64_t*>(memory);
}

} // namespace

TExploredBits::TExploredBits() : FWords(FreshWords(WordCount)) {}

TExploredBits::TExploredBits(const TExploredBits& other) : TExploredBits() {
    *this = other;
}

TExploredBits& TExploredBits::operator=(const TExploredBits& other) {
    if (this == &other) return *this;
    // Must run while the old span still stands: it zeroes rows marked here that the copy below may
    // not cover.
    Clear();
    // Rows outside the marked ones are clear in both.
    if (other.FMarkedFirst < other.FMarkedEnd) {
        const std::size_t first = Index(0, other.FMarkedFirst);
        std::memcpy(FWords + first, other.FWords + first,
                    (Index(0, other.FMarkedEnd) - first) * kWordBytes);
    }
    FMarkedFirst = other.FMarkedFirst;
    FMarkedEnd = other.FMarkedEnd;
    return *this;
}

TExploredBits::~TExploredBits() {
    munmap(FWords, WordCount * kWordBytes);
}

bool TExploredBits::operator==(const TExploredBits& other) const {
    // Only rows marked in either can differ.
    const int first = std::min(FMarkedFirst, other.FMarkedFirst);
    // Spans 2 to 5 and 4 to 9 compare rows 2 to 8; a row outside one object's span still reads as
    // zeros there.
    const int end = std::max(FMarkedEnd, other.FMarkedEnd);
    if (first >= end) return true;
    return std::equal(FWords + Index(0, first), FWords + Index(0, end),
                      other.FWords + Index(0, first));
}

void TExploredBits::MarkRect(int x, int y, int width, int height) {
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + width, MapSize); // one past the last column
    const int y0 = std::max(y, 0);
    const int y1 = std::min(y + height, MapSize);
    if (x0 >= x1 || y0 >= y1) return;
    // An empty span is replaced, not widened: taking the minimum with its 0 would pull in every
    // row from the top of the map.
    if (FMarkedFirst >= FMarkedEnd) {
        FMarkedFirst = y0;
        FMarkedEnd = y1;
    } else {
        FMarkedFirst = std::min(FMarkedFirst, y0);
        FMarkedEnd = std::max(FMarkedEnd, y1);
    }
    // The same words in every row: the first and last partly, those between whole.
    const int first = x0 / 64;
    const int last = (x1 - 1) / 64;
    const std::uint64_t all = ~std::uint64_t{0};
    // Columns 70 to 74 fall in word 1: head keeps bits 6 and up, tail bits 10 and down, and their
    // overlap is bits 6 to 10.
    const std::uint64_t head = all << (x0 % 64);
    const std::uint64_t tail = all >> (63 - (x1 - 1) % 64);
    for (int row = y0; row < y1; ++row) {
        std::uint64_t* words = &FWords[Index(0, row)];
        if (first == last) {
            words[first] |= head & tail;
            continue;
        }
        words[first] |= head;
        for (int w = first + 1; w < last; ++w)
            words[w] = all;
        words[last] |= tail;
    }
}

void TExploredBits::Clear() {
    if (FMarkedFirst < FMarkedEnd)
        std::fill(FWords + Index(0, FMarkedFirst), FWords + Index(0, FMarkedEnd), 0);
    FMarkedFirst = FMarkedEnd = 0;
}

// The marked rows, then each run of equal words as its length and its word.
std::vector<std::uint64_t> TExploredBits::Pack() const {
    std::vector<std::uint64_t> packed{static_cast<std::uint64_t>(FMarkedFirst),
                                      static_cast<std::uint64_t>(FMarkedEnd)};
    const std::size_t end = Index(0, FMarkedEnd);
    for (std::size_t i = Index(0, FMarkedFirst); i < end;) {
        // A run may cross row ends. Words 0, 0, 7 pack as 2, 0, 1, 7.
        std::size_t run = i + 1;
        while (run < end && FWords[run] == FWords[i])
            ++run;
        packed.push_back(run - i);
        packed.push_back(FWords[i]);
        i = run;
    }
    return packed;
}

void TExploredBits::Unpack(const std::vector<std::uint64_t>& packed) {
    // Clear goes by the old span, so it comes before the packed span replaces it.
    Clear();
    if (packed.size() < 2) return;
    FMarkedFirst = static_cast<int>(packed[0]);
    FMarkedEnd = static_cast<int>(packed[1]);
    std::size_t at = Index(0, FMarkedFirst);
    for (std::size_t i = 2; i + 1 < packed.size(); i += 2) {
        std::fill_n(FWords + at, packed[i], packed[i + 1]);
        at += packed[i];
    }
}

TExploredBits::TChanges TExploredBits::ChangesFrom(const TExploredBits& before) const {
    TChanges changes;
    const int first = std::min(FMarkedFirst, before.FMarkedFirst);
    const int end = std::max(FMarkedEnd, before.FMarkedEnd);
    if (first >= end) return changes;
    // A word set in before but zero here is listed too, with the value 0.
    for (std::size_t i = Index(0, first); i < Index(0, end); ++i)
        if (FWords[i] != before.FWords[i])
            changes.emplace_back(static_cast<std::uint32_t>(i), FWords[i]);
    return changes;
}

void TExploredBits::Apply(const TChanges& changes) {
    for (const auto& [index, word] : changes) {
        // Stored over the old word, not merged into it, so a change can also clear bits. The span
        // still only grows, and may come to include rows with no bit.
        FWords[index] = word;
        const int row = static_cast<int>(index / WordsPerRow);
        if (FMarkedFirst >= FMarkedEnd) {
            FMarkedFirst = row;
            FMarkedEnd = row + 1;
        } else {
            FMarkedFirst = std::min(FMarkedFirst, row);
            FMarkedEnd = std::max(FMarkedEnd, row + 1);
        }
    }
}

int TExploredBits::Count() const {
    // Only the marked rows can hold a bit: a fresh game counts a few rows,
    // not the whole map.
    int n = 0;
    const std::size_t end = Index(0, FMarkedEnd);
    for (std::size_t i = Index(0, FMarkedFirst); i < end; ++i)
        n += std::popcount(FWords[i]);
    return n;
}

TExploredBox TExploredBits::Box() const {
    // Starts inside out, so that the first word with a bit sets every side.
    TExploredBox box{MapSize, MapSize, 0, 0};
    for (int y = FMarkedFirst; y < FMarkedEnd; ++y) {
        const std::uint64_t* row = Row(y);
        for (int w = 0; w < WordsPerRow; ++w) {
            if (row[w] == 0) continue;
            // Bits 6 to 10 of word 1 give left 64 + 6 = 70 and right 128 - 53 = 75, one past
            // column 74.
            box.left = std::min(box.left, w * 64 + std::countr_zero(row[w]));
            box.right = std::max(box.right, w * 64 + 64 - std::countl_zero(row[w]));
            box.top = std::min(box.top, y);
            // Rows are visited in rising order, so the latest one with a bit is the lowest so far.
            box.bottom = y + 1;
        }
    }
    return box.right > box.left ? box : TExploredBox{};
}

} // namespace trels
