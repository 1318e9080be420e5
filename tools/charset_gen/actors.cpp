// The player, the eight kinds of monster and the sword.
#include "glyph.h"

namespace charset {

namespace {

// The player is two glyphs tall: the top glyph holds head and torso, the one
// below it the legs, so the pairs must line up at the seam.
constexpr int kPlayerNorth = 168;
// A direction takes two codes in a row, the top half at the constant and the legs at the constant
// plus one, so the four directions fill 168 to 175 and a new constant here must leave room for its
// second glyph.
constexpr int kPlayerEast = 170;
constexpr int kPlayerSouth = 172;
constexpr int kPlayerWest = 174;
// First of eight codes in a row, 208 to 215, handed out by position in the array in drawActors.
constexpr int kMonsters = 208;
constexpr int kSwordNorthEast = 228;
constexpr int kSwordNorth = 229;
constexpr int kSwordSouthEast = 230;
constexpr int kSwordEast = 231;

// Only the left half is written. Column 7 is copied to column 8, so a letter at the end of a row
// becomes two pixels wide in the middle, while the eye at column 6 of row 7 reappears at column 9.
Glyph playerFrontTop() {
    return symmetricSprite({
        "........",
        "......kk",
        "....kkhh",
        "...khhhh",
        "...krrrr",
        "...khsss",
        "...kssks",
        "...kssss",
        "....ksSS",
        ".....kSs",
        "..kbbbbb",
        ".kbbbbbb",
        ".kbBkbbb",
        ".kbBkbbb",
        ".kbBkbbB",
        ".kssknnn",
    });
}

// The first row carries on the hands at columns 1 to 4 from the last row of both the front and the
// back top, so a change to the arms must be made in all three.
Glyph playerFrontBottom() {
    return symmetricSprite({
        ".kssknny",
        "..kkkbbb",
        "....kbbb",
        "....kBbb",
        "....kNNk",
        "....kNNk",
        "....kNNk",
        "....kNNk",
        "....kNNk",
        "....kNNk",
        "....kNNk",
        "....khhk",
        "...kHHHk",
        "...kHHHk",
        "...kkkkk",
        "........",
    });
}

Glyph playerBackTop() {
    return symmetricSprite({
        "........",
        "......kk",
        "....kkhh",
        "...khhhh",
        "...krrrr",
        "...khhhh",
        "...khhhh",
        "...khhhH",
        "....khhh",
        ".....kSs",
        "..kbbbbb",
        ".kbbknnn",
        ".kbBknnN",
        ".kbBknnn",
        ".kbBkNNN",
        ".kssknnn",
    });
}

Glyph playerBackBottom() {
    // The legs are the same from behind; only the belt buckle is hidden.
    Glyph g = playerFrontBottom();
    // The buckle is one 'y' in the half row, but mirroring has put it at columns 7 and 8. Since
    // set writes a single pixel, both are overwritten, with the 'n' of the belt beside them.
    g.set(7, 0, paletteColour('n'));
    g.set(8, 0, paletteColour('n'));
    return g;
}

// A profile has no symmetry, so the rows are written in full. The body's outline sits at columns 3
// and 12 in the last row here and in the first row of playerEastBottom, which closes the seam; the
// west view inherits both by mirroring.
Glyph playerEastTop() {
    return sprite({
        "................",
        "......kkkk......",
        ".....khhhhk.....",
        "....khhhhhhk....",
        "...rkrrrrrrk....",
        "..r.khhhsssssk..",
        "....khhssskssk..",
        "....khhsssssssk.",
        "....khSsssssk...",
        ".....kkSsSk.....",
        "....kbbbbbbk....",
        "...kbbbbbbbbk...",
        "...kbbbBBbbbk...",
        "...kbbbBBbbbk...",
        "...kbbbBBbbbk...",
        "...knnnssnnnk...",
    });
}

Glyph playerEastBottom() {
    return sprite({
        "...knnnSSnnnk...",
        "...kbbbbbbbbk...",
        "....kbbbbbbk....",
        "....kBbbbbBk....",
        ".....kNNNNk.....",
        ".....kNNNNk.....",
        "....kNNkkNNk....",
        "....kNNkkNNk....",
        "...kNNk..kNNk...",
        "...kNNk..kNNk...",
        "...kNNk..kNNk...",
        "...khhk..khhhk..",
        "...kHHHk.kHHHHk.",
        "...kkkkk.kkkkkk.",
        "................",
        "................",
    });
}

Glyph bat() {
    return symmetricSprite({
        "........",
        "........",
        "k.......",
        "kk....k.",
        "kpk..kPk",
        "kppkkPPP",
        "kpppkPrP",
        "kppppPPP",
        "kpppppPw",
        "kppkppPP",
        "kpk.kpPP",
        "kk...kPP",
        "k.....kP",
        ".......k",
        "........",
        "........",
    });
}

// Drawn in full because the highlight lies on the upper left and the shade on the right; mirroring
// a half would repeat one of them on both sides.
Glyph slime() {
    return sprite({
        "................",
        "................",
        "................",
        "................",
        "................",
        "......kkkk......",
        "....kkggggkk....",
        "...kguuggggGk...",
        "..kgugggggggGk..",
        "..kggkwggkwggk..",
        "..kggkkggkkgGk..",
        ".kgggggggggggGk.",
        ".kgggggggggggGk.",
        "kGgggggggggggGGk",
        ".kGGGGGGGGGGGGk.",
        "..kkkkkkkkkkkk..",
    });
}

Glyph skeleton() {
    return symmetricSprite({
        "........",
        ".....kkk",
        "....keee",
        "...keeee",
        "...kekke",
        "...kerke",
        "...keeek",
        "....keee",
        "....keke",
        ".....kkk",
        "......ke",
        "...kkeee",
        "..keekke",
        "...kkeee",
        "..keekke",
        "...kk..k",
    });
}

Glyph ghost() {
    return symmetricSprite({
        "........",
        "......kk",
        "....kkvv",
        "...kvvvv",
        "..kvvvvv",
        "..kvvkkv",
        "..kvvkkv",
        "..kvvvvv",
        "..kvvvvk",
        "..kvvvvk",
        "..kvvvvv",
        "..kvvvvv",
        "..kvVvvv",
        "..kvk.kv",
        "...k...k",
        "........",
    });
}

// The mark on the body narrows through the mirroring: "RR" at columns 6 and 7 gives four pixels,
// and the single 'R' in the row below gives two.
Glyph spider() {
    return symmetricSprite({
        "........",
        ".m......",
        "..m.....",
        "..m..kkk",
        "m..mkddd",
        ".mmmkdmd",
        "...kdrrd",
        "mmmmkddd",
        "...kkddd",
        "..mkdddd",
        ".m.kddRR",
        "m..kdddR",
        "..mkdddd",
        ".m..kddd",
        ".m...kkk",
        "........",
    });
}

Glyph rat() {
    return sprite({
        "................",
        "................",
        "................",
        "................",
        "................",
        "...kk...........",
        "..kzzk..kkkkk...",
        "..kmmkkkmmmmmk..",
        ".kmkmmmmmmmmmmk.",
        "kmmmmmmmmmmmmmkz",
        "kzkmmmmmmmmmmdkz",
        ".kkdmmmmmmmmdk.z",
        "...kkdkkkkdkkzz.",
        "....kk...kk.....",
        "................",
        "................",
    });
}

// The 'k' at column 7 of rows 6 and 7 doubles into a pupil of two by two pixels.
Glyph floatingEye() {
    return symmetricSprite({
        "........",
        "........",
        ".....kkk",
        "...kkwww",
        "..kwwwww",
        ".kwrwwbb",
        ".kwwrbBk",
        ".kwwwbBk",
        ".kwrwwbb",
        "..kwwwww",
        "...kkwww",
        ".....kkk",
        "....R..R",
        "...R..R.",
        "...R...R",
        "........",
    });
}

Glyph snake() {
    return sprite({
        "................",
        ".........kkkk...",
        "........kggggk..",
        ".......kgkgggGk.",
        "...rr.kggggggGk.",
        "....rkkgggGGGk..",
        ".......kgGGk....",
        "......kggGk.....",
        ".....kggGk......",
        "....kggGk.......",
        "...kgGGk........",
        "...kgGGkkkkkk...",
        "....kgggggGGGGk.",
        ".....kkGGGGGGGk.",
        "......kkkkkkkk..",
        "................",
    });
}

// The blade is two columns with different tones, 'w' at 7 and 'l' at 8, so it needs full rows; a
// mirrored half would make both the same.
Glyph swordNorth() {
    return sprite({
        "................",
        ".......wl.......",
        ".......wl.......",
        ".......wl.......",
        ".......wl.......",
        ".......wl.......",
        ".......wl.......",
        ".......wl.......",
        ".......wl.......",
        ".......wl.......",
        "....Yyyyyyyy....",
        ".......hN.......",
        ".......hN.......",
        ".......hN.......",
        ".......yY.......",
        "................",
    });
}

// A quarter turn of the upright sword can only give a level one, so the diagonal has its own
// drawing. The blade moves one column left for each row down, from the tip at column 14, row 1,
// and the guard crosses it from column 3, row 8 to column 8, row 13.
Glyph swordNorthEast() {
    return sprite({
        "................",
        "..............w.",
        ".............wl.",
        "............wl..",
        "...........wl...",
        "..........wl....",
        ".........wl.....",
        "........wl......",
        "...Y...wl.......",
        "....y.wl........",
        ".....yl.........",
        "....hNy.........",
        "...hN..y........",
        "..hN....Y.......",
        ".yY.............",
        "................",
    });
}

} // namespace

// Replaces whole glyphs at the codes above and leaves the others in the set alone. A row of the
// wrong length or an unknown letter throws from the sprite helpers when this runs, and glyphs
// stored before that point stay in the set.
void drawActors(GlyphSet& set) {
    // Facing north, up the sheet, shows the hero's back; facing south shows the face.
    set[kPlayerNorth] = playerBackTop();
    set[kPlayerNorth + 1] = playerBackBottom();
    set[kPlayerEast] = playerEastTop();
    set[kPlayerEast + 1] = playerEastBottom();
    set[kPlayerSouth] = playerFrontTop();
    set[kPlayerSouth + 1] = playerFrontBottom();
    // Reads the east glyphs back from the set, so they must be stored first. Both halves are
    // flipped about the same axis, which keeps their seam aligned.
    set[kPlayerWest] = mirrored(set[kPlayerEast]);
    set[kPlayerWest + 1] = mirrored(set[kPlayerEast + 1]);

    // The order decides the codes: the bat gets 208, the slime 209 and so on to the snake at 215.
    // Reordering the list changes which picture a code shows.
    const Glyph monsters[] = {bat(),    slime(), skeleton(),    ghost(),
                              spider(), rat(),   floatingEye(), snake()};
    // The bound must match the length of the array, as nothing derives one from the other.
    for (int i = 0; i < 8; ++i)
        set[kMonsters + i] = monsters[i];

    set[kSwordNorth] = swordNorth();
    // Needs the north sword already in the set. The clockwise turn sends column x, row y to column
    // 15 - y, row x, so the tip at column 7, row 1 lands at column 14, row 7 and points east.
    set[kSwordEast] = quarterTurned(set[kSwordNorth]);
    set[kSwordNorthEast] = swordNorthEast();
    set[kSwordSouthEast] = mirrored(set[kSwordNorthEast]);
}

} // namespace charset
