#pragma once
// How many device pixels one glyph pixel covers: the player's zoom on top of
// the desktop's scale, always a whole number so that glyphs stay sharp.
namespace trels {

constexpr int ViewZoomMin = 1;
constexpr int ViewZoomMax = 4;

// The whole number nearest to zoom x devicePixelRatio, nearest as a ratio:
// between n and n + 1 the change comes at the square root of n (n + 1), so a
// glyph is never more too small than another choice would make it too big.
// A desktop at 1.25 draws glyph pixels 1 x 1, one at 1.5 draws them 2 x 2,
// and zoom 2 there gives 3 x 3. Never below 1.
int EffectiveGlyphScale(double devicePixelRatio, int zoom);

// The window's size rules count in device pixels, but Qt takes them in whole
// window units and the window system gets them rounded to device pixels. At
// 1.25 a glyph of 16 device pixels is 12.8 units.
//
// The size step in window units that comes to one glyph of devicePixels
// once rounded to device pixels (13 for 16 at 1.25, 21 for 32 at 1.5), or
// the nearest to it where no whole number does.
int SizeStepUnits(double devicePixelRatio, int devicePixels);
// The fewest whole window units that hold devicePixels (13 for 16 at 1.25).
int UnitsHolding(double devicePixelRatio, int devicePixels);
// The window units to add to a base size, so that a size the window system
// rounds back to window units never cuts a device pixel off the last glyph:
// none where a glyph is a whole number of units.
int SizeSlackUnits(double devicePixelRatio, int devicePixels);
// The smallest size from units up that is a whole number of device pixels
// (a multiple of 2 at 1.5, of 4 at 1.25): a compositor shows a window of any
// other size stretched by a fraction of a pixel, every pixel blended with its
// neighbours. Units itself where none is within a few units.
int WholeDeviceUnits(double devicePixelRatio, int units);

} // namespace trels
