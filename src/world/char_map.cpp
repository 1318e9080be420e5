#include "world/char_map.h"

#include <cstring>

#include "world/host.h"
#include "world/world_state.h"

namespace trels {

void SetMapChar(TWorldState& w, int x, int y, std::uint32_t c) {
    TMapCode& at = w.CharMap[x][y];
    if (w.bMapSumKept) w.MapSum += MapSumTerm(x, y, c) - MapSumTerm(x, y, at);
    at = static_cast<TMapCode>(c);
    if (x < w.MapChangedFrom) w.MapChangedFrom = x;
    MapView* view = w.View;
    if (!view) return;
    const int vx = x - view->ViewXStart();
    if (vx < 0 || vx >= view->ViewWidth()) return;
    const int vy = y - view->ViewYStart();
    if (vy < 0 || vy >= view->ViewHeight()) return;
    view->DrawChar(vx, vy, c);
}

std::uint64_t MapSumOf(const TCharMap& map) {
    std::uint64_t sum = 0;
    for (int x = 0; x < MapSize; ++x)
        for (int y = 0; y < MapSize; ++y)
            if (map[x][y] != 0) sum += MapSumTerm(x, y, map[x][y]);
    return sum;
}

void ClearCharMap(TCharMap& map) {
    std::memset(map, 0, sizeof(map));
}

} // namespace trels
