#include "game/run_figures.h"

#include <algorithm>

namespace trels {

void TRunTally::Taken(int x, int y, std::uint32_t code, std::uint32_t left) {
    // A potion with units left in it is still where it was.
    if (Low8(left) != glyph::Floor) return;
    const auto at = static_cast<std::uint32_t>(x) * MapSize + static_cast<std::uint32_t>(y);
    if (const auto own = std::lower_bound(dropped.begin(), dropped.end(), at);
        own != dropped.end() && *own == at) {
        dropped.erase(own);
        return;
    }
    if (IsTreasureGlyph(code))
        ++treasures;
    else if (IsMagicGlyph(code))
        ++potions;
}

void TRunTally::Dropped(int x, int y) {
    // Only onto the floor, so never where something put down already lies.
    const auto at = static_cast<std::uint32_t>(x) * MapSize + static_cast<std::uint32_t>(y);
    dropped.insert(std::lower_bound(dropped.begin(), dropped.end(), at), at);
}

std::uint32_t ExploredPerTenThousand(const TRunFigures& f) {
    return static_cast<std::uint32_t>(std::uint64_t{f.explored} * 10000 /
                                      TRunFigures::MapPositions);
}

} // namespace trels
