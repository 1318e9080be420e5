#pragma once
// Where the maze view stands on the map and where it is heading. The view
// follows the player in half steps, one a tick, so a replay that is told the
// view's sizes knows where it stood at every tick without a window.
#include "world/char_map.h"

namespace trels {

struct TViewModel {
    int FViewXStart = 0; // map column at the view's left edge
    int FViewYStart = 0; // map row at the view's top edge
    int FViewWidth = 0;  // in positions, 0..MapSize
    int FViewHeight = 0;
    int FTargetViewXStart = 0;
    int FTargetViewYStart = 0;

    // Aims the view so that (x, y) lies in its middle on the axes asked for,
    // kept inside the map; the view itself does not move.
    void Recentre(bool bInX, bool bInY, int x, int y);
    // Half the way to the target, rounded away from zero so that every step
    // moves at least one position. False when the view already stood there.
    bool Ease();

    bool operator==(const TViewModel&) const = default;
};

} // namespace trels
