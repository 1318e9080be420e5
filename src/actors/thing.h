#pragma once
// Things that stand on the map and draw themselves into it: the monsters, and
// through TPlayer, the player. They act on the world they are given.
#include <cstdint>

#include "actors/directions.h"
#include "random/general_random.h"
#include "world/char_map.h"

namespace trels {

constexpr int SwagBagSize = 32;
// The magic every thing, and the player, starts a level with.
constexpr std::int32_t StartMagic = 128;

// All that a thing holds, kept apart so that a game's snapshot can take it
// whole: put back, the thing stands, faces and carries as it did. Its cells
// on the map are the map's business.
struct TThingState {
    std::int32_t FposX = 0;
    std::int32_t FposY = 0;
    std::int32_t Delay = 0;
    std::int32_t Speed = 0;
    bool bDrawn = false;
    bool bTall = false;
    TDirection FFacing = dirE;
    std::int32_t FShapeTop = 0;
    std::int32_t FShapeBottom = 0;
    TSwordPhase FSwordPhase = swdIdle;
    bool FbSwordDrawn = false;
    std::int32_t FSwordX = 0;
    std::int32_t FSwordY = 0;
    std::int32_t FCharUnderTop = 0;
    std::int32_t FCharUnderBottom = 0;
    std::int32_t FCharUnderSword = 0;
    std::int32_t FMoveDelay = 0;
    std::int32_t FMoveCount = 0;
    std::int32_t FMagic = 0;
    // The map codes of what was picked up, in order: a byte each, as on the
    // map, which keeps the 3200 things of a level 300 KB smaller.
    TMapCode FSwagBag[SwagBagSize] = {};
    std::int32_t FSwagCnt = 0;
    bool operator==(const TThingState&) const = default;
};

class TThing : protected TThingState {
  public:
    // Create: does not draw. The look is one draw of the game's looks.
    TThing(int x, int y, TThingLooks& looks);
    virtual ~TThing() = default;
    TThing(const TThing&) = delete;
    TThing& operator=(const TThing&) = delete;

    // Undraws, for callers that take a thing off a live map before releasing it.
    void Destroy(TWorldState& w);
    void Draw(TWorldState& w);
    void UnDraw(TWorldState& w);
    // Redraws the thing where it stands.
    void Move(TWorldState& w);
    void SetFacing(TDirection d);
    bool CanMoveTo(const TWorldState& w, int x, int y) const;
    bool TryPickUp(TWorldState& w, int x, int y);
    virtual bool AddSwag(std::int32_t code);
    // The player shows its magic on the world's gauge.
    virtual void SetMagic(TWorldState& w, std::int32_t value);

    std::int32_t Magic() const { return FMagic; }
    TDirection Facing() const { return FFacing; }
    bool Drawn() const { return bDrawn; }
    bool Tall() const { return bTall; }
    std::int32_t ShapeTop() const { return FShapeTop; }
    std::int32_t ShapeBottom() const { return FShapeBottom; }
    std::int32_t SwagCount() const { return FSwagCnt; }
    std::int32_t SwagAt(int i) const { return FSwagBag[i]; }
    std::int32_t SwordX() const { return FSwordX; }
    std::int32_t SwordY() const { return FSwordY; }
    bool SwordDrawn() const { return FbSwordDrawn; }
    // Nothing in the game sets a sword phase; tests and future weapons do.
    void SetSwordPhase(TSwordPhase phase) { FSwordPhase = phase; }
    TThingState State() const { return *this; }
    // Takes the state as it is; a gauge shows it once told (the session does).
    void SetState(const TThingState& s) { static_cast<TThingState&>(*this) = s; }

    using TThingState::Delay;
    using TThingState::FposX;
    using TThingState::FposY;
    using TThingState::Speed;

  protected:
    static std::int32_t ClampMagic(std::int32_t value);
};

} // namespace trels
