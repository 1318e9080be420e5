/*
 * Paces the game's ticks and sends each to the playback or the recorder. The timer itself runs
 * none: it raises Fired, and the listener asks TicksDue for a number and calls Tick that often.
 */
#include "shell/game_clock.h"

#include <QTimer>

#include "controls/key_bindings.h"
#include "shell/game_recording.h"
#include "shell/main_window.h"
#include "shell/playback.h"

namespace trels {

TGameClock::TGameClock(QObject* owner, TControls& controls, TWindowRecorder& recorder)
    : QObject(owner), FControls(controls), FRecorder(recorder) {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TickMilliseconds);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->start();
    connect(Timer1, &QTimer::timeout, this, &TGameClock::Fired);
}

void TGameClock::Stop() {
    const bool bWasRunning = Running();
    Timer1->stop();
    if (bWasRunning) emit RunningChanged(false);
}

// The pace is restarted before the timer, so that no firing can count the time spent stopped.
// RunningChanged is raised only on a real change.
void TGameClock::Resume() {
    const bool bWasRunning = Running();
    FTickPace.Restart();
    Timer1->start();
    if (!bWasRunning) emit RunningChanged(true);
}

bool TGameClock::Running() const {
    return Timer1->isActive();
}

// The pace takes microseconds: 25,000,000 ns elapsed are passed as 25,000.
int TGameClock::TicksDue() {
    if (!FPaceClock.isValid()) FPaceClock.start();
    return FTickPace.TicksDue(FPaceClock.nsecsElapsed() / 1000);
}

TTickKind TGameClock::Source() const {
    if (FPlayback && FPlayback->Active()) return TTickKind::Replayed;
    return FRecorder.Recording() ? TTickKind::Recorded : TTickKind::Live;
}

TTickKind TGameClock::Tick() {
    // The playback takes every tick while it plays (paused or not); the
    // recorder hands the others to the session, writing them when it can.
    if (FPlayback && FPlayback->Tick()) return TTickKind::Replayed;
    // Read before the recorder ticks, since that tick could change whether it is recording.
    const TTickKind kind = Source();
    FRecorder.Tick(FControls.ControlFlags);
    return kind;
}

} // namespace trels
