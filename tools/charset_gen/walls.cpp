// Floor, door and the fifteen joined wall pieces. A wall position holds
// 144 + one bit per neighbouring wall (1 east, 2 west, 4 south, 8 north), and
// the same piece is drawn at every position of a line, so the bands must meet
// the cell edges at the same rows and columns everywhere.
#include "glyph.h"

namespace charset {

namespace {

constexpr int kFloor = 0;
constexpr int kDoor = 144;
constexpr int kEast = 1, kWest = 2, kSouth = 4, kNorth = 8;

// The stone band runs through the cell centre, 8 pixels wide.
constexpr int kBandLow = 4;
constexpr int kBandHigh = 11;

const QRgb kStoneLight = qRgb(150, 144, 164);
const QRgb kStoneDark = qRgb(58, 54, 70);
const QRgb kMortar = qRgb(66, 60, 74);
const QRgb kBrick[] = {qRgb(104, 98, 118), qRgb(92, 87, 106), qRgb(112, 104, 122)};
const QRgb kCapFace = qRgb(126, 120, 140);
const QRgb kCapLight = qRgb(170, 164, 184);
const QRgb kCapDark = qRgb(64, 60, 78);

bool inBand(int v) {
    return v >= kBandLow && v <= kBandHigh;
}

// Whether (x, y) belongs to the wall of a piece; x and y may lie one pixel
// outside the cell, where an arm that reaches the edge carries on.
bool inWall(int bits, int x, int y) {
    const bool centreX = inBand(x), centreY = inBand(y);
    if (centreX && centreY) {
        // Round off a corner of the centre block where neither of its sides
        // carries on: that gives the ends and bends their rounded look.
        const bool west = x == kBandLow, east = x == kBandHigh;
        const bool north = y == kBandLow, south = y == kBandHigh;
        if (north && west && !(bits & (kNorth | kWest))) return false;
        if (north && east && !(bits & (kNorth | kEast))) return false;
        if (south && west && !(bits & (kSouth | kWest))) return false;
        if (south && east && !(bits & (kSouth | kEast))) return false;
        return true;
    }
    if (centreY && x < kBandLow) return bits & kWest;
    if (centreY && x > kBandHigh) return bits & kEast;
    if (centreX && y < kBandLow) return bits & kNorth;
    if (centreX && y > kBandHigh) return bits & kSouth;
    return false;
}

// Bricks of a run along one axis: `along` runs with the line, `across` over
// it. Two courses, staggered by half a brick; the pattern repeats every 8
// pixels along the line, so neighbouring cells meet without a seam.
QRgb brick(int along, int across) {
    const int course = across <= 7 ? 0 : 1;
    if (across == 8) return kMortar;
    const int shifted = along + (course == 0 ? 0 : 4);
    if (shifted % 8 == 0) return kMortar;
    const int tone = (shifted / 8 + course * 2) % 3;
    if (across == kBandLow + 1 || across == 9)
        return kStoneLight; // the top of each course catches the light
    return kBrick[tone];
}

// The block where a line ends, bends or branches.
QRgb capstone(int bits, int x, int y) {
    const bool lit = y == kBandLow || x == kBandLow || (y == kBandLow + 1 && x == kBandLow + 1);
    const bool shaded = y == kBandHigh || x == kBandHigh;
    if (lit && !shaded) return kCapLight;
    if (shaded) return kCapDark;
    // A few worn spots so the block is not flat.
    if ((x == 7 && y == 8) || (x == 9 && y == 6) || (x == 6 && y == 10 && (bits & kSouth)))
        return kBrick[1];
    return kCapFace;
}

Glyph wallPiece(int bits) {
    Glyph g;
    g.px.fill(kFloorColour);
    const bool straightX = bits == (kEast | kWest);
    const bool straightY = bits == (kNorth | kSouth);
    for (int y = 0; y < kGlyphSize; ++y)
        for (int x = 0; x < kGlyphSize; ++x) {
            if (!inWall(bits, x, y)) continue;
            QRgb c;
            if (!inWall(bits, x, y - 1) || !inWall(bits, x - 1, y))
                c = kStoneLight; // edges facing north and west catch the light
            else if (!inWall(bits, x, y + 1) || !inWall(bits, x + 1, y))
                c = kStoneDark;
            else if (inBand(x) && inBand(y) && !straightX && !straightY)
                c = capstone(bits, x, y);
            else if (inBand(y) && !(straightY && inBand(x)))
                c = brick(x, y);
            else
                c = brick(y, x);
            g.set(x, y, c);
        }
    return g;
}

Glyph floorTile() {
    // Nearly black, with a few faint grains so a large room is not a void.
    Glyph g;
    g.px.fill(kFloorColour);
    const QRgb grain = qRgb(26, 23, 32);
    g.set(3, 4, grain);
    g.set(11, 2, grain);
    g.set(12, 11, grain);
    g.set(6, 13, grain);
    g.set(7, 13, grain);
    return g;
}

Glyph door() {
    // Oak planks bound with iron, running from edge to edge: a door is drawn at
    // every position of a gap, so neighbours join into one gate, whether the
    // line runs across or down.
    return sprite({
        "nnnHnnnHnnnHnnnH",
        "nnNHnnNHnnNHnnNH",
        "mlmmmlmmmlmmmlmm",
        "dddddddddddddddd",
        "nnnHnnnHnnnHnnnH",
        "nNnHnnnHnNnHnnnH",
        "nnnHnNnHnnnHnNnH",
        "nnnHnnnHnnnHnnnH",
        "nnnHnnnHnnnHnnnH",
        "nNnHnnnHnNnHnnnH",
        "nnnHnNnHnnnHnNnH",
        "nnnHnnnHnnnHnnnH",
        "mlmmmlmmmlmmmlmm",
        "dddddddddddddddd",
        "nnNHnnNHnnNHnnNH",
        "nnnHnnnHnnnHnnnH",
    });
}

} // namespace

void drawWalls(GlyphSet& set) {
    set[kFloor] = floorTile();
    set[kDoor] = door();
    for (int bits = 1; bits <= 15; ++bits)
        set[kDoor + bits] = wallPiece(bits);
}

} // namespace charset
