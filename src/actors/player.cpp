#include "actors/player.h"

#include "controls/key_bindings.h"
#include "world/char_map.h"
#include "world/world_state.h"

namespace trels {

namespace {
// Ticks a turn takes before the first step, and the pause after a run's first step.
constexpr std::int32_t kTurnDelay = 3;
constexpr std::int32_t kFirstStepDelay = 4;
// The view follows when the head comes within this many positions of its edge.
constexpr int kViewMargin = 14;

void RecentreAttachedView(TWorldState& w, bool bInX, bool bInY) {
    if (MapView* view = w.View) view->RecentreView(bInX, bInY);
}

// -1, 0 or +1 from a pair of opposing controls; both held cancel out.
int Axis(bool negative, bool positive) {
    if (negative && !positive) return -1;
    if (positive && !negative) return 1;
    return 0;
}

TDirection WantedFacing(int dx, int dy) {
    if (dx > 0) return dirE;
    if (dx < 0) return dirW;
    return dy < 0 ? dirN : dirS;
}
} // namespace

TPlayer::TPlayer(int x, int y, TThingLooks& looks) : TThing(x, y, looks) {
    // The level that creates the player shows its start magic on the gauge.
    FposX = x;
    FposY = y;
    bDrawn = false;
    SetFacing(dirE);
    bTall = true;
    bDropHandled = false;
}

void TPlayer::SetMagic(TWorldState& w, std::int32_t value) {
    FMagic = ClampMagic(value);
    ShowMagicOnGauge(w, FMagic);
}

void TPlayer::SetFacing(TDirection d) {
    FFacing = d;
    switch (d) {
    case dirN:
        FShapeTop = glyph::PlayerNorth;
        break;
    case dirNE:
    case dirE:
    case DirSE:
        FShapeTop = glyph::PlayerEast;
        break;
    case dirS:
        FShapeTop = glyph::PlayerSouth;
        break;
    case dirSW:
    case dirW:
    case dirNW:
        FShapeTop = glyph::PlayerWest;
        break;
    }
    // Each facing's feet glyph follows its head glyph.
    FShapeBottom = FShapeTop + 1;
}

bool TPlayer::TryStepTo(const TWorldState& w, int x, int y) {
    if (!CanMoveTo(w, x, y)) return false;
    FposX = x;
    FposY = y;
    return true;
}

bool TPlayer::Jink(TWorldState& w, int dx, int dy) {
    const TCharMap& CharMap = w.CharMap;
    if (dy == 0) {
        // Around the end of a wall that blocks only the head or only the feet.
        const int c = FposX + dx;
        const bool headWall = IsWallGlyph(CharMap[c][FposY]);
        const bool feetWall = IsWallGlyph(CharMap[c][FposY + 1]);
        if (headWall && !feetWall) return TryStepTo(w, c, FposY + 1);
        if (feetWall && !headWall) return TryStepTo(w, c, FposY - 1);
        return false;
    }
    if (dx != 0) return false;
    // Diagonally past the free end of a horizontal run just above or below.
    const std::uint32_t beyond = dy < 0 ? CharMap[FposX][FposY - 1] : CharMap[FposX][FposY + 2];
    if (beyond == glyph::WallEndEast) return TryStepTo(w, FposX + 1, FposY + dy);
    if (beyond == glyph::WallEndWest) return TryStepTo(w, FposX - 1, FposY + dy);
    return false;
}

bool TPlayer::StepOrPickUp(TWorldState& w, int dx, int dy) {
    UnDraw(w);
    bool moved = TryStepTo(w, FposX + dx, FposY + dy);
    if (!moved && dx != 0) moved = TryStepTo(w, FposX + dx, FposY);
    if (!moved && dy != 0) moved = TryStepTo(w, FposX, FposY + dy);
    if (!moved) moved = Jink(w, dx, dy);

    if (!moved) {
        // Sideways: in front of the head, then of the feet. The body is undrawn, so
        // its own cells show what lies beneath it.
        if (!TryPickUp(w, FposX + dx, FposY + dy)) TryPickUp(w, FposX + dx, FposY + dy + 1);
    } else {
        ++FMoveCount;
        if (FMoveCount == 1) FMoveDelay = kFirstStepDelay;
    }
    Draw(w);
    return moved;
}

void TPlayer::FollowWithView(TWorldState& w) {
    MapView* view = w.View;
    if (!view) return;
    const int vx = FposX - view->ViewXStart();
    if (vx < kViewMargin || view->ViewWidth() - vx < kViewMargin) view->RecentreView(true, false);
    const int vy = FposY - view->ViewYStart();
    if (vy < kViewMargin || view->ViewHeight() - vy < kViewMargin) view->RecentreView(false, true);
}

bool TPlayer::DropInto(TWorldState& w, int x, int y) {
    if (Low8(w.CharMap[x][y]) != glyph::Floor) return false;
    --FSwagCnt;
    const auto code = static_cast<std::uint32_t>(FSwagBag[FSwagCnt]);
    SetMapChar(w, x, y, code);
    LogItemDropped(w, x, y, code);
    bDropHandled = true;
    return true;
}

void TPlayer::Drop(TWorldState& w, const TControlFlags& held, bool bMoved) {
    if (!held[TControl::Drop] || FSwagCnt <= 0) {
        bDropHandled = false;
        return;
    }
    if (bMoved) {
        // Walking: one item a step into the cell just left behind, if it is empty.
        const TOffset back = StepOffset(OppositeDirection(FFacing), true);
        DropInto(w, FposX + back.dx, FposY + back.dy);
        return;
    }
    if (bDropHandled) return; // one item per press while standing
    const TOffset front = StepOffset(FFacing, true);
    const int x = FposX + front.dx;
    const int y = FposY + front.dy;
    if (DropInto(w, x, y)) return;
    if (FFacing == dirE || FFacing == dirW) DropInto(w, x, y + 1);
}

void TPlayer::Move(TWorldState& w, const TControlFlags& held, bool& PrevAlign) {
    const bool align = held[TControl::Align];
    if (align != PrevAlign) {
        PrevAlign = align;
        if (align) RecentreAttachedView(w, true, true);
    }

    const int dx = Axis(held[TControl::Left], held[TControl::Right]);
    const int dy = Axis(held[TControl::Up], held[TControl::Down]);
    bool moved = false;

    if (dx == 0 && dy == 0) {
        FMoveCount = 0;
        FMoveDelay = 0;
    } else if (FMoveDelay != 0) {
        --FMoveDelay; // a waiting tick does nothing else, not even a turn
    } else if (const TDirection wanted = WantedFacing(dx, dy); wanted != FFacing) {
        UnDraw(w);
        SetFacing(wanted);
        FMoveDelay = kTurnDelay;
        Draw(w);
    } else {
        moved = StepOrPickUp(w, dx, dy);
        FollowWithView(w);
    }

    Drop(w, held, moved);
}

} // namespace trels
