#include "record/replay.h"

#include <algorithm>

#include "actors/player.h"
#include "game/session.h"

namespace trels {

void TReplay::Hold(THeld held) {
    FSession.SetGhostMode((held & HeldGhostBit) != 0);
}

void TReplay::Begin() {
    const TRecordingStart& s = FRecording.start;
    // Snapshots far enough apart that an hour keeps about a hundred and
    // fifty of them (each holds the explored bits, 160 KB).
    FSnapshotEvery = std::max<std::uint64_t>(2000, FRecording.ticks / 150);
    FMarks.clear();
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
    for (; FNextEvent < events.size() && events[FNextEvent].at <= FTick; ++FNextEvent) {
        const TRecordEvent& e = events[FNextEvent];
        switch (e.kind) {
        case TRecordKind::Held:
            FHeld = e.held;
            Hold(FHeld);
            break;
        case TRecordKind::View:
            FSession.ResizeView(e.width, e.height);
            break;
        case TRecordKind::Check:
            if (FTick < FCheckedUpTo || (FTick == FCheckedUpTo && FTick != 0)) break;
            if (const TSessionDigest got = FSession.Digest(); got == e.digest) {
                ++FChecksPassed;
            } else if (!FFailure) {
                FFailure = TFailure{FTick, e.digest, got};
            }
            break;
        }
    }
    FCheckedUpTo = std::max(FCheckedUpTo, FTick);
}

void TReplay::KeepSnapshot() {
    if (FTick % FSnapshotEvery != 0 || FMarks.contains(FTick)) return;
    FMarks.emplace(FTick, TMark{FSession.Snapshot(), FNextEvent, FHeld});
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
    auto mark = FMarks.upper_bound(tick);
    if (mark != FMarks.begin()) {
        --mark;
        if (tick < FTick || mark->first > FTick) {
            FSession.Restore(mark->second.snapshot);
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
