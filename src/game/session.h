#pragma once
// The game being played: its seed, rooms option and looks seed, the tick
// count, the level with its population, the maze view's place and what the
// player has explored. The window, trels-play and the tests drive it alike.
//
// A session owns its level (TLevelState: CharMap, MazeCells, GameRandom,
// Player, Things, ThingCount, PrevAlign), which the world and the actors take
// by reference; the session is what starts, steps, snapshots and restores it.
// Each owner (the window, a tool, a test) makes its own; the controls come in
// only through Tick(held).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "controls/key_bindings.h"
#include "game/explored.h"
#include "game/level.h"
#include "game/level_state.h"
#include "game/run_figures.h"
#include "game/session_state.h"
#include "game/view_model.h"
#include "world/host.h"

namespace trels {

// All that a game tells the window around it: a map position drawn inside
// the view, the whole view to show again once it has moved, the player's
// magic, and a treasure or potion that the run's figures have just counted
// (with the new count). This base is the null observer, which ignores them
// all: a session without a window (a tool, a test) tells it.
struct TGameObserver {
    virtual ~TGameObserver() = default;
    virtual void DrawChar(int /*vx*/, int /*vy*/, unsigned /*c*/) {}
    virtual void ViewMoved() {}
    virtual void ShowMagic(int /*value*/) {}
    virtual void ItemCounted(bool /*bTreasure*/, std::uint32_t /*count*/) {}
};

class TGameSession final : public MapView, public GameOptions, public MagicGauge, public ItemLog {
  public:
    // No level, no player, a cleared map, unseeded generators, the view at
    // the map's corner with no size, nothing explored, the null observer.
    TGameSession();
    TGameSession(const TGameSession&) = delete;
    TGameSession& operator=(const TGameSession&) = delete;
    ~TGameSession() override;

    // A new game from the seed's bytes (already in Windows-1252), the rooms
    // option and the seed of the things' looks. The view keeps its place and
    // size and eases from there; PrevAlign carries over, as the keyboard's
    // flags do. A sprint ends after SprintTicks ticks.
    void Start(std::string_view seedBytes, bool bRooms, std::uint32_t looksSeed,
               bool bSprint = false);

    // One game tick with the controls held: a waiting player counts its
    // delay down; otherwise the view eases one step and the player moves.
    // Once a sprint is over, a tick does nothing at all.
    void Tick(const TControlFlags& held) {
        TLevelState& L = FLevel;
        TPlayer* const player = L.Player.get();
        if (!player || FbSprintOver) return;
        ++FTick;
        if (player->Delay > 0) {
            --player->Delay;
        } else {
            UpdateView();
            player->Move(L, held, L.PrevAlign);
        }
        FbSprintOver = FbSprint && FTick >= SprintTicks;
    }

    // The view's size in positions (clamped to 0..MapSize), as a window
    // measures it; the view does not move.
    void SetViewSize(int width, int height);
    // What the window does when it is resized: the size, then the view aimed
    // at the player on both axes, then one more easing step. A replay feeds
    // each size change through here at the tick it came.
    void ResizeView(int width, int height);
    // One easing step; marks what comes into view and has the observer show it.
    void UpdateView() {
        if (!View.Ease()) return;
        MarkExplored();
        FObserver->ViewMoved();
    }

    // What the view shows now is all that was explored, as for a game that
    // begins with the view standing here.
    void ExploreFromViewOnly() {
        FExplored.Clear();
        MarkExplored();
    }

    // MapView: the geometry is View's, drawing goes to the observer.
    int ViewXStart() const override { return View.FViewXStart; }
    int ViewYStart() const override { return View.FViewYStart; }
    int ViewWidth() const override { return View.FViewWidth; }
    int ViewHeight() const override { return View.FViewHeight; }
    void DrawChar(int vx, int vy, unsigned c) override { FObserver->DrawChar(vx, vy, c); }
    // MagicGauge: the player's magic goes to the observer.
    void ShowMagic(int value) override { FObserver->ShowMagic(value); }
    // Aims the view at the player (when there is one), then eases one step.
    void RecentreView(bool bInX, bool bInY) override;

