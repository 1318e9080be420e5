// Looking about the overview map without a widget: each case is a state, an
// input and the state after it, on a level of 10 x 10 positions so that the
// pixels can be counted by hand. The canvas is 35 x 25 pixels unless a case
// says otherwise: the fitted level gets 2 pixels a position there (20 x 20,
// in the middle), and at 4 and 8 the level is larger than the canvas.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/overview_nav.h"

namespace trels {

std::ostream& operator<<(std::ostream& out, const TOverviewNav& n) {
    return out << "{zoom " << n.zoom << ", origin " << n.originX << "," << n.originY << ", canvas "
               << n.width << "x" << n.height << "}";
}

namespace {

using K = TOverviewInputKind;

constexpr int Side = 10;
constexpr TOverviewLevel Middle{Side, 5, 5, false};
constexpr TOverviewLevel TopLeft{Side, 0, 0, false};
constexpr TOverviewLevel MiddleTall{Side, 4, 4, true};
constexpr TOverviewLevel BottomRightTall{Side, 9, 8, true};

TOverviewNav Nav(int zoom, int x, int y, int width = 35, int height = 25) {
    return {zoom, x, y, width, height};
}

TEST(OverviewNav, EachInputStepsTheStateAsTheMapDoes) {
    struct TCase {
        const char* what;
        TOverviewNav before;
        TOverviewInput input;
        TOverviewLevel level;
        TOverviewNav after;
    };
    const TCase cases[] = {
        // Fit: the whole step that fits, the level in the canvas's middle.
        {"fit on a canvas larger than the level", Nav(8, 45, 55), {K::Fit}, Middle, Nav(0, -7, -2)},
        {"fit with the hero in a corner is still centred",
         Nav(4, 0, 0),
         {K::Fit},
         TopLeft,
         Nav(0, -7, -2)},
        {"fit on a canvas three times the level",
         Nav(0, 0, 0, 70, 30),
         {K::Fit},
         Middle,
         Nav(0, -20, 0, 70, 30)},

        // Zooming in: the next step above the scale shown, centred on the hero.
        {"in from fitted skips the steps it already reaches",
         Nav(0, -7, -2),
         {K::ZoomIn},
         Middle,
         Nav(4, 5, 10)},
        {"in from shrunk goes to 1", Nav(0, 0, 0, 8, 6), {K::ZoomIn}, Middle, Nav(1, 1, 2, 8, 6)},
        {"in at the top left edge", Nav(0, -7, -2), {K::ZoomIn}, TopLeft, Nav(4, 0, 0)},
        {"in at the bottom right edge, a tall hero",
         Nav(4, 0, 0),
         {K::ZoomIn},
         BottomRightTall,
         Nav(8, 45, 55)},
        {"in centres between a tall hero's two positions",
         Nav(4, 0, 0),
         {K::ZoomIn},
         MiddleTall,
         Nav(8, 19, 28)},
        {"in at the top step changes nothing", Nav(8, 3, 4), {K::ZoomIn}, Middle, Nav(8, 3, 4)},
        {"in where the level is narrower than the canvas",
         Nav(0, -12, 0, 45, 20),
         {K::ZoomIn},
         TopLeft,
         Nav(4, -2, 0, 45, 20)},

        // Zooming out: centred on the hero again, never to a step the fit reaches.
        {"out from 8 to 4", Nav(8, 0, 0), {K::ZoomOut}, Middle, Nav(4, 5, 10)},
        {"out from 4 past the fitted 2 and 1 to fitted",
         Nav(4, 5, 10),
         {K::ZoomOut},
         Middle,
         Nav(0, -7, -2)},
        {"out from 1 to fitted on a small canvas",
         Nav(1, 0, 0, 8, 6),
         {K::ZoomOut},
         Middle,
         Nav(0, 1, 2, 8, 6)},
        {"out when fitted changes nothing", Nav(0, -7, -2), {K::ZoomOut}, Middle, Nav(0, -7, -2)},

        // The arrows: a quarter of the canvas (8 across, 6 down), up to the edge.
        {"right", Nav(8, 10, 10), {K::Right}, Middle, Nav(8, 18, 10)},
        {"down", Nav(8, 10, 10), {K::Down}, Middle, Nav(8, 10, 16)},
        {"left stops at the edge", Nav(8, 3, 10), {K::Left}, Middle, Nav(8, 0, 10)},
        {"up stops at the edge", Nav(8, 10, 2), {K::Up}, Middle, Nav(8, 10, 0)},
        {"right at the clamp stays", Nav(8, 45, 10), {K::Right}, Middle, Nav(8, 45, 10)},
        {"down at the clamp stays", Nav(8, 10, 55), {K::Down}, Middle, Nav(8, 10, 55)},
        {"arrows move nothing when fitted", Nav(0, -7, -2), {K::Right}, Middle, Nav(0, -7, -2)},
        {"across a level narrower than the canvas",
         Nav(4, -2, 0, 45, 20),
         {K::Right},
         Middle,
         Nav(4, -2, 0, 45, 20)},
        {"a canvas of 3 pixels still moves by 1",
         Nav(8, 10, 10, 3, 3),
         {K::Down},
         Middle,
         Nav(8, 10, 11, 3, 3)},

        // Dragging: the map follows the pointer, and stops at the edges.
        {"drag", Nav(8, 20, 20), {K::Drag, 5, -7}, Middle, Nav(8, 15, 27)},
        {"drag past the top left edge", Nav(8, 20, 20), {K::Drag, 300, 300}, Middle, Nav(8, 0, 0)},
        {"drag past the bottom right edge",
         Nav(8, 20, 20),
         {K::Drag, -300, -300},
         Middle,
         Nav(8, 45, 55)},
        {"drag when fitted moves nothing", Nav(0, -7, -2), {K::Drag, 5, 5}, Middle, Nav(0, -7, -2)},

        // A resize keeps the zoom and the place as far as the edges let it.
        {"larger keeps the place",
         Nav(8, 20, 20),
         {K::Resize, 40, 30},
         Middle,
         Nav(8, 20, 20, 40, 30)},
        {"larger pushes the place back from the edge",
         Nav(8, 45, 55),
         {K::Resize, 50, 40},
         Middle,
         Nav(8, 30, 40, 50, 40)},
        {"wider than the level at 4: centred across",
         Nav(4, 5, 10),
         {K::Resize, 50, 25},
         Middle,
         Nav(4, -5, 10, 50, 25)},
        {"fitted stays centred",
         Nav(0, -7, -2),
         {K::Resize, 45, 21},
         Middle,
         Nav(0, -12, 0, 45, 21)},
        {"fitted grows a step",
         Nav(0, -7, -2),
         {K::Resize, 60, 30},
         Middle,
         Nav(0, -15, 0, 60, 30)},
        {"to nothing", Nav(4, 5, 10), {K::Resize, 0, 0}, Middle, Nav(4, 5, 10, 0, 0)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Navigate(c.before, c.input, c.level), c.after) << c.what;
}

// Zooming in and out on the whole level of the game goes through the steps
// the fit does not reach, and back.
TEST(OverviewNav, ZoomStepsOnTheWholeLevel) {
    const struct {
        int width;
        int height;
        std::vector<int> in; // the zoom after each press of +
    } cases[] = {
        {800, 600, {1, 2, 4, 8, 8}},   // shrunk to fit
        {1200, 1120, {2, 4, 8, 8, 8}}, // fitted at 1
        {2400, 2300, {4, 8, 8, 8, 8}}, // fitted at 2
    };
    const TOverviewLevel level{1120, 17, 30, true};
    for (const auto& c : cases) {
        TOverviewNav nav = Navigate({}, {K::Resize, c.width, c.height}, level);
        nav = Navigate(nav, {K::Fit}, level);
        std::vector<int> in;
        for (std::size_t i = 0; i < c.in.size(); ++i) {
            nav = Navigate(nav, {K::ZoomIn}, level);
            in.push_back(nav.zoom);
        }
        EXPECT_EQ(in, c.in) << c.width << "x" << c.height;
        for (int i = 0; i < 5; ++i)
            nav = Navigate(nav, {K::ZoomOut}, level);
        EXPECT_EQ(nav,
                  Navigate(Navigate({}, {K::Resize, c.width, c.height}, level), {K::Fit}, level))
            << c.width << "x" << c.height;
    }
}

// Opening on what has been explored: the box around it and the hero, with a
// margin, at the largest whole step that holds it, centred on it as far as
// the level's edges let it be; the whole level where no step above the fit
// holds it. The hero is always in sight.
TEST(OverviewNav, FittedToTheExploredPart) {
    const struct {
        const char* what;
        TOverviewLevel level; // on a level of 1120 positions
        TOverviewNav after;   // on a canvas of 600 x 500
    } cases[] = {
        {"a patch in the middle",
         {1120, 500, 500, true, 450, 460, 560, 540},
         Nav(4, 1720, 1750, 600, 500)},
        {"a patch in the corner stays at the edge",
         {1120, 5, 5, true, 0, 0, 110, 80},
         Nav(4, 0, 0, 600, 500)},
        {"nothing explored: the hero and its margin, at the last step",
         {1120, 500, 500, false, 0, 0, 0, 0},
         Nav(8, 3704, 3754, 600, 500)},
        {"a hero outside the box widens it",
         {1120, 700, 500, true, 450, 460, 560, 540},
         Nav(2, 851, 750, 600, 500)},
    };
    for (const auto& c : cases) {
        const TOverviewNav canvas = Navigate({}, {K::Resize, 600, 500}, c.level);
        const TOverviewNav nav = Navigate(canvas, {K::FitExplored}, c.level);
        EXPECT_EQ(nav, c.after) << c.what;
        const TOverviewPixel hero = PixelOf(nav, 1120, c.level.heroX, c.level.heroY);
        EXPECT_TRUE(hero.x >= 0 && hero.x < 600 && hero.y >= 0 && hero.y < 500) << c.what;
    }

    // Too much explored for any step above the fit: the whole level.
    const TOverviewLevel wide{1120, 500, 500, true, 0, 0, 1000, 900};
    for (const auto& [width, height] : {std::pair{600, 500}, std::pair{1200, 1120}}) {
        const TOverviewNav canvas = Navigate({}, {K::Resize, width, height}, wide);
        EXPECT_EQ(Navigate(canvas, {K::FitExplored}, wide), Navigate(canvas, {K::Fit}, wide))
            << width << "x" << height;
    }
}

// Where a position lands on the canvas: shrunk into the middle square, or
// at the step shown less the origin.
TEST(OverviewNav, PixelOfAPositionAtEachScale) {
    const struct {
        const char* what;
        TOverviewNav nav;
        double x, y;
        TOverviewPixel pixel;
        double scale;
    } cases[] = {
        {"shrunk: a 6-pixel square in an 8 x 6 canvas", Nav(0, 0, 0, 8, 6), 5, 5, {4, 3}, 0.6},
        {"shrunk: the far corner", Nav(0, 0, 0, 8, 6), 10, 10, {7, 6}, 0.6},
        {"fitted at 2", Nav(0, -7, -2), 5, 5, {17, 12}, 2},
        {"zoomed at 8", Nav(8, 45, 55), 9, 8, {27, 9}, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PixelOf(c.nav, Side, c.x, c.y), c.pixel) << c.what;
        EXPECT_DOUBLE_EQ(ShownScale(c.nav, Side), c.scale) << c.what;
    }
}

} // namespace
} // namespace trels
