/*
 * Holds the window's attached parts as plain pointers that it never deletes, so whoever attaches
 * one must detach it before destroying it.
 */
#include "world/host.h"

#include "world/char_map.h"

namespace trels {
namespace {
MapView* gView = nullptr;
GameOptions* gOptions = nullptr;
MagicGauge* gGauge = nullptr;
} // namespace

int RecentredViewStart(int pos, int viewSize) {
    int t = pos - viewSize / 2;
    if (t < 0) t = 0;
    // With pos 1110 and viewSize 80, 1070 is cut to 1040. Applied last, this bound wins for a view
    // larger than the map: 1200 gives -80.
    if (t > MapSize - viewSize) t = MapSize - viewSize;
    return t;
}

void AttachMapView(MapView* view) {
    gView = view;
}
void AttachGameOptions(GameOptions* options) {
    gOptions = options;
}
void AttachMagicGauge(MagicGauge* gauge) {
    gGauge = gauge;
}

MapView* AttachedMapView() {
    return gView;
}
bool OptionMazeRooms() {
    return gOptions ? gOptions->MazeRooms() : true;
}
bool OptionGhostMode() {
    return gOptions ? gOptions->GhostMode() : false;
}
void ShowMagicOnGauge(int value) {
    if (gGauge) gGauge->ShowMagic(value);
}

} // namespace trels
