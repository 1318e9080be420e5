#include "shell/view_scale.h"

#include <algorithm>
#include <cmath>

namespace trels {

int EffectiveGlyphScale(double devicePixelRatio, int zoom) {
    const double wanted = devicePixelRatio * zoom;
    const double below = std::floor(wanted);
    // Compared as squares: wanted / n against (n + 1) / wanted. The point
    // of change is irrational, so no desktop scale sits on it.
    const bool bUp = wanted * wanted >= below * (below + 1);
    return std::max(1, static_cast<int>(bUp ? below + 1 : below));
}

} // namespace trels
