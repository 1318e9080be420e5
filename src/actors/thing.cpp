/*
 * Stamps a thing's glyphs into the character map, takes them off again and lets it pick up what
 * lies on the map. Draw saves the codes it covers and UnDraw writes them back, so a caller
 * undraws, changes position or height, and then draws. A second Draw without an UnDraw between
 * would save the thing's own glyph as the ground beneath it.
 */
#include "actors/thing.h"

#include "random/general_random.h"
#include "world/char_map.h"
#include "world/world_state.h"

namespace trels {

namespace {
constexpr std::int32_t kMaxMagic = 255;
constexpr std::int32_t kStartSpeed = 300;
constexpr std::uint32_t kThingShapes = 8;
// The map's first ghost-mode row and column, and the last ones a tall body fits.
constexpr int kGhostMin = 1;
constexpr int kGhostMaxX = 1118;
constexpr int kGhostMaxY = 1117;
} // namespace

// FShapeBottom stays 0 here, so a tall kind must set it before its first Draw; TPlayer does so in
// its own SetFacing.
TThing::TThing(int x, int y, TThingLooks& looks) {
    FMoveDelay = 0;
    FMoveCount = 0;
    Delay = 0;
    Speed = kStartSpeed;
    FposX = x;
    FposY = y;
    bDrawn = false;
    TThing::SetFacing(dirE);
    // Looks come from the looks generator that each game start seeds, never
    // from the generator that builds the level.
    FShapeTop = static_cast<std::int32_t>(glyph::ThingFirst + ThingLooksRange(looks, kThingShapes));
    bTall = false;
    FSwordX = 0;
    FSwordY = 0;
    FbSwordDrawn = false;
    FSwordPhase = swdIdle;
    FMagic = StartMagic;
    FSwagCnt = 0;
}

std::int32_t TThing::ClampMagic(std::int32_t value) {
    if (value > kMaxMagic) return kMaxMagic;
    if (value < 0) return 0;
    return value;
}

void TThing::SetMagic(TWorldState&, std::int32_t value) {
    FMagic = ClampMagic(value);
}

void TThing::SetFacing(TDirection d) {
    FFacing = d;
}

void TThing::Destroy(TWorldState& w) {
    UnDraw(w);
}

void TThing::Draw(TWorldState& w) {
    TCharMap& CharMap = w.CharMap;
    FCharUnderTop = static_cast<std::int32_t>(CharMap[FposX][FposY]);
    SetMapChar(w, FposX, FposY, static_cast<std::uint32_t>(FShapeTop));
    if (bTall) {
        FCharUnderBottom = static_cast<std::int32_t>(CharMap[FposX][FposY + 1]);
        SetMapChar(w, FposX, FposY + 1, static_cast<std::uint32_t>(FShapeBottom));
    }
    // Only swdL1 and swdR1 swing the sword off the facing: a thing facing dirE holds it at dirNE
    // in swdL1 and at DirSE in swdR1.
    if (FSwordPhase != swdIdle) {
        TDirection a = CardinalOf(FFacing);
        if (FSwordPhase == swdL1) a = TurnDirection(a, -1);
        if (FSwordPhase == swdR1) a = TurnDirection(a, +1);
        const TOffset off = SwordOffset(a, bTall);
        FSwordX = FposX + off.dx;
        FSwordY = FposY + off.dy;
        const std::uint32_t under = CharMap[FSwordX][FSwordY];
        // Where the sword may not cover the cell, FbSwordDrawn stays false and UnDraw leaves that
        // cell alone.
        if (SwordMayCover(under)) {
            FCharUnderSword = static_cast<std::int32_t>(under);
            SetMapChar(w, FSwordX, FSwordY, SwordGlyph(a));
            FbSwordDrawn = true;
        }
    }
    bDrawn = true;
}

// The body is restored at the current position, so this must run before FposX or FposY changes.
// Each flag is cleared once its cells are restored, which makes a second call do nothing.
void TThing::UnDraw(TWorldState& w) {
    if (bDrawn) {
        SetMapChar(w, FposX, FposY, static_cast<std::uint32_t>(FCharUnderTop));
        if (bTall) SetMapChar(w, FposX, FposY + 1, static_cast<std::uint32_t>(FCharUnderBottom));
        bDrawn = false;
    }
    if (FbSwordDrawn) {
        SetMapChar(w, FSwordX, FSwordY, static_cast<std::uint32_t>(FCharUnderSword));
        FbSwordDrawn = false;
    }
}

void TThing::Move(TWorldState& w) {
    UnDraw(w);
    Draw(w);
}

// Call it with the body undrawn: a tall thing stepping down or up would otherwise test one of its
// own glyphs instead of the ground. Ghost mode checks the bounds alone and ignores what is on the
// map.
bool TThing::CanMoveTo(const TWorldState& w, int x, int y) const {
    const TCharMap& CharMap = w.CharMap;
    if (OptionGhostMode(w))
        return x >= kGhostMin && x <= kGhostMaxX && y >= kGhostMin && y <= kGhostMaxY;
    if (!IsPassableGlyph(CharMap[x][y])) return false;
    return !bTall || IsPassableGlyph(CharMap[x][y + 1]);
}

bool TThing::AddSwag(std::int32_t code) {
    if (FSwagCnt >= SwagBagSize) return false;
    FSwagBag[FSwagCnt] = static_cast<TMapCode>(code);
    ++FSwagCnt;
    return true;
}

bool TThing::TryPickUp(TWorldState& w, int x, int y) {
    const std::uint32_t c = w.CharMap[x][y];
    if (IsMagicGlyph(c)) {
        if (FMagic < kMaxMagic) {
            // SetMagic is virtual, so the player's gauge follows each point taken.
            SetMagic(w, FMagic + 1);
            // A potion's code counts down by one a point, until the code below it is no longer a
            // magic glyph and floor takes its place.
            const std::uint32_t left = IsMagicGlyph(c - 1) ? c - 1 : glyph::Floor;
            SetMapChar(w, x, y, left);
            LogItemTaken(w, x, y, c, left);
            return true;
        }
        // Magic is full: the whole potion, with what is left in it, goes into the bag.
        if (!AddSwag(static_cast<std::int32_t>(c))) return false;
        SetMapChar(w, x, y, glyph::Floor);
        LogItemTaken(w, x, y, c, glyph::Floor);
        return true;
    }
    // With a full bag the treasure stays on the map and nothing is logged.
    if (IsTreasureGlyph(c)) {
        if (!AddSwag(static_cast<std::int32_t>(c))) return false;
        SetMapChar(w, x, y, glyph::Floor);
        LogItemTaken(w, x, y, c, glyph::Floor);
        return true;
    }
    return false;
}

} // namespace trels
