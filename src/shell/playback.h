#pragma once
// Playing a recording back in the window: the game shown as it was played,
// a strip of controls under the maze view (pause, a tick either way, speeds
// from a quarter to sixteen times and as fast as it goes, start, end and a
// slider), and "Continue from here" into a live game that is recorded on.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "record/replay.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;

namespace trels {

class TConfigPage;
class TGameSession;
class TMain;
class TMazeView;
class TWindowRecorder;

class TPlayback : public QObject {
  public:
    // Puts the recording buttons and box in the places that the Config page
    // offers (call before the settings are loaded); the strip under the maze view comes with the
    // first recording played. Each batch of replayed ticks holds the view's
    // drawing.
    TPlayback(TMain* window, TWindowRecorder* recorder, TConfigPage& config, TMazeView& view);
    ~TPlayback() override;

    // Plays the recording at path from its start: at x1 at once, or paused
    // at its first tick. A file that cannot be played whole is told with its
    // name and tick (and plays once the message is read); whatever could be
    // read plays. False when nothing could.
    enum class TOpenAs { Paused, Playing };
    bool Open(const QString& path, TOpenAs as);
    static constexpr int kPlayingSpeed = 2; // x1, the speed a recording opens with
    static constexpr int kFastestSpeed = 7; // as many ticks as the machine runs
    bool Active() const { return FReplay != nullptr; }
    // True while the view stands as the recording left it: during playback,
    // and after continuing until the player holds a control, as long as the
    // window offers the view the size it was left at (a window shown or laid
    // out again moves nothing; a window still being placed keeps it too).
    bool HoldsView() const;
    // A continued game lets go of its view: a new game starts, or the window
    // offers the view another size than the one it was left at.
    void ReleaseView() { bJustContinued = false; }
    // The window's tick: true when playback took it. At the fastest speed
    // only the first tick of a window frame (see NewFrame) plays a batch.
    bool Tick();
    // The window begins a frame: the ticks that fell due for it follow.
    void NewFrame() { bFrameBatched = false; }

    void TogglePause();
    void StepForward();
    void StepBack();
    // A seek past what the checks have reached waits for them: the slider
    // and the time show the tick at once, and the view shows it once the
    // checks, made between the window's events, have left a snapshot near
    // it. A seek meanwhile goes elsewhere; one back among the snapshots is
    // made at once.
    void SeekTo(std::uint64_t tick);
    void SetSpeed(int index);
    int Speed() const { return FSpeed; }
    // The game as played up to here goes on live, recorded into a new file.
    void ContinueHere();
    // Ends playback and brings back the game that it interrupted, as
    // Continue Last Game does (its recording is the last one, ended when
    // playback began), or the last game when playback came before the start
    // could continue it; a game that had not run a tick, or was not
    // recorded, starts afresh from the stored seed.
    void StopPlayback();

    // The newest recording but the one being made: replayed to its end, then
    // continued. False, with a message unless quiet, when there is none or it
    // cannot be played.
    bool ContinueLastGame(bool bQuiet = false);
    // The recording at path replayed to its end, then continued; false, with
    // a message, when it cannot be played. A long one shows its first frame
    // and goes on once its checks, shown on the strip, reach its end: the
    // window answers meanwhile.
    bool ContinueRecording(const QString& path);
    // At start-up: continues the last game when the Config box says so.
    bool ContinueAtStart();

    // The height the strip takes in a page that wide; 0 while it is hidden.
    int StripHeight(int pageWidth) const;

    // The tick that playback stands at, or goes to while Seeking().
    std::uint64_t CurrentTick() const;
    bool Seeking() const { return FSeekTarget.has_value(); }
    bool Paused() const { return bPaused; }
    // True while the recording's checks are still being made, a piece
    // between frames, on a game of their own.
    bool Checking() const { return FChecker != nullptr; }

  private:
    // The controls; the tests and the settings store find them by name.
    QWidget* wPlayback = nullptr;
    QToolButton* btnPlayPause = nullptr;
    QComboBox* cbPlaybackSpeed = nullptr;
    QSlider* sbPlaybackPosition = nullptr;
    QLabel* lPlaybackTick = nullptr;
    QPushButton* btnContinueHere = nullptr;
    QPushButton* btnContinueLastGame = nullptr;
    QPushButton* btnOpenRecording = nullptr;
    QCheckBox* cbContinueAtStart = nullptr;

    void BuildStrip();
    void BuildConfigControls(TConfigPage& config);
    // The slider's range and steps and the tick's room, for the recording.
    void ShowLength();
    // Steps with the view's drawing held back, then shows the result (the
    // run's figures at once, or when they are due).
    void Run(const std::function<void()>& steps, bool bFiguresNow = true);
    void ShowPosition();
    void TellFailure();
    void Close();
    // The checks that playback has not yet made, a few milliseconds of them.
    void CheckSome();
    void StopChecking();
    // True when a seek to tick replays at most about a snapshot's spacing.
    bool SeekIsShort(std::uint64_t tick) const;
    // The view at the tick that a seek waited for.
    void ArriveAtTarget();
    // Where the recording ends, continued.
    void ContinueAtEnd();

    TMain* FWindow;
    TMazeView& FView;
    TWindowRecorder* FRecorder;
    std::unique_ptr<TReplay> FReplay;
    std::unique_ptr<TGameSession> FCheckSession;
    std::unique_ptr<TReplay> FChecker; // shares FReplay's checks and snapshots
    QTimer* FCheckTimer = nullptr;
    QElapsedTimer FCheckShown; // since their progress was last shown
    QString FPath;
    int FFiles = 1; // the files the recording was read from
    bool bPaused = true;
    bool bFailureTold = false;
    bool bJustContinued = false;
    bool bResumeOnStop = false;
    bool bStartPending = false; // the last game is to be continued once the window shows
    // A long recording continued at its end once its checks, made between
    // the window's events, are all made.
    bool bContinueWhenChecked = false;
    std::optional<std::uint64_t> FSeekTarget; // where a seek waiting for the checks goes
    bool bContinueThere = false;              // "Continue from here" once it gets there
    int FSpeed = kPlayingSpeed;               // index into the speeds
    int FSubTick = 0;
    bool bFrameBatched = false; // the fastest batch of this window frame has run
};

} // namespace trels
