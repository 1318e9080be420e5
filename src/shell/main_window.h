#pragma once
// The game window: four pages above a status strip, the 10 ms game tick, the
// maze view, the seeds list and the debug page.
#include <QDateTime>
#include <QElapsedTimer>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "controls/key_bindings.h"
#include "controls/pad_bindings.h"
#include "game/session.h"
#include "random/general_random.h"
#include "storage/seeds_file.h"
#include "world/host.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QTimer;

namespace trels {

class TConfigPage;
class TGamepads;
class TGameClock;
enum class TTickKind;
class TKeyObserver;
class TMazeView;
class TPlayback;
class TWindowRecorder;
class TMemo;
class TOverview;
class TStatusStrip;
class THelpOverlay;
class TRunsPage;

constexpr int ViewMinGlyphs = 7;
constexpr int TickMilliseconds = 10;
// How long the status strip says what was just taken: three seconds of play.
constexpr std::uint64_t TakenShownTicks = 300;

// The seed of "Today's Game" at an instant: the same for every player on
// Earth on the same UTC day, "Daily YYYY-MM-DD".
QString DailySeed(const QDateTime& at);

// The game itself is the session's, which the window owns: the window starts
// it, ticks it with the controls its keys drive and feeds it the view's size;
// the maze view draws what it shows.
class TMain : public QWidget {
    // First, so that everything after may refer to them.
    TGameSession FSession;
    TControls FControls;

  public:
    // Builds the layout, then runs FormCreate, which starts the first game.
    explicit TMain(QWidget* parent = nullptr);
    // Runs FormDestroy. The settings and the seeds list were saved when the
    // window closed (closeEvent): nothing is saved, and no box shown, while
    // the window is being destroyed.
    ~TMain() override;

    // A new game of the seed, against the clock when bSprint.
    void StartGame(const QString& sSeed, bool bSprint = false);
    // The seed of the game on the screen as the player typed it, and its
    // caption (with the recording's file name while it is played back).
    void ShowGameSeed(const QString& sSeed, const QString& sPlaying = QString());
    const QString& GameSeed() const { return FGameSeed; }
    // Saves the settings and the seeds list when the display has gone and
    // the process is ending without the window's own shutdown; anything to
    // say goes to standard error.
    void SaveBeforeLostDisplay();
    void RecentreView(bool bInX, bool bInY) { FSession.RecentreView(bInX, bInY); }
    void UpdateView() { FSession.UpdateView(); }
    // The game being played, and the controls that the keys drive.
    TGameSession& Session() { return FSession; }
    const TGameSession& Session() const { return FSession; }
    TControls& Controls() { return FControls; }

    // The player's magic on the status strip.
    void ShowMagic(int value);
    // The run's figures on the status strip: at once, or when a few times a
    // second is due (or what was just taken is to go); cheap when not due.
    void ShowRunFigures(bool bNow);
    // A treasure or potion just counted: shown on the strip for a few
    // seconds of play. ForgetTaken takes it away at once.
    void ShowTaken(bool bTreasure, std::uint32_t count);
    void ForgetTaken();
    // Where "Today's Game" learns the time (the clock unless a test says).
    void SetDailyClock(std::function<QDateTime()> now) { FDailyClock = std::move(now); }

