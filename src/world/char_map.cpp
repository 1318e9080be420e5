#include "world/char_map.h"

#include <cstring>

#include "world/host.h"
#include "world/page_memory.h"

namespace trels {

namespace {
TCharMap& MakeCharMap() {
    // Drawing the map is the first thing every level build does, and at
    // start-up that first touch of fresh pages is most of the build's time;
    // huge pages, asked for in one call, make it a handful of faults.
    if (void* memory = AllocatePageMemory(sizeof(TCharMap))) {
        PopulateForWriting(memory, sizeof(TCharMap));
        return *static_cast<TCharMap*>(memory);
    }
    static TCharMap fallback;
    return fallback;
}
} // namespace

TCharMap& CharMap = MakeCharMap();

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
