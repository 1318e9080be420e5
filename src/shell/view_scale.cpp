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

namespace {

// Fractional scales come in 120ths on Wayland and as a quotient of dots per
// inch on X11; a product this close to a whole number is one.
constexpr double Fuzz = 1e-6;

bool Whole(double value) {
    return std::abs(value - std::round(value)) < Fuzz;
}

// Qt's rounding of a size in window units to device pixels (qRound).
int DevicePixels(double devicePixelRatio, int units) {
    return static_cast<int>(std::floor(units * devicePixelRatio + 0.5));
}

} // namespace

int SizeStepUnits(double devicePixelRatio, int devicePixels) {
    const double exact = devicePixels / devicePixelRatio;
    int best = std::max(1, static_cast<int>(std::floor(exact)));
    for (const int units : {best + 1, best - 1}) {
        if (units < 1) continue;
        const auto miss = [&](int u) {
            return std::abs(DevicePixels(devicePixelRatio, u) - devicePixels);
        };
        if (miss(units) < miss(best) ||
            (miss(units) == miss(best) && std::abs(units - exact) < std::abs(best - exact)))
            best = units;
    }
    return best;
}

int UnitsHolding(double devicePixelRatio, int devicePixels) {
    return static_cast<int>(std::ceil(devicePixels / devicePixelRatio - Fuzz));
}

int SizeSlackUnits(double devicePixelRatio, int devicePixels) {
    return Whole(devicePixels / devicePixelRatio) ? 0 : 1;
}

int WholeDeviceUnits(double devicePixelRatio, int units) {
    constexpr int Reach = 8;
    for (int u = units; u < units + Reach; ++u)
        if (Whole(u * devicePixelRatio)) return u;
    return units;
}

} // namespace trels
