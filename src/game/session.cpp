/*
 * Starts, resets and resizes the one game session. Start stores the seeds and the rooms option,
 * and BuildGame builds the level from them; view changes run through SetViewSize, RecentreView and
 * UpdateView, which mark what comes into sight in FExplored.
 */
#include "game/session.h"

#include <algorithm>
#include <cstring>

#include "random/game_random.h"
#include "random/general_random.h"
#include "world/maze.h"

namespace trels {

TGameSession GameSession;

void TGameSession::Reset() {
    AttachMapView(nullptr);
    AttachGameOptions(nullptr);
    AttachMagicGauge(nullptr);
    FPainter = nullptr;
    ReleaseLevel();
    ClearCharMap();
    std::memset(MazeCells, 0, sizeof(MazeCells));
    GameRandom = TGameRandom{};
    SeedThingLooks(0);
    ControlFlags = {};
    KeyDownTargets.fill(std::nullopt);
    KeyUpTargets.fill(std::nullopt);
    PrevAlign = false;
    FSeedBytes.clear();
    FbRooms = true;
    FbGhostMode = false;
    FLooksSeed = 0;
    FTick = 0;
    View = {};
    FExplored.Clear();
    // FBuiltMap itself is left alone; the flag alone says that its contents no longer count.
    FbBuiltMapValid = false;
}

void TGameSession::Attach() {
    AttachMapView(this);
    AttachGameOptions(this);
}

void TGameSession::AttachPainter(TViewPainter* painter) {
    FPainter = painter;
    Attach();
}

void TGameSession::BuildGame() {
    Attach();
    // Seeding after BuildLevel would be too late: it already picks random cells for the things and
    // the items.
    SeedGameFromText(FSeedBytes);
    SeedThingLooks(FLooksSeed);
    BuildLevel();
}

void TGameSession::Start(std::string_view seedBytes, bool bRooms, std::uint32_t looksSeed) {
    FSeedBytes.assign(seedBytes);
    FbRooms = bRooms;
    FLooksSeed = looksSeed;
    FTick = 0;
    FbBuiltMapValid = false;
    BuildGame();
    // The view shows the new level where it stands before it eases away.
    FExplored.Clear();
    // Marks after the clearing, or the part of the new level in view would count as unexplored
    // until the view next changed.
    MarkExplored();
}

void TGameSession::SetViewSize(int width, int height) {
    width = std::clamp(width, 0, MapSize);
    height = std::clamp(height, 0, MapSize);
    if (width == View.FViewWidth && height == View.FViewHeight) return;
    View.FViewWidth = width;
    View.FViewHeight = height;
    MarkExplored();
}

void TGameSession::ResizeView(int width, int height) {
    SetViewSize(width, height);
    // RecentreView ends with an easing step of its own, so a resize takes two.
    RecentreView(true, true);
    UpdateView();
}

void TGameSession::RecentreView(bool bInX, bool bInY) {
    // A window can be resized before the first level exists; there is
    // nothing to centre on then.
    if (Player) View.Recentre(bInX, bInY, Player->FposX, Player->FposY);
    UpdateView();
}

} // namespace trels
