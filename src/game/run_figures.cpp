#include "game/run_figures.h"

#include <algorithm>

namespace trels {

void TRunTally::Taken(int x, int y, std::uint32_t code, std::uint32_t left) {
    // A potion with units left in it is still where it was.
    if (Low8(left) != glyph::Floor) return;
    const auto at = static_cast<std::uint32_t>(x) * MapSize + static_cast<std::uint32_t>(y);
    if (const auto own = std::find(dropped.begin(), dropped.end(), at); own != dropped.end()) {
        *own = dropped.back();
        dropped.pop_back();
        return;
    }
    if (IsTreasureGlyph(code))
        ++treasures;
    else if (IsMagicGlyph(code))
        ++potions;
}

void TRunTally::Dropped(int x, int y) {
    dropped.push_back(static_cast<std::uint32_t>(x) * MapSize + static_cast<std::uint32_t>(y));
}

std::uint32_t ExploredPerTenThousand(const TRunFigures& f) {
    return static_cast<std::uint32_t>(std::uint64_t{f.explored} * 10000 /
                                      TRunFigures::MapPositions);
}

} // namespace trels
