#include "glyph.h"

#include <stdexcept>
#include <string>

namespace charset {

namespace {

struct PaletteEntry {
    char letter;
    QRgb colour;
};

// One palette for all sprites keeps the art consistent: the same letter is the
// same colour in every glyph. Lower case is the light tone, upper case the
// shade of the same hue.
constexpr PaletteEntry kPalette[] = {
    {'k', qRgb(18, 14, 22)},    // outline, nearly the floor
    {'w', qRgb(246, 244, 234)}, // white
    {'l', qRgb(196, 198, 212)}, // light grey, steel
    {'m', qRgb(138, 140, 158)}, // mid grey
    {'d', qRgb(84, 84, 102)},   // dark grey
    {'x', qRgb(150, 176, 208)}, // glass
    {'X', qRgb(96, 116, 150)},  // glass shade
    {'y', qRgb(255, 214, 72)},  // gold
    {'Y', qRgb(204, 142, 32)},  // gold shade
    {'o', qRgb(132, 80, 24)},   // gold, deep shade
    {'r', qRgb(234, 62, 62)},   // red
    {'R', qRgb(146, 26, 40)},   // red shade
    {'a', qRgb(255, 152, 48)},  // orange
    {'g', qRgb(96, 212, 92)},   // green
    {'G', qRgb(34, 124, 62)},   // green shade
    {'u', qRgb(190, 246, 150)}, // green highlight
    {'b', qRgb(92, 150, 255)},  // blue
    {'B', qRgb(44, 72, 172)},   // blue shade
    {'c', qRgb(164, 236, 255)}, // cyan highlight
    {'p', qRgb(196, 112, 244)}, // purple
    {'P', qRgb(104, 52, 152)},  // purple shade
    {'z', qRgb(250, 150, 170)}, // pink
    {'s', qRgb(248, 202, 160)}, // skin
    {'S', qRgb(200, 140, 108)}, // skin shade
    {'h', qRgb(124, 76, 42)},   // hair, leather
    {'H', qRgb(82, 50, 28)},    // dark leather
    {'n', qRgb(176, 116, 62)},  // wood, light leather
    {'N', qRgb(128, 82, 44)},   // wood shade
    {'e', qRgb(236, 228, 200)}, // bone
    {'E', qRgb(170, 160, 132)}, // bone shade
    {'v', qRgb(214, 228, 255)}, // ghost
    {'V', qRgb(140, 160, 214)}, // ghost shade
};

void paintRow(Glyph& g, int y, std::string_view row, int width, bool mirror) {
    if (static_cast<int>(row.size()) != width)
        throw std::runtime_error("pixel row \"" + std::string(row) + "\" is not " +
                                 std::to_string(width) + " wide");
    for (int x = 0; x < width; ++x) {
        if (row[x] == '.') continue;
        const QRgb c = paletteColour(row[x]);
        g.set(x, y, c);
        if (mirror) g.set(kGlyphSize - 1 - x, y, c);
    }
}

void paintRows(Glyph& g, std::initializer_list<std::string_view> rows, int width, bool mirror) {
    if (rows.size() != kGlyphSize)
        throw std::runtime_error("a sprite needs 16 rows, not " + std::to_string(rows.size()));
    int y = 0;
    for (std::string_view row : rows)
        paintRow(g, y++, row, width, mirror);
}

} // namespace

QRgb paletteColour(char letter) {
    for (const PaletteEntry& e : kPalette)
        if (e.letter == letter) return e.colour;
    throw std::runtime_error(std::string("no palette colour for '") + letter + "'");
}

void paint(Glyph& g, std::initializer_list<std::string_view> rows) {
    paintRows(g, rows, kGlyphSize, false);
}

void paintSymmetric(Glyph& g, std::initializer_list<std::string_view> halfRows) {
    paintRows(g, halfRows, kGlyphSize / 2, true);
}

Glyph sprite(std::initializer_list<std::string_view> rows) {
    Glyph g;
    g.px.fill(kFloorColour);
    paint(g, rows);
    return g;
}

Glyph symmetricSprite(std::initializer_list<std::string_view> halfRows) {
    Glyph g;
    g.px.fill(kFloorColour);
    paintSymmetric(g, halfRows);
    return g;
}

Glyph mirrored(const Glyph& g) {
    Glyph out;
    for (int y = 0; y < kGlyphSize; ++y)
        for (int x = 0; x < kGlyphSize; ++x)
            out.set(kGlyphSize - 1 - x, y, g.at(x, y));
    return out;
}

Glyph quarterTurned(const Glyph& g) {
    Glyph out;
    for (int y = 0; y < kGlyphSize; ++y)
        for (int x = 0; x < kGlyphSize; ++x)
            out.set(kGlyphSize - 1 - y, x, g.at(x, y));
    return out;
}

} // namespace charset
