#pragma once
// The player: a tall thing that shows its facing and its magic, moved once per
// game tick by the controls.
#include "actors/thing.h"

namespace trels {

class TPlayer : public TThing {
  public:
    TPlayer(int x, int y); // Create: does not draw
    void SetMagic(std::int32_t value) override;
    void SetFacing(TDirection d);
    // One tick of the player's behaviour.
    void Move();

    std::int32_t MoveDelay() const { return FMoveDelay; }
    std::int32_t MoveCount() const { return FMoveCount; }
    bool DropHandled() const { return bDropHandled; }
    void SetDropHandled(bool b) { bDropHandled = b; }

  private:
    bool bDropHandled = false;

    // The steps of Move.
    bool TryStepTo(int x, int y);
    bool Jink(int dx, int dy);
    bool StepOrPickUp(int dx, int dy);
    void FollowWithView();
    bool DropInto(int x, int y);
    void Drop(bool bMoved);
};

// The Align flag as Move last saw it; false at program start, never reset.
extern bool PrevAlign;

} // namespace trels
