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

} // namespace trels