    // Handlers, named after their control and event.
    // Runs the ticks that fell due since the last firing, then paints.
    void Timer1Timer();
    // Runs count ticks, then paints what changed: what the timer does, with a
    // count that a test or benchmark decides.
    void RunTicks(int count);
    // Stops the game's clock, or sets it going again on a fresh schedule, so
    // that the time it stood still is not made up afterwards.
    void PauseTicks();
    void ResumeTicks();
    // The game stands still under something laid over the maze page: no
    // tick runs and no key is held. Says whether the ticks were running, for
    // GoOn, which sets them going again if so and gives the keys back to
    // focus when the maze page still shows.
    bool StandStill();
    void GoOn(bool bTicksWereRunning, QWidget* focus);
    // Where the next tick comes from: the playback, the recorder or the
    // controls alone.
    TTickKind TickSource() const;
    void FormResize();
    // The size steps, base and limits that the window manager is given.
    void UpdateSizeRules();
    // The window has shown its first frame and been given the keys, or shown
    // it a moment ago: the window manager has placed and sized it.
    bool WindowSettled() const;
    // The view's size in whole glyphs that the maze page has room for.
    QSize WindowViewSize() const;
    // The window size that the proposed one snaps to: the maze page holds whole
    // glyphs, 7 to 1120 each way.
    QSize FormCanResize(QSize proposed) const;
    void tsMazeEnter();
    void tsMazeExit();
    void mGameSeedsClick();
    void mGameSeedsDblClick();
    void btnStartSetGameClick();
    void btnNewRandomGameClick();
    void btnTodaysGameClick();
    void btnStartSprintClick();
    void cbMazeRoomsClick() {}
    void btnExportCSClick();
    void Button1Click();
    void mReportDblClick();
    void btnTestRandomClick();
    void AddReportLine(const QString& text);
    // The view's zoom changed on the Config page, by a key or by the wheel.
    void seViewZoomChange();
    // F11: the whole screen and back to the window as it was.
    void ToggleFullScreen();

    // What the window shows and holds, for the status strip and for tests.
    bool HookInstalled() const;
    // The nine bound controls' key lists as the Config page holds them now
    // (by TControl), and whether a key event is one that they bind.
    std::array<QString, BoundControlCount> BoundKeyLists() const;
    // The pad's lists as the Config page holds them now (by TPadAction).
    std::array<QString, PadActionCount> BoundPadLists() const;
    bool KeyBoundToControl(const QKeyEvent& key) const;
    int TargetViewXStart() const { return FSession.View.FTargetViewXStart; }
    int TargetViewYStart() const { return FSession.View.FTargetViewYStart; }
    // The window's own parts around the maze page, in window units.
    QSize Chrome() const { return FChrome; }
    // Playing recordings back, and continuing them.
    TPlayback* Playback() const { return FPlayback; }
    // The gamepads (which watch for a pad until SDL starts); null where SDL
    // was asked to start at once and could not.
    TGamepads* Gamepads() const { return FGamepads; }
    TWindowRecorder& Recorder() const { return *FRecorder; }
    // What other parts of the window ask of it and tell it: the maze page
    // shown (as the player's click on its tab shows it), whether the game's
    // tick is running, the map's option, the ghost mode's box, and a strip
    // under the maze view (it takes what height the view leaves).
    bool MazePageShown() const;
    void ShowMazePage();
    bool TicksRunning() const;
    bool MapWholeLevel() const;
    void SetGhostMode(bool bOn);
    void AddMazeStrip(QWidget* strip);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Saves; a termination signal closes the window too.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // The pages in the page control's order.
    enum TPage { pgMaze = 0, pgConfig = 1, pgAbout = 2, pgDebug = 3, pgRuns = 4 };
    // How long a game start's save waits for the view's paint, which a
    // hidden or minimised window never gets.
    static constexpr int kSaveUnpaintedAfterMs = 500;

    // The seed in the box, as "Start This Game" starts it.
    void StartSetGame(bool bSprint);
    // A sprint's time is up: the strip says so at once.
    void SprintEnded();

    void BuildLayout();
    QWidget* BuildAboutPage();
    // The About page's list of keys, as the help shows them.
    void ShowAboutKeys();
    QWidget* BuildDebugPage();
    void ConnectHandlers();

    void FormCreate();
    bool ReadyToTick();
    void FormDestroy();
    void LoadSettings();
    // bReport: every failure is shown, as at exit; the saves made at every
    // game start show each failure once a run (a full disk is told once,
    // not at every start), whatever its cause.
    void SaveSettings(bool bReport = true);
    bool SaveSeedsFile(bool bReport);
    void ReportFailedSave(bool bReport, const QString& message);
    void LoadSeedsFile();
    void LoadCharacterSet(const QString& fileName);
    void BindControlKeys();
    // Gamepads: looked for from the window's start, bound as the keys
    // are, and what a press does where the player is.
    void StartGamepads();
    void BindPadButtons();
    void PadInput(int input, bool bPressed, bool bRepeat);
    void PadPress(int input, bool bRepeat);
    // The controls the pads hold, set and cleared as keys set and clear
    // them: only while the game is played in the active window.
    void ApplyPadControls();
    void OnPageChanged(int index);
    void ShowMazePageInPlace();

