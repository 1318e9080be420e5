/*
 * Turns one input and the present view into the next view of the overview map, without keeping any
 * state of its own. Navigate picks the case; zooms, fits, pans and resizes that change the view
 * end in Clamped, which limits the origin for the canvas and step then in force. A zoom of 0 means
 * fitted, and the step is then derived from the canvas and the level's side. PixelOf reads the
 * resulting value to place a position on the canvas.
 */
#include "game/overview_nav.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace trels {

namespace {

// The origin in one axis: a level smaller than the canvas sits in the
// middle, a larger one is kept from leaving a gap at either side.
int ClampAxis(int origin, int levelPixels, int room) {
    // A negative origin pushes the level inwards: 1000 level pixels in a room of 1200 give -100,
    // so drawing starts at canvas pixel 100.
    if (levelPixels <= room) return -(room - levelPixels) / 2;
    return std::clamp(origin, 0, levelPixels - room);
}

// The step the origin is counted in; 1 when shrunk, where it is not used.
int OriginStep(const TOverviewNav& nav, int side) {
    return nav.zoom > 0 ? nav.zoom : std::max(1, FittedStep(nav, side));
}

TOverviewNav Clamped(TOverviewNav nav, int side) {
    const int k = OriginStep(nav, side);
    nav.originX = ClampAxis(nav.originX, side * k, nav.width);
    nav.originY = ClampAxis(nav.originY, side * k, nav.height);
    return nav;
}

// At zoom (0: fitted), centred on the hero as far as the edges let it be.
TOverviewNav ZoomedTo(TOverviewNav nav, int zoom, const TOverviewLevel& level) {
    nav.zoom = zoom;
    const int k = OriginStep(nav, level.side);
    // A tall hero covers two positions, so its middle is their shared edge, a whole k below the
    // top.
    const int heroMiddleY = level.heroY * k + (level.bHeroTall ? k : k / 2);
    nav.originX = level.heroX * k + k / 2 - nav.width / 2;
    nav.originY = heroMiddleY - nav.height / 2;
    // When fitted at a whole step the level exceeds the canvas in neither axis, so the clamp
    // centres it and the hero's place drops out.
    return Clamped(nav, level.side);
}

TOverviewNav FittedToExplored(TOverviewNav nav, const TOverviewLevel& level) {
    const int side = level.side;
    int left = std::min(level.exploredLeft, level.heroX);
    int top = std::min(level.exploredTop, level.heroY);
    int right = std::max(level.exploredRight, level.heroX + 1);
    int bottom = std::max(level.exploredBottom, level.heroY + (level.bHeroTall ? 2 : 1));
    // An empty box must not take part in the min and max above: its zeros would stretch the area
    // from the level's corner to the hero.
    if (level.exploredRight <= level.exploredLeft || level.exploredBottom <= level.exploredTop) {
        left = level.heroX;
        top = level.heroY;
        right = level.heroX + 1;
        bottom = level.heroY + (level.bHeroTall ? 2 : 1);
    }
    left = std::max(0, left - ExploredMargin);
    top = std::max(0, top - ExploredMargin);
    right = std::min(side, right + ExploredMargin);
    bottom = std::min(side, bottom + ExploredMargin);
    // The tighter axis decides, rounded down: an area of 100 by 120 positions on an 800 by 600
    // canvas gives min(8, 5, 8) = 5. The result need not be one of the zoom steps.
    const int step =
        std::min({nav.width / std::max(1, right - left), nav.height / std::max(1, bottom - top),
                  OverviewZoomSteps[std::size(OverviewZoomSteps) - 1]});
    // This also catches a step of 0, when the area is too large for even one pixel a position.
    if (step <= FittedStep(nav, side)) return ZoomedTo(nav, 0, level);
    nav.zoom = step;
    // Multiplying before halving keeps the half position of an odd sum.
    nav.originX = (left + right) * step / 2 - nav.width / 2;
    nav.originY = (top + bottom) * step / 2 - nav.height / 2;
    return Clamped(nav, side);
}

TOverviewNav PannedBy(TOverviewNav nav, int dx, int dy, int side) {
    if (nav.zoom == 0) return nav; // the whole level is in sight
    nav.originX += dx;
    nav.originY += dy;
    return Clamped(nav, side);
}

} // namespace

int FittedStep(const TOverviewNav& nav, int side) {
    // The division needs a side above 0. A canvas of 800 by 600 and a side of 250 give 2; a side
    // of 700 gives 0.
    return std::min(nav.width, nav.height) / side;
}

int ShownStep(const TOverviewNav& nav, int side) {
    return nav.zoom > 0 ? nav.zoom : FittedStep(nav, side);
}

double ShownScale(const TOverviewNav& nav, int side) {
    if (const int step = ShownStep(nav, side); step > 0) return step;
    return static_cast<double>(std::min(nav.width, nav.height)) / side;
}

TOverviewPixel PixelOf(const TOverviewNav& nav, int side, double x, double y) {
    if (ShownStep(nav, side) == 0) {
        const int square = std::min(nav.width, nav.height);
        // The origin is not used here. With a canvas of 800 by 600 and a side of 1200, x = 600
        // lands at 100 + 300 = 400.
        return {(nav.width - square) / 2 + std::floor(x * square / side),
                (nav.height - square) / 2 + std::floor(y * square / side)};
    }
    const double k = ShownStep(nav, side);
    return {x * k - nav.originX, y * k - nav.originY};
}

TOverviewNav Navigate(const TOverviewNav& nav, const TOverviewInput& input,
                      const TOverviewLevel& level) {
    const int side = level.side;
    const int stepX = std::max(1, nav.width / 4);
    const int stepY = std::max(1, nav.height / 4);
    switch (input.kind) {
    case TOverviewInputKind::Fit:
        return ZoomedTo(nav, 0, level);
    case TOverviewInputKind::FitExplored:
        return FittedToExplored(nav, level);
    case TOverviewInputKind::ZoomIn: {
        // The comparison uses the scale, not the step, so a level shrunk to 0.5 goes to 1 and one
        // fitted at 2 goes to 4.
        const double now = ShownScale(nav, side);
        for (const int step : OverviewZoomSteps)
            if (step > now) return ZoomedTo(nav, step, level);
        return nav;
    }
    case TOverviewInputKind::ZoomOut: {
        if (nav.zoom == 0) return nav;
        // Any step the fitted level already reaches is no zoom at all.
        const int fitted = FittedStep(nav, side);
        // Left at 0, this means fitted. With a fitted step of 2, zoom 8 goes to 4, and 4 goes to
        // fitted.
        int previous = 0;
        for (const int step : OverviewZoomSteps)
            if (step < nav.zoom && step > fitted) previous = step;
        return ZoomedTo(nav, previous, level);
    }
    case TOverviewInputKind::Left:
        return PannedBy(nav, -stepX, 0, side);
    case TOverviewInputKind::Right:
        return PannedBy(nav, stepX, 0, side);
    case TOverviewInputKind::Up:
        return PannedBy(nav, 0, -stepY, side);
    case TOverviewInputKind::Down:
        return PannedBy(nav, 0, stepY, side);
    case TOverviewInputKind::Drag:
        // The origin moves against the pointer, which makes the map follow it.
        return PannedBy(nav, -input.x, -input.y, side);
    case TOverviewInputKind::Resize: {
        // The zoom and the place stay; only the edges may push it back.
        TOverviewNav resized = nav;
        resized.width = std::max(0, input.x);
        resized.height = std::max(0, input.y);
        return Clamped(resized, side);
    }
    }
    return nav;
}

} // namespace trels
