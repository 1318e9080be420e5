/*
 * Moves the maze view towards its target: Recentre sets only the target, Ease closes the gap.
 */
#include "game/view_model.h"

#include "world/host.h"

namespace trels {

namespace {
// The upper half of the distance: a gap of 5 closes in steps of 3, 1 and 1.
int HalfStep(int d) {
    if (d > 0) return (d + 1) / 2;
    if (d < 0) return -((-d + 1) / 2);
    return 0;
}
} // namespace

void TViewModel::Recentre(bool bInX, bool bInY, int x, int y) {
    if (bInX) FTargetViewXStart = RecentredViewStart(x, FViewWidth);
    if (bInY) FTargetViewYStart = RecentredViewStart(y, FViewHeight);
}

bool TViewModel::Ease() {
    if (FViewXStart == FTargetViewXStart && FViewYStart == FTargetViewYStart) return false;
    FViewXStart += HalfStep(FTargetViewXStart - FViewXStart);
    FViewYStart += HalfStep(FTargetViewYStart - FViewYStart);
    return true;
}

} // namespace trels
