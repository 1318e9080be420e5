#include "world/char_map.h"

#include <cstring>

#include "world/host.h"
#include "world/world_state.h"

namespace trels {

void SetMapChar(TWorldState& w, int x, int y, std::uint32_t c) {
    w.CharMap[x][y] = static_cast<TMapCode>(c);
    if (x < w.MapChangedFrom) w.MapChangedFrom = x;
    MapView* view = w.View;
    if (!view) return;
    const int vx = x - view->ViewXStart();
    if (vx < 0 || vx >= view->ViewWidth()) return;
    const int vy = y - view->ViewYStart();
    if (vy < 0 || vy >= view->ViewHeight()) return;
    view->DrawChar(vx, vy, c);
}

void ClearCharMap(TCharMap& map) {
    std::memset(map, 0, sizeof(map));
}

} // namespace trels
