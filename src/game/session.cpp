/*
 * Starts a game and keeps its view and explored area in step with the window. Start stores the
 * seeds and options, resets the run's counters, builds the level and then marks what the view
 * shows. Resizing sets the size first, then aims the view at the player and eases it.
 */
#include "game/session.h"

#include <algorithm>

#include "random/game_random.h"
#include "random/general_random.h"
#include "world/maze.h"

namespace trels {

TGameSession::TGameSession() {
    // The level calls back into this session through these pointers, so they hold only while the
    // session stays at its address.
    FLevel.View = this;
    FLevel.Options = this;
    FLevel.Gauge = this;
    FLevel.Items = this;
    SeedThingLooks(FLevel.ThingLooks, 0);
}

TGameSession::~TGameSession() = default;

void TGameSession::BuildGame(TLevelState& level) const {
    // Both generators must be seeded before BuildLevel draws from them; the same stored seeds then
    // serve whichever level is passed in.
    SeedGameFromText(level.GameRandom, FSeedBytes);
    SeedThingLooks(level.ThingLooks, FLooksSeed);
    BuildLevel(level);
    level.MapChangedFrom = 0;
}

void TGameSession::Start(std::string_view seedBytes, bool bRooms, std::uint32_t looksSeed,
                         bool bSprint) {
    // BuildGame reads these fields, so they are set before it runs. FbSprintOver must also be
    // cleared by then, since MarkExplored does nothing while it is set.
    FSeedBytes.assign(seedBytes);
    FbRooms = bRooms;
    FLooksSeed = looksSeed;
    FTick = 0;
    FbSprint = bSprint;
    FbSprintOver = false;
    FTally = {};
    FbBuiltMapValid = false;
    BuildGame(FLevel);
    // The view shows the new level where it stands before it eases away.
    ExploreFromViewOnly();
}

TRunFigures TGameSession::Figures() const {
    TRunFigures f;
    f.seedBytes = FSeedBytes;
    f.bRooms = FbRooms;
    f.ticks = FTick;
    f.treasures = FTally.treasures;
    f.potions = FTally.potions;
    // Without a player the bag count stays 0.
    if (const TPlayer* player = FLevel.Player.get()) f.bagItems = player->SwagCount();
    f.explored = static_cast<std::uint32_t>(FExplored.Count());
    f.bSprint = FbSprint;
    f.lastTreasureTick = FTally.lastTreasureTick;
    return f;
}

void TGameSession::SetViewSize(int width, int height) {
    width = std::clamp(width, 0, MapSize);
    height = std::clamp(height, 0, MapSize);
    if (width == View.FViewWidth && height == View.FViewHeight) return;
    View.FViewWidth = width;
    View.FViewHeight = height;
    // A larger view uncovers positions without moving, so they are marked here.
    MarkExplored();
}

void TGameSession::ResizeView(int width, int height) {
    SetViewSize(width, height);
    RecentreView(true, true);
    UpdateView();
}

void TGameSession::RecentreView(bool bInX, bool bInY) {
    // A window can be resized before the first level exists; there is
    // nothing to centre on then.
    if (const TPlayer* player = FLevel.Player.get())
        View.Recentre(bInX, bInY, player->FposX, player->FposY);
    UpdateView();
}

} // namespace trels
