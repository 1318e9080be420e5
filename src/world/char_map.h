#pragma once
// The world: 1120 x 1120 glyph codes. There is no other model of the level.
#include <cstdint>

namespace trels {

constexpr int MapSize = 1120;

// One position's glyph code. Every code the game stores lies below 256 and
// the glyph strip holds 1024, so 16 bits are plenty; half the width halves
// what clearing, searching and redrawing the map have to touch.
using TMapCode = std::uint16_t;

// Indexed [x][y]: a column's rows lie next to each other in memory, so passes
// over the whole map run x outer, y inner. Made once at program start and
// kept for the whole run.
using TCharMap = TMapCode[MapSize][MapSize];
extern TCharMap& CharMap;

// Glyph codes.
namespace glyph {
constexpr std::uint32_t Floor = 0;
constexpr std::uint32_t Door = 144;
constexpr std::uint32_t WallFirst = 145;
constexpr std::uint32_t WallEndWest = 145; // wall joined towards the east only
constexpr std::uint32_t WallEndEast = 146; // wall joined towards the west only
constexpr std::uint32_t RawWall = 159;
constexpr std::uint32_t PlayerFirst = 168;
constexpr std::uint32_t PlayerLast = 175;
constexpr std::uint32_t TreasureFirst = 176;
constexpr std::uint32_t TreasureLast = 191;
constexpr std::uint32_t MagicFirst = 192;
constexpr std::uint32_t MagicLast = 207;
constexpr std::uint32_t ThingFirst = 208;
constexpr std::uint32_t ThingLast = 215;
constexpr std::uint32_t SwordNE_SW = 228;
constexpr std::uint32_t SwordN_S = 229;
constexpr std::uint32_t SwordSE_NW = 230;
constexpr std::uint32_t SwordE_W = 231;
// Bits of a joined wall piece: 144 + the sum of the neighbours that are walls.
constexpr std::uint32_t JoinEast = 1;
constexpr std::uint32_t JoinWest = 2;
constexpr std::uint32_t JoinSouth = 4;
constexpr std::uint32_t JoinNorth = 8;
} // namespace glyph

// The actors' tests look at the low 8 bits of a code only.
constexpr std::uint32_t Low8(std::uint32_t c) {
    return c & 0xFFu;
}
constexpr bool IsMagicGlyph(std::uint32_t c) {
    return Low8(c) >= 192 && Low8(c) <= 207;
}
constexpr bool IsTreasureGlyph(std::uint32_t c) {
    return Low8(c) >= 176 && Low8(c) <= 191;
}
constexpr bool IsWallGlyph(std::uint32_t c) {
    return Low8(c) >= 144 && Low8(c) <= 159;
}
constexpr bool IsPassableGlyph(std::uint32_t c) {
    return Low8(c) == 0 || Low8(c) == 144;
}
constexpr bool IsThingGlyph(std::uint32_t c) {
    return Low8(c) >= 208 && Low8(c) <= 215;
}
constexpr bool IsPlayerGlyph(std::uint32_t c) {
    return Low8(c) >= 168 && Low8(c) <= 175;
}
constexpr bool SwordMayCover(std::uint32_t c) {
    const std::uint32_t b = Low8(c);
    return !(b >= 144 && b <= 175) && !(b >= 208 && b <= 215) && !(b >= 228 && b <= 231);
}

// Stores c at (x, y) and draws it into the attached view when the position is
// visible. x and y must lie in 0..1119.
void SetMapChar(int x, int y, std::uint32_t c);

// Sets every position to 0.
void ClearCharMap();

} // namespace trels
