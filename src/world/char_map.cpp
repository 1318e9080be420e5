/*
 * Writes glyph codes into the map and keeps what depends on them in step: the running sum, the
 * lowest changed column and the visible view. SetMapChar adjusts the sum by one cell's difference,
 * and MapSumOf works out the same value from the whole map. Both use one table of numbers built at
 * compile time.
 */
#include "world/char_map.h"

#include <cstring>

#include "world/host.h"
#include "world/world_state.h"

namespace trels {

namespace {

// The numbers of the map's sum: for code c, column x and row y, the mix of
// c, 256 + x and 256 + 1120 + y; code 0 has 0, so that floor adds nothing.
constexpr std::uint64_t SumMix(std::uint64_t i) {
    std::uint64_t z = i + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct TSumNumbers {
    std::uint64_t code[256] = {};
    std::uint64_t column[MapSize] = {};
    std::uint64_t row[MapSize] = {};
    constexpr TSumNumbers() {
        for (std::uint64_t c = 1; c < 256; ++c)
            code[c] = SumMix(c);
        // Columns mix 256 to 1375 and rows 1376 to 2495, so no input is used twice.
        for (std::uint64_t i = 0; i < MapSize; ++i) {
            column[i] = SumMix(256 + i);
            row[i] = SumMix(256 + MapSize + i);
        }
    }
};

constexpr TSumNumbers kSum;

} // namespace

std::uint64_t MapSumTerm(int x, int y, std::uint32_t c) {
    return kSum.code[Low8(c)] * kSum.column[x] * kSum.row[y];
}

void SetMapChar(TWorldState& w, int x, int y, std::uint32_t c) {
    TMapCode& at = w.CharMap[x][y];
    if (w.bMapSumKept)
        w.MapSum += (kSum.code[Low8(c)] - kSum.code[at]) * kSum.column[x] * kSum.row[y];
    // Stored only after the sum is adjusted, since that needs the old code still in at.
    at = static_cast<TMapCode>(c);
    if (x < w.MapChangedFrom) w.MapChangedFrom = x;
    MapView* view = w.View;
    if (!view) return;
    const int vx = x - view->ViewXStart();
    if (vx < 0 || vx >= view->ViewWidth()) return;
    const int vy = y - view->ViewYStart();
    if (vy < 0 || vy >= view->ViewHeight()) return;
    // The view gets c whole, while the map keeps its low 8 bits.
    view->DrawChar(vx, vy, c);
}

std::uint64_t MapSumOf(const TCharMap& map) {
    std::uint64_t sum = 0;
    for (int x = 0; x < MapSize; ++x) {
        std::uint64_t column = 0;
        for (int y = 0; y < MapSize; ++y)
            column += kSum.code[map[x][y]] * kSum.row[y];
        sum += column * kSum.column[x];
    }
    return sum;
}

void ClearCharMap(TCharMap& map) {
    // map is a reference to the array, so sizeof covers all 1120 x 1120 bytes.
    std::memset(map, 0, sizeof(map));
}

} // namespace trels
