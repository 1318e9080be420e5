// Magic potions: one flask, filled to show how many units it still holds.
#include "glyph.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace charset {

namespace {

constexpr int kPotions = 192;
constexpr int kPotionUnits = 16; // the potion 192 + k holds k + 1 units

// One flask for every potion; the letters 'i' mark the inside, which the
// liquid fills from the bottom up as the units grow.
constexpr std::string_view kFlask[] = {
    "................", //
    "......kkkk......", //
    ".....kNnnNk.....", //
    ".....kNnnNk.....", //
    ".....kxxxxk.....", //
    "......xiiX......", //
    "......xiiX......", //
    ".....xiiiiX.....", //
    "....xiiiiiiX....", //
    "...xciiiiiiiX...", //
    "...xciiiiiiiX...", //
    "...xiiiiiiiiX...", //
    "...xiiiiiiiiX...", //
    "....xiiiiiiX....", //
    ".....XXXXXX.....", //
    "................", //
};

struct Pixel {
    int x, y;
};

Glyph potion(int units) {
    Glyph g;
    g.px.fill(kFloorColour);
    std::vector<Pixel> inside;
    for (int y = 0; y < kGlyphSize; ++y) {
        if (static_cast<int>(kFlask[y].size()) != kGlyphSize)
            throw std::runtime_error("flask row is not 16 wide");
        for (int x = 0; x < kGlyphSize; ++x) {
            const char c = kFlask[y][x];
            if (c == 'i')
                inside.push_back({x, y});
            else if (c != '.')
                g.set(x, y, paletteColour(c));
        }
    }
    // Bottom row first; within a row from the middle outwards, so a part-filled
    // row looks like the liquid settling.
    std::stable_sort(inside.begin(), inside.end(), [](Pixel a, Pixel b) {
        if (a.y != b.y) return a.y > b.y;
        return std::abs(2 * a.x - (kGlyphSize - 1)) < std::abs(2 * b.x - (kGlyphSize - 1));
    });
    const int total = static_cast<int>(inside.size());
    const int filled = (total * units + kPotionUnits / 2) / kPotionUnits;
    const int surface = filled > 0 ? inside[filled - 1].y : -1;
    const QRgb emptyGlass = qRgb(28, 30, 46);
    for (int i = 0; i < total; ++i) {
        const Pixel p = inside[i];
        QRgb c = emptyGlass;
        if (i < filled) c = paletteColour(p.y == surface ? 'z' : 'p');
        g.set(p.x, p.y, c);
    }
    return g;
}

} // namespace

void drawPotions(GlyphSet& set) {
    for (int k = 0; k < kPotionUnits; ++k)
        set[kPotions + k] = potion(k + 1);
}

} // namespace charset
