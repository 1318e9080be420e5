#include "world/char_map.h"

#include <cstring>

#include "world/host.h"

namespace trels {

TMapCode CharMap[MapSize][MapSize];

void SetMapChar(int x, int y, std::uint32_t c) {
    CharMap[x][y] = static_cast<TMapCode>(c);
    MapView* view = AttachedMapView();
    if (!view) return;
    const int vx = x - view->ViewXStart();
    if (vx < 0 || vx >= view->ViewWidth()) return;
    const int vy = y - view->ViewYStart();
    if (vy < 0 || vy >= view->ViewHeight()) return;
    view->DrawChar(vx, vy, c);
}

void ClearCharMap() {
    std::memset(CharMap, 0, sizeof(CharMap));
}

} // namespace trels
