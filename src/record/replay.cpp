#include "record/replay.h"

#include <algorithm>

#include "actors/player.h"
#include "game/session.h"

namespace trels {

namespace {

// A hundred and fifty snapshots to a recording, but never closer than the
// least spacing, since each compares the whole map with the level as built
// (a short recording keeps a few, and a seek in it replays a millisecond at
// most), and never so far apart that a seek replays more than the most (a
// few milliseconds) past the one it starts from.
constexpr std::uint64_t kLeastSnapshotEvery = 10000;
constexpr std::uint64_t kMostSnapshotEvery = 60000;

} // namespace

TReplay::TReplay(TGameSession& session, TRecording recording)
    : FSession(session), FShared(std::make_shared<TShared>()), FRecording(FShared->recording) {
    FShared->recording = std::move(recording);
    FShared->snapshotEvery =
        std::clamp<std::uint64_t>(FRecording.ticks / 150, kLeastSnapshotEvery, kMostSnapshotEvery);
}

void TReplay::Hold(THeld held) {
    FSession.SetGhostMode((held & HeldGhostBit) != 0);
}

void TReplay::Begin() {
    const TRecordingStart& s = FRecording.start;
    FSession.View = s.view;
    FSession.Level().PrevAlign = s.prevAlign;
    FHeld = s.held;
    Hold(FHeld);
    FSession.Start(s.seedBytes, s.bRooms, s.looksSeed, s.bSprint);
    FTick = 0;
    FNextEvent = 0;
    ApplyEventsHere();
    KeepSnapshot();
}

void TReplay::ApplyEventsHere() {
    const auto& events = FRecording.events;
    for (; FNextEvent < events.size() && events[FNextEvent].At() <= FTick; ++FNextEvent) {
        const TRecordEvent& e = events[FNextEvent];
        switch (e.Kind()) {
        case TRecordKind::Held:
            FHeld = e.HeldSet();
            Hold(FHeld);
            break;
        case TRecordKind::View:
            FSession.ResizeView(e.Width(), e.Height());
            break;
        case TRecordKind::Check: {
            if (FTick < FShared->checkedBefore) break;
            const TSessionDigest& recorded = FRecording.DigestOf(e);
            if (const TSessionDigest got = FSession.Digest(recorded.mapKind); got == recorded) {
                ++FShared->checksPassed;
            } else if (!FShared->failure) {
                FShared->failure = TFailure{FTick, recorded, got};
            }
            break;
        }
        }
    }
    FShared->checkedBefore = std::max(FShared->checkedBefore, FTick + 1);
}

void TReplay::KeepSnapshot() {
    auto& marks = FShared->marks;
    // Snapshots are kept at the furthest tick reached, and so in order; a
    // tick reached before is passed first, for playback runs over them.
    if (!marks.empty() && marks.rbegin()->first >= FTick) return;
    if (FTick % FShared->snapshotEvery != 0) return;
    TMark mark{FSession.Snapshot(false), FNextEvent, FHeld,
               FSession.Explored().ChangesFrom(FShared->lastExplored)};
    FShared->lastExplored = FSession.Explored();
    marks.emplace(FTick, std::move(mark));
}

bool TReplay::Step() {
    if (AtEnd()) return false;
    // What the recording held, whatever a keyboard did in between.
    Hold(FHeld);
    FSession.Tick(FlagsOf(FHeld));
    ++FTick;
    ApplyEventsHere();
    KeepSnapshot();
    return true;
}

void TReplay::SeekTo(std::uint64_t tick) {
    tick = std::min(tick, FRecording.ticks);
    if (tick == FTick) return;
    // The latest snapshot at or before the target, unless playing on from
    // here is shorter.
    auto mark = FShared->marks.upper_bound(tick);
    if (mark != FShared->marks.begin()) {
        --mark;
        if (tick < FTick || mark->first > FTick) {
            FSession.Restore(mark->second.snapshot);
            for (auto it = FShared->marks.begin(); it != std::next(mark); ++it)
                FSession.ApplyExplored(it->second.explored);
            FTick = mark->first;
            FNextEvent = mark->second.nextEvent;
            FHeld = mark->second.held;
            FSession.SetGhostMode((FHeld & HeldGhostBit) != 0);
        }
    }
    while (FTick < tick)
        Step();
}

} // namespace trels
