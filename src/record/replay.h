#pragma once
// Plays a recording on a session tick by tick, checks the game's state
// against every check it holds, and seeks to any tick by snapshots kept as
// it goes.
#include <cstdint>
#include <map>
#include <optional>

#include "game/session_state.h"
#include "record/recording.h"

namespace trels {

class TGameSession;

class TReplay {
  public:
    // Plays recording on session.
    TReplay(TGameSession& session, TRecording recording)
        : FSession(session), FRecording(std::move(recording)) {}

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
    // What was held in the last tick run, ghost mode included.
    THeld Held() const { return FHeld; }

    // The first check that did not hold: the tick, and what was recorded
    // against what the replay came to.
    struct TFailure {
        std::uint64_t tick = 0;
        TSessionDigest recorded;
        TSessionDigest replayed;
    };
    const std::optional<TFailure>& Failure() const { return FFailure; }
    std::uint64_t ChecksPassed() const { return FChecksPassed; }

    // Ticks between the snapshots that seeking starts from.
    std::uint64_t SnapshotEvery() const { return FSnapshotEvery; }

  private:
    void ApplyEventsHere();
    void KeepSnapshot();

    struct TMark {
        TSessionSnapshot snapshot;
        std::size_t nextEvent = 0;
        THeld held = 0;
    };

    void Hold(THeld held);

    TGameSession& FSession;
    TRecording FRecording;
    std::uint64_t FTick = 0;
    std::size_t FNextEvent = 0;
    THeld FHeld = 0;
    std::uint64_t FCheckedUpTo = 0; // checks up to here have been made once
    std::uint64_t FChecksPassed = 0;
    std::optional<TFailure> FFailure;
    std::uint64_t FSnapshotEvery = 2000;
    std::map<std::uint64_t, TMark> FMarks;
};

} // namespace trels