    // The part of the window that the pages get, and the chrome around it.
    QSize PageArea() const;
    void KeepSizeThroughZoom();
    // The window's scale changed: the size rules and the view follow it.
    void FollowScale();
    // The maze view has been painted: the first frame lets the ticks start,
    // and a started game's save waits for it.
    void MazeViewPainted();
    // The started game's save, at the window's next turn.
    void SaveSoon();
    // On a first start the status strip tells how to walk until the hero
    // first moves from where its game put it.
    void ShowWalkHint();
    QPoint HeroAt() const;

    // The window's own controls and its parts; other classes and the tests
    // find the controls by their object names.
    QTabWidget* pcMain = nullptr;
    QWidget* tsMaze = nullptr;
    TConfigPage* tsConfig = nullptr;
    QWidget* tsAbout = nullptr;
    QWidget* tsDebug = nullptr;
    TRunsPage* tsRuns = nullptr;
    TStatusStrip* gbStatus = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    TMemo* mReport = nullptr;
    QPushButton* btnTestRandom = nullptr;
    QCheckBox* cbGhostMode = nullptr;
    TOverview* Overview = nullptr;
    THelpOverlay* HelpOverlay = nullptr;
    QLabel* lblAboutKeys = nullptr;
    // The paint box with its back buffer, the character set and the zoom.
    TMazeView* FMazeView = nullptr;
    QSize FChrome{4, 80}; // a first guess, measured once the window shows
    // After a zoom the window keeps its size, and the window manager's size
    // steps start from it: the part of the page short of a whole glyph, and
    // the window size it was worked out for. Empty once the player resizes.
    QSize FSizeRest{0, 0};
    QSize FSizeRestFor;
    // The size the window gave itself when it showed; while it keeps it (no
    // player or desktop has resized it), a new scale resizes it to fit.
    QSize FOwnSize;
    bool bCreating = false;
    QElapsedTimer FFirstFrame; // since the view was first painted
    bool bTicking = false;
    // A game start keeps the settings and seeds once the new level has been
    // painted (or, when the view is not painted, after a while), so that the
    // disk never holds up the first frame.
    QTimer* FSaveAfterStart = nullptr;
    bool bSaveAfterPaint = false;
    QStringList FToldSaveFailures; // by the saves at game starts
    bool bWalkHint = false;
    QPoint FWalkHintFrom{-1, -1}; // where the hero stood when its game began

    int FPreviousPage = -1;
    TKeyObserver* FKeyObserver = nullptr;
    TGamepads* FGamepads = nullptr;
    TPadBindings FPadBindings{};
    std::array<bool, BoundControlCount> FPadHolds{}; // the flags the pads set
    QString FSeedsText;
    QString FGameSeed;
    TSeedsEncoding FSeedsEncoding = TSeedsEncoding::Ansi;
    bool bSeedsFileUnreadable = false;
    // Records every game; its hooks sit where the game starts, ticks and
    // resizes its view.
    std::unique_ptr<TWindowRecorder> FRecorder;
    TPlayback* FPlayback = nullptr;
    // The timer, the pace and where each tick comes from (made after the
    // recorder, which it ticks).
    TGameClock* FClock = nullptr;
    // Where each game's looks seed comes from.
    TGeneralRandom FGeneralRandom;
    // The strip's figures: when they were last shown, and the ticks between
    // which it says what was just taken (none when FTakenUntil is 0).
    QElapsedTimer FFiguresShown;
    std::uint64_t FTakenFrom = 0;
    std::uint64_t FTakenUntil = 0;
    std::function<QDateTime()> FDailyClock = [] { return QDateTime::currentDateTimeUtc(); };
};

// The one game window, set before its creation handler runs.
extern TMain* Main;

} // namespace trels