    // ItemLog: what the player takes and drops goes into the run's figures;
    // what they count is told to the observer.
    void ItemTaken(int x, int y, unsigned code, unsigned left) override {
        const std::uint32_t treasures = FTally.treasures;
        const std::uint32_t potions = FTally.potions;
        FTally.Taken(x, y, code, left);
        if (FTally.treasures != treasures) {
            FTally.lastTreasureTick = FTick;
            FObserver->ItemCounted(true, FTally.treasures);
        } else if (FTally.potions != potions)
            FObserver->ItemCounted(false, FTally.potions);
    }
    void ItemDropped(int x, int y, unsigned /*code*/) override { FTally.Dropped(x, y); }

    // GameOptions: rooms as the game was started, ghost mode as last set.
    bool MazeRooms() const override { return FbRooms; }
    bool GhostMode() const override { return FbGhostMode; }
    void SetGhostMode(bool bOn) { FbGhostMode = bOn; }

    // The window told what the game shows (null: the null observer).
    void AttachObserver(TGameObserver* observer) {
        FObserver = observer ? observer : &FNullObserver;
    }

    // The level being played, with its population.
    TLevelState& Level() { return FLevel; }
    const TLevelState& Level() const { return FLevel; }
    TPlayer* Player() { return FLevel.Player.get(); }
    const TPlayer* Player() const { return FLevel.Player.get(); }

    // The whole state, to seek in a recording: Restore puts it back exactly
    // (rebuilding the level when the snapshot is of another game) and has
    // the observer show the view again. Ghost mode is the window's and is left.
    // The first snapshot of a game builds its level once more, aside, to
    // know what the player changed: take snapshots of games begun by Start.
    // A snapshot without its explored bits when not bExplored: whoever keeps
    // them apart brings them back with ApplyExplored.
    TSessionSnapshot Snapshot(bool bExplored = true);
    void Restore(const TSessionSnapshot& snapshot);
    // A cheap check that two runs agree, with the map hashed as kind says.
    // The sum costs nothing but the first time after a game's start, which
    // works it out from the whole map (half a millisecond).
    TSessionDigest Digest(TMapHashKind kind = TMapHashKind::Columns) const;

    const std::string& SeedBytes() const { return FSeedBytes; }
    bool Rooms() const { return FbRooms; }
    std::uint32_t LooksSeed() const { return FLooksSeed; }
    // Ticks run since the start, waiting ones included.
    std::uint64_t TickCount() const { return FTick; }
    // A game against the clock, and whether its time is up: the hero then
    // stands still and nothing more is explored, whatever the view does.
    bool Sprint() const { return FbSprint; }
    bool SprintOver() const { return FbSprintOver; }
    const TExploredBits& Explored() const { return FExplored; }
    // Brings back explored bits kept apart from a snapshot, once it is
    // restored: the changes since each snapshot before it, in order.
    void ApplyExplored(const TExploredBits::TChanges& changes) { FExplored.Apply(changes); }
    // The run's figures as the game stands now.
    TRunFigures Figures() const;
    const TRunTally& Tally() const { return FTally; }

    // Where the view stands; the window's view fields refer here.
    TViewModel View;

  private:
    // This game's level, from its seeds, into level.
    void BuildGame(TLevelState& level) const;
    void MarkExplored() {
        if (FbSprintOver) return;
        FExplored.MarkRect(View.FViewXStart, View.FViewYStart, View.FViewWidth, View.FViewHeight);
    }
    // The map of the game as built, from the level kept aside.
    const TCharMap& BuiltMap();
    TLevelState& BuiltLevel();
    // MapSumOf(BuiltMap()), worked out once for each build.
    std::uint64_t BuiltMapSum();

    TLevelState FLevel;
    std::string FSeedBytes;
    bool FbRooms = true;
    bool FbGhostMode = false;
    std::uint32_t FLooksSeed = 0;
    std::uint64_t FTick = 0;
    bool FbSprint = false;
    bool FbSprintOver = false;
    TExploredBits FExplored;
    TRunTally FTally;
    TGameObserver FNullObserver;
    TGameObserver* FObserver = &FNullObserver;
    // The level as built, for snapshots: a level of its own, built from the
    // same seeds when the first snapshot of a game is taken, and kept for the
    // session's life. It draws nowhere and tells the window nothing.
    std::unique_ptr<TLevelState> FBuiltLevel;
    // The map's hash for the digest, brought up to date from the first
    // column changed since the last (36 KB, so held apart).
    std::unique_ptr<TCharMapHash> FMapHash = std::make_unique<TCharMapHash>();
    bool FbBuiltMapValid = false;
};

} // namespace trels
