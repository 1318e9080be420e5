// The sixteen treasures.
#include "glyph.h"

namespace charset {

namespace {

// Treasures take the 16 codes 176 to 191, so the block ends right before the potions, which begin
// at 192.
constexpr int kTreasures = 176;

// Eight letters a row give the left half, and the right half mirrors it. What touches column 7
// therefore doubles: the w ending row 4, counting from 0, becomes a highlight two pixels wide.
Glyph coin() {
    return symmetricSprite({
        "........",
        "........",
        ".....kkk",
        "...kkyyy",
        "..kyyyyw",
        "..kyyYYY",
        ".kyyYyyy",
        ".kyyYyyy",
        ".kyyYyyy",
        ".kyyYyyy",
        "..kyyYYY",
        "..kyyyyy",
        "...kkYYY",
        ".....kkk",
        "........",
        "........",
    });
}

// Each coin is a light y row above a dark Y row: three coins on the left, five in the middle,
// three on the right. The right stack sits one row lower, so its light rows lie beside the
// middle's dark ones. Neighbouring stacks share a k column, 5 or 11.
Glyph coinStacks() {
    return sprite({
        "................",
        "................",
        "................",
        "......kkkkk.....",
        ".....kyyywyk....",
        ".....kYYYYYk....",
        ".....kyyyyyk....",
        ".kkkkkYYYYYk....",
        "kyywykyyyyykkkk.",
        "kYYYYkYYYYYkywyk",
        "kyyyykyyyyykYYYk",
        "kYYYYkYYYYYkyyyk",
        "kyyyykyyyyykYYYk",
        "kYYYYkYYYYYkyyyk",
        "kkkkkkkkkkkkYYYk",
        "............kkkk",
    });
}

Glyph ruby() {
    return symmetricSprite({
        "........",
        "........",
        "........",
        "....kkkk",
        "...kzzrr",
        "..kzrrrR",
        ".kRRRRRR",
        ".krrrRRr",
        "..krrRRr",
        "...krRRr",
        "....krRr",
        ".....krR",
        "......kr",
        ".......k",
        "........",
        "........",
    });
}

// The light falls from one side, u down the left edge and G down the right, which a mirrored half
// could not show; hence the full rows.
Glyph emerald() {
    return sprite({
        "................",
        "................",
        "................",
        "....kkkkkkkk....",
        "...kuuuuuuuuk...",
        "..kuggggggggGk..",
        "..kugGGGGGGgGk..",
        "..kugGugggGgGk..",
        "..kugGggggGgGk..",
        "..kugGGGGGGgGk..",
        "..kuggggggggGk..",
        "...kGGGGGGGGk...",
        "....kkkkkkkk....",
        "................",
        "................",
        "................",
    });
}

Glyph sapphire() {
    return sprite({
        "................",
        "................",
        ".....kkkkkk.....",
        "...kkbbbbbbkk...",
        "..kbcwbbbbbbBk..",
        ".kbccbbbbbbbbBk.",
        ".kbcbbbbbbbbbBk.",
        "kbbbbbbbbbbbbbBk",
        "kbbbbbbbbbbbbbBk",
        "kbbbbbbbbbbbbBBk",
        ".kbbbbbbbbbbBBk.",
        ".kBbbbbbbbbBBBk.",
        "..kBBbbbbBBBBk..",
        "...kkBBBBBBkk...",
        ".....kkkkkk.....",
        "................",
    });
}

// The k outline matches the ruby's pixel for pixel, so only the letters inside and the sparkles
// tell them apart. Each sparkle is doubled: row 1 has w at columns 6 and 9, row 12 at columns 0
// and 15.
Glyph diamond() {
    return symmetricSprite({
        "........",
        "......w.",
        "........",
        "....kkkk",
        "...kwwcc",
        "..kwcccx",
        ".kxxxxxx",
        ".kcccxxc",
        "..kccxxc",
        "...kcxxc",
        "....kcxc",
        ".....kcx",
        "w.....kc",
        ".......k",
        "........",
        "........",
    });
}

Glyph amethyst() {
    return sprite({
        "................",
        ".......k........",
        "......kpk.......",
        "......kpPk......",
        ".....kzpPk......",
        ".k...kzpPk..k...",
        "kpk..kzpPk.kpk..",
        "kzPk.kzpPk.kpPk.",
        "kzpPkkzpPkkzpPk.",
        "kzpPkzppPPkzpPk.",
        ".kpPkzpPPk.kzPk.",
        ".kzpPkpPPkkzpPk.",
        "..kPPPPPPPPPPk..",
        "...kddddddddk...",
        "...kkkkkkkkkk...",
        "................",
    });
}

// The dots at column 7 in rows 7 to 11 are the hole in the band.
Glyph ring() {
    return symmetricSprite({
        "........",
        "........",
        ".....kkk",
        "....kzrr",
        "....kRRR",
        ".....kyy",
        "....kyYk",
        "...kyYk.",
        "..kyYk..",
        "..kyk...",
        "..kyk...",
        "..kyYk..",
        "...kyYkk",
        "....kYYY",
        ".....kkk",
        "........",
    });
}

// Only the N shade on the right, in rows 8 to 12, departs from a mirror image.
Glyph moneyBag() {
    return sprite({
        "................",
        "................",
        "....kkk..kkk....",
        "....knnkknnk....",
        ".....knnnnk.....",
        "......kyyk......",
        ".....knnnnk.....",
        "....knnnnnnk....",
        "...knnnnnnnNk...",
        "..knnnyyyynnNk..",
        "..knnyyYYyynNk..",
        "..knnyyYYyynNk..",
        "..knnnyyyynnNk..",
        "...kNnnnnnnNk...",
        "....kkkkkkkk....",
        "................",
    });
}

// The single r in row 4 yields two stones, at columns 5 and 10.
Glyph chalice() {
    return symmetricSprite({
        "........",
        "..kkkkkk",
        "..kyyyyy",
        "..kyyyyy",
        "..kyYryy",
        "...kyyyy",
        "...kYyyy",
        "....kYyy",
        ".....kYy",
        "......kY",
        "......ky",
        "......ky",
        ".....kyy",
        "...kkyyy",
        "...kYYYY",
        "...kkkkk",
    });
}

// Mirroring turns the r and b of row 10 into four stones, at columns 3, 5, 10 and 12.
Glyph crown() {
    return symmetricSprite({
        "........",
        "........",
        "........",
        ".......b",
        "..r....y",
        ".kyk..ky",
        ".kyyk.ky",
        ".kyyykyy",
        ".kyyyyyy",
        ".kyyyyyy",
        ".kYrYbYY",
        ".kYYYYYY",
        ".kkkkkkk",
        "........",
        "........",
        "........",
    });
}

// The chain has no k outline: it is one pixel a row, stepping inward every two rows from row 1
// until the halves meet in row 7.
Glyph amulet() {
    return symmetricSprite({
        "........",
        "...Y....",
        "...y....",
        "....Y...",
        "....y...",
        ".....Y..",
        ".....y..",
        "......yy",
        ".....kyy",
        "....kybb",
        "...kybcb",
        "...kybbb",
        "...kyBbb",
        "....kyBB",
        ".....kyy",
        "......kk",
    });
}

Glyph goldBar() {
    return sprite({
        "................",
        "................",
        "................",
        "................",
        "................",
        "....kkkkkkkk....",
        "...kwyyyyyyyk...",
        "..kyyyyyyyyyyk..",
        ".kYYYYYYYYYYYYk.",
        ".kYYYYooYYYYYYk.",
        ".kYYYYYYYYYYYYk.",
        ".kooooooooooook.",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
        "................",
    });
}

// The halves differ only at the lock in row 8, y on the left and Y on the right.
Glyph chest() {
    return sprite({
        "................",
        "................",
        "................",
        "...kkkkkkkkkk...",
        "..knnnnnnnnnnk..",
        ".knNNNNNNNNNNnk.",
        ".kNnnnnnnnnnnNk.",
        ".kmmmmmyymmmmmk.",
        ".knnnnnyYnnnnnk.",
        ".knnnnnYYnnnnnk.",
        ".kNNNNNNNNNNNNk.",
        ".knnnnnnnnnnnnk.",
        ".kNNNNNNNNNNNNk.",
        ".kmkkkkkkkkkkmk.",
        "..k..........k..",
        "................",
    });
}

Glyph key() {
    return sprite({
        "................",
        "................",
        "................",
        "................",
        "..kkkk..........",
        ".kyyyyk.........",
        "kyykkyyk........",
        "kyk..kykkkkkkkk.",
        "kyk..kyyyyyyyyyk",
        "kyykkyyYYYYkYkYk",
        ".kYYYYk....kYkYk",
        "..kkkk.....kkkkk",
        "................",
        "................",
        "................",
        "................",
    });
}

// From row 7 to row 13 the shaft is the same kyYk, one column further left in each row, so
// shifting a single row breaks the diagonal.
Glyph sceptre() {
    return sprite({
        "................",
        "..........kkk...",
        ".........kpzpk..",
        "........kpppppk.",
        "........kPpppPk.",
        ".........kPPPk..",
        "........kYyk....",
        ".......kyYk.....",
        "......kyYk......",
        ".....kyYk.......",
        "....kyYk........",
        "...kyYk.........",
        "..kyYk..........",
        ".kyYk...........",
        ".kkk............",
        "................",
    });
}

} // namespace

void drawTreasures(GlyphSet& set) {
    // The order of this list gives each treasure its code: coin() gets 176, diamond() as the sixth
    // gets 181 and sceptre() gets 191. Moving an entry changes its code.
    const Glyph treasures[] = {
        coin(),     coinStacks(), ruby(),  emerald(), sapphire(), diamond(), amethyst(), ring(),
        moneyBag(), chalice(),    crown(), amulet(),  goldBar(),  chest(),   key(),      sceptre()};
    // The count is written out and must change with the list; a seventeenth entry would land on
    // 192, the first potion.
    for (int i = 0; i < 16; ++i)
        set[kTreasures + i] = treasures[i];
}

} // namespace charset
