#pragma once
// The world: 1120 x 1120 glyph codes. There is no other model of the level.
#include <cstdint>

namespace trels {

constexpr int MapSize = 1120;

// One position's glyph code. Every code the game stores lies below 256
// (map_codes_test holds it to that over many seeds and long walks), so a
// byte a position: the map is 1.2 MB, which is half of what clearing,
// searching and redrawing it touch with two bytes, and less memory held.
using TMapCode = std::uint8_t;

// Indexed [x][y]: a column's rows lie next to each other in memory, so passes
// over the whole map run x outer, y inner. Each game's world holds one,
// made with it and kept for its life.
using TCharMap = TMapCode[MapSize][MapSize];
struct TWorldState;

// Glyph codes.
namespace glyph {
constexpr std::uint32_t Floor = 0;
constexpr std::uint32_t Door = 144; // also the base of every joined wall piece
constexpr std::uint32_t WallFirst = 145;
constexpr std::uint32_t WallEndWest = 145; // wall joined towards the east only
constexpr std::uint32_t WallEndEast = 146; // wall joined towards the west only
constexpr std::uint32_t RawWall = 159;     // a crossing: joined all four ways
constexpr std::uint32_t WallLast = 159;
// Codes 160..167 have no meaning of their own; nothing may cover them.
constexpr std::uint32_t PlayerFirst = 168;
// The player's head by facing; its feet are the code after it.
constexpr std::uint32_t PlayerNorth = 168;
constexpr std::uint32_t PlayerEast = 170;
constexpr std::uint32_t PlayerSouth = 172;
constexpr std::uint32_t PlayerWest = 174;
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
constexpr std::uint32_t JoinedWall(std::uint32_t joins) {
    return Door + joins;
}
constexpr std::uint32_t WallEastWest = JoinedWall(JoinEast | JoinWest);     // 147
constexpr std::uint32_t WallNorthSouth = JoinedWall(JoinNorth | JoinSouth); // 156
static_assert(JoinedWall(JoinEast) == WallEndWest && JoinedWall(JoinWest) == WallEndEast &&
              JoinedWall(JoinEast | JoinWest | JoinNorth | JoinSouth) == RawWall);
} // namespace glyph

// The actors' tests look at the low 8 bits of a code only.
constexpr std::uint32_t Low8(std::uint32_t c) {
    return c & 0xFFu;
}
constexpr bool IsMagicGlyph(std::uint32_t c) {
    return Low8(c) >= glyph::MagicFirst && Low8(c) <= glyph::MagicLast;
}
constexpr bool IsTreasureGlyph(std::uint32_t c) {
    return Low8(c) >= glyph::TreasureFirst && Low8(c) <= glyph::TreasureLast;
}
// A door counts as wall here; only walking treats it as floor.
constexpr bool IsWallGlyph(std::uint32_t c) {
    return Low8(c) >= glyph::Door && Low8(c) <= glyph::WallLast;
}
constexpr bool IsPassableGlyph(std::uint32_t c) {
    return Low8(c) == glyph::Floor || Low8(c) == glyph::Door;
}
constexpr bool IsThingGlyph(std::uint32_t c) {
    return Low8(c) >= glyph::ThingFirst && Low8(c) <= glyph::ThingLast;
}
constexpr bool IsPlayerGlyph(std::uint32_t c) {
    return Low8(c) >= glyph::PlayerFirst && Low8(c) <= glyph::PlayerLast;
}
// A sword stands on anything but walls, doors, the unnamed codes after them,
// players, things and other swords.
constexpr bool SwordMayCover(std::uint32_t c) {
    const std::uint32_t b = Low8(c);
    return !(b >= glyph::Door && b <= glyph::PlayerLast) && !IsThingGlyph(b) &&
           !(b >= glyph::SwordNE_SW && b <= glyph::SwordE_W);
}

// The map's sum: over every position, the product of three numbers drawn for
// its code (0 for floor), its column and its row, added up modulo 2^64. A
// write changes it by the difference of two such products, so it is kept as
// the map changes and read in no time. Any change of the map, a swap of two
// codes among them, changes it but for a chance of about one in 2^50.
std::uint64_t MapSumTerm(int x, int y, std::uint32_t code);
// The map's sum worked out from every position.
std::uint64_t MapSumOf(const TCharMap& map);

// Stores c at (x, y) of the world's map and draws it into the world's view
// when the position is visible; keeps the world's map sum when it keeps one.
// x and y must lie in 0..1119.
void SetMapChar(TWorldState& w, int x, int y, std::uint32_t c);

// Sets every position to 0.
void ClearCharMap(TCharMap& map);

} // namespace trels
