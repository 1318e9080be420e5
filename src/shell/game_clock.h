#pragma once
// The game's clock: the 10 ms timer, the pace that turns the time since the
// last firing into the ticks due, and the one source every tick comes from.
// A tick is replayed while a recording plays back, recorded while the
// window's recorder writes the game, and live (the session ticked with the
// controls held, nothing written) when no file could be made for it.
#include <QElapsedTimer>
#include <QObject>

#include "game/tick_pace.h"

class QTimer;

namespace trels {

class TPlayback;
class TWindowRecorder;
struct TControls;

enum class TTickKind { Live, Recorded, Replayed };

class TGameClock : public QObject {
    Q_OBJECT
  public:
    // Ticks the recorder's game with the controls held; the timer ("Timer1")
    // runs from the start. The playback, when there is one, takes the ticks
    // while it plays.
    TGameClock(QObject* owner, TControls& controls, TWindowRecorder& recorder);
    void SetPlayback(TPlayback* playback) { FPlayback = playback; }

    // Stops the timer, or sets it going again on a fresh schedule, so that
    // the time it stood still is not made up afterwards.
    void Stop();
    void Resume();
    bool Running() const;
    // The ticks that fell due since the last firing (the first firing's clock
    // starts then).
    int TicksDue();
    // What the next tick would be.
    TTickKind Source() const;
    // Runs one tick from its source, and says which it was.
    TTickKind Tick();

  signals:
    // The timer fired: the window runs the ticks due once it is ready to.
    void Fired();
    // The timer was stopped (false) or set going again (true).
    void RunningChanged(bool bRunning);

  private:
    QTimer* Timer1 = nullptr;
    TTickPace FTickPace;
    QElapsedTimer FPaceClock;
    TControls& FControls;
    TWindowRecorder& FRecorder;
    TPlayback* FPlayback = nullptr;
};

} // namespace trels
