#pragma once
// The player: a tall thing that shows its facing and its magic, moved once per
// game tick by the controls.
#include "actors/thing.h"
#include "controls/key_bindings.h"

namespace trels {

class TPlayer : public TThing {
  public:
    TPlayer(int x, int y, TThingLooks& looks); // Create: does not draw
    void SetMagic(TWorldState& w, std::int32_t value) override;
    void SetFacing(TDirection d);
    // One tick of the player's behaviour in world w with the controls held.
    // PrevAlign is the Align flag as Move last saw it (the level keeps it).
    void Move(TWorldState& w, const TControlFlags& held, bool& PrevAlign);

    std::int32_t MoveDelay() const { return FMoveDelay; }
    std::int32_t MoveCount() const { return FMoveCount; }
    bool DropHandled() const { return bDropHandled; }
    void SetDropHandled(bool b) { bDropHandled = b; }

  private:
    bool bDropHandled = false;

    // The steps of Move.
    bool TryStepTo(const TWorldState& w, int x, int y);
    bool Jink(TWorldState& w, int dx, int dy);
    bool StepOrPickUp(TWorldState& w, int dx, int dy);
    void FollowWithView(TWorldState& w);
    bool DropInto(TWorldState& w, int x, int y);
    void Drop(TWorldState& w, const TControlFlags& held, bool bMoved);
};

} // namespace trels
