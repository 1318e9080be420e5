#pragma once
// How the overview map is looked at: fitted to its canvas, or zoomed 1, 2, 4
// or 8 canvas pixels a position and moved about by the arrows or a drag, never
// leaving a gap at the level's edges. A plain value and one function that
// steps it, so the canvas only turns its events into inputs and draws what the
// value says; what the value looks at (the level's side, the hero) comes in
// with each step.

namespace trels {

// The zoom steps in canvas pixels a position, smallest first.
inline constexpr int OverviewZoomSteps[] = {1, 2, 4, 8};

// What the navigation looks at: the level's side in positions, the hero's
// top position (two positions from it when tall), which a zoom centres on,
// and the box around what has been explored (empty when nothing has).
struct TOverviewLevel {
    int side = 0;
    int heroX = 0;
    int heroY = 0;
    bool bHeroTall = false;
    int exploredLeft = 0; // the box's first column and row, and one past its last
    int exploredTop = 0;
    int exploredRight = 0;
    int exploredBottom = 0;
};

// The margin kept around the explored part when the map is fitted to it, in
// positions.
inline constexpr int ExploredMargin = 16;

struct TOverviewNav {
    int zoom = 0; // 0 fitted, else canvas pixels a position
    // The level's pixel, as drawn at the step shown, at the canvas's top
    // left; negative where the level is narrower than the canvas and sits
    // in its middle. Kept clamped to the level at every step.
    int originX = 0;
    int originY = 0;
    // The canvas in pixels.
    int width = 0;
    int height = 0;
    bool operator==(const TOverviewNav&) const = default;
};

enum class TOverviewInputKind {
    Fit, // the whole level, fitted
    // What has been explored and the hero, with a margin, at the largest
    // whole step up to the zoom steps' last that holds them, centred on
    // them; the whole level fitted when no step above its own would.
    FitExplored,
    ZoomIn,  // the next step above the scale shown, centred on the hero
    ZoomOut, // the next step below that the fitted map does not reach, or fitted
    Left,    // the arrows: a quarter of the canvas, when zoomed
    Right,
    Up,
    Down,
    Drag,   // the pointer moved by (x, y) canvas pixels: the map follows it
    Resize, // the canvas is now x by y pixels
};

struct TOverviewInput {
    TOverviewInputKind kind = TOverviewInputKind::Fit;
    int x = 0;
    int y = 0;
};

// The state after the input.
TOverviewNav Navigate(const TOverviewNav& nav, const TOverviewInput& input,
                      const TOverviewLevel& level);

// The whole step the fitted level is drawn at, 0 when it is shrunk to fit.
int FittedStep(const TOverviewNav& nav, int side);
// The canvas pixels a position as drawn now: the zoom, or the fitted step
// (0 when shrunk).
int ShownStep(const TOverviewNav& nav, int side);
// The same as a scale, below 1 when shrunk.
double ShownScale(const TOverviewNav& nav, int side);

struct TOverviewPixel {
    double x = 0;
    double y = 0;
    bool operator==(const TOverviewPixel&) const = default;
};
// Where position (x, y)'s top left corner lies on the canvas. Shrunk, the
// level is a square of the canvas's smaller side in its middle, position x
// starting at pixel x * square / side.
TOverviewPixel PixelOf(const TOverviewNav& nav, int side, double x, double y);

} // namespace trels
