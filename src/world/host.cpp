/*
 * Centres a view along one axis: pos 1110, size 40 gives 1080, not 1090.
 */
#include "world/host.h"

#include "world/char_map.h"

namespace trels {
int RecentredViewStart(int pos, int viewSize) {
    int t = pos - viewSize / 2;
    if (t < 0) t = 0;
    if (t > MapSize - viewSize) t = MapSize - viewSize;
    return t;
}

} // namespace trels
