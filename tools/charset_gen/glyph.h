// Building blocks of the character-set generator: a 16 x 16 glyph, a shared
// palette addressed by single letters, and helpers that paint pixel art given
// as rows of text. Everything is plain data, so the sheet comes out the same
// on every machine.
#pragma once

#include <QRgb>

#include <array>
#include <initializer_list>
#include <string_view>

namespace charset {

constexpr int kGlyphSize = 16;
constexpr int kGlyphCount = 256;

struct Glyph {
    std::array<QRgb, kGlyphSize * kGlyphSize> px;

    Glyph() { px.fill(qRgb(0, 0, 0)); }
    QRgb at(int x, int y) const { return px[y * kGlyphSize + x]; }
    void set(int x, int y, QRgb c) { px[y * kGlyphSize + x] = c; }
};

using GlyphSet = std::array<Glyph, kGlyphCount>;

// The floor colour, under every sprite that stands on the map.
constexpr QRgb kFloorColour = qRgb(14, 12, 18);

// The colour a palette letter stands for; throws on a letter that has none.
QRgb paletteColour(char letter);

// Paints 16 rows of 16 letters; '.' leaves the pixel as it is.
void paint(Glyph& g, std::initializer_list<std::string_view> rows);

// Paints 16 rows of 8 letters, the left half, and mirrors them onto the right.
void paintSymmetric(Glyph& g, std::initializer_list<std::string_view> halfRows);

// A glyph of floor with the sprite painted over it.
Glyph sprite(std::initializer_list<std::string_view> rows);
Glyph symmetricSprite(std::initializer_list<std::string_view> halfRows);

Glyph mirrored(const Glyph& g);      // left to right
Glyph quarterTurned(const Glyph& g); // a quarter turn clockwise

// The parts of the sheet, by the glyph codes of the map.
void drawWalls(GlyphSet& set);  // floor, door and the joined wall pieces
void drawActors(GlyphSet& set); // player, monsters and swords
void drawTreasures(GlyphSet& set);
void drawPotions(GlyphSet& set);
void drawFont(GlyphSet& set); // printable ASCII

// The application icon, 16 x 16; larger sizes repeat each pixel.
Glyph drawIcon();

} // namespace charset
