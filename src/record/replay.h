#pragma once
// Plays a recording on a session tick by tick, checks the game's state
// against every check it holds, and seeks to any tick by snapshots kept as
// it goes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "game/session_state.h"
#include "record/recording.h"

namespace trels {

class TGameSession;

class TReplay {
    struct TShared;

  public:
    // Plays recording on session.
    TReplay(TGameSession& session, TRecording recording);
    // Plays the same recording as other on a session of its own, sharing
    // its snapshots and its checks: a check that either has made is made
    // once, and either seeks from the snapshots that either kept.
    TReplay(TGameSession& session, const TReplay& other)
        : FSession(session), FShared(other.FShared), FRecording(other.FRecording) {}

    // The game as it started, before its first tick.
    void Begin();
    // One tick; false at the end of the recording.
    bool Step();
    // Forward or back to tick (at most the recording's last), as if played
    // straight there.
    void SeekTo(std::uint64_t tick);

    std::uint64_t Tick() const { return FTick; }
    std::uint64_t Ticks() const { return FRecording.ticks; }
    bool AtEnd() const { return FTick >= FRecording.ticks; }
    const TRecording& Recording() const { return FRecording; }
    // The recording itself, taken from this replay, which plays no more; no
    // other replay may share it.
    TRecording TakeRecording() { return std::move(FShared->recording); }
    // What was held in the last tick run, ghost mode included.
    THeld Held() const { return FHeld; }

    // The first check that did not hold: the tick, and what was recorded
    // against what the replay came to.
    struct TFailure {
        std::uint64_t tick = 0;
        TSessionDigest recorded;
        TSessionDigest replayed;
    };
    const std::optional<TFailure>& Failure() const { return FShared->failure; }
    std::uint64_t ChecksPassed() const { return FShared->checksPassed; }
    // Every check before this tick has been made, by this replay or one that
    // shares its checks.
    std::uint64_t CheckedBefore() const { return FShared->checkedBefore; }
    bool AllChecked() const { return FShared->checkedBefore > FRecording.ticks; }

    // Ticks between the snapshots that seeking starts from.
    std::uint64_t SnapshotEvery() const { return FShared->snapshotEvery; }

  private:
    void ApplyEventsHere();
    void KeepSnapshot();

    // A snapshot without its explored bits, which come as what changed in
    // them since the snapshot before: a long recording keeps hundreds.
    struct TMark {
        TSessionSnapshot snapshot;
        std::size_t nextEvent = 0;
        THeld held = 0;
        TExploredBits::TChanges explored;
    };

    void Hold(THeld held);

    // What the replays of one recording share. Each tick that any of them
    // reaches was reached by stepping from the start or from a snapshot, so
    // the ticks checked always run unbroken from the start.
    struct TShared {
        TRecording recording;
        std::uint64_t snapshotEvery = 2000;
        std::map<std::uint64_t, TMark> marks;
        TExploredBits lastExplored; // as the last of them has them
        std::uint64_t checkedBefore = 0;
        std::uint64_t checksPassed = 0;
        std::optional<TFailure> failure;
    };

    TGameSession& FSession;
    std::shared_ptr<TShared> FShared;
    const TRecording& FRecording;
    std::uint64_t FTick = 0;
    std::size_t FNextEvent = 0;
    THeld FHeld = 0;
};

} // namespace trels
