#pragma once
// What the player has seen of the map: one bit per position, set for every
// position that has been inside the maze view during the game.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "world/char_map.h"

namespace trels {

// A box of positions, from its first column and row to one past its last;
// empty when nothing is in it.
struct TExploredBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TExploredBox&) const = default;
};

class TExploredBits {
  public:
    // The bits come as fresh pages from the system, all clear: a row costs
    // memory only once something in it is marked.
    TExploredBits();
    TExploredBits(const TExploredBits& other);
    TExploredBits& operator=(const TExploredBits& other);
    ~TExploredBits();

    // A row of the map in 64-bit words, position x at bit x % 64 of word x / 64.
    static constexpr int WordsPerRow = (MapSize + 63) / 64;

    // Clears only the rows that were marked: a game that has seen little
    // costs little, and a fresh one's rows are never touched.
    void Clear();
    // Marks the rectangle of width x height positions from (x, y); the parts
    // outside the map are left out.
    void MarkRect(int x, int y, int width, int height);
    bool Explored(int x, int y) const { return (FWords[Index(x, y)] >> (x % 64) & 1u) != 0; }
    // Row y's words, for drawing a whole map line at a time.
    const std::uint64_t* Row(int y) const { return &FWords[Index(0, y)]; }
    int Count() const;
    // The smallest box that holds every explored position.
    TExploredBox Box() const;

    bool operator==(const TExploredBits& other) const;

    // The bits in a few words: what a player sees comes in long runs of
    // rows alike, so a map mostly seen or mostly not packs into kilobytes.
    // Unpack takes back exactly what Pack gave.
    std::vector<std::uint64_t> Pack() const;
    void Unpack(const std::vector<std::uint64_t>& packed);

    // The words that differ from before's, each with its place, in order;
    // applied to before they make these bits. Bits seen later than before
    // are few, so this is small between snapshots close in time.
    using TChanges = std::vector<std::pair<std::uint32_t, std::uint64_t>>;
    TChanges ChangesFrom(const TExploredBits& before) const;
    void Apply(const TChanges& changes);

  private:
    static constexpr std::size_t Index(int x, int y) {
        return static_cast<std::size_t>(y) * WordsPerRow + static_cast<std::size_t>(x) / 64;
    }
    static constexpr std::size_t WordCount = static_cast<std::size_t>(WordsPerRow) * MapSize;
    std::uint64_t* FWords;
    // Rows outside [FMarkedFirst, FMarkedEnd) hold no bit.
    int FMarkedFirst = 0;
    int FMarkedEnd = 0;
};

} // namespace trels
