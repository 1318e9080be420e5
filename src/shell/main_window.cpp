// Start-up, game start, the tick, the strip's figures and shutdown; the keys,
// the pages and the seeds list's handlers are in main_window_pages.cpp.
#include "shell/main_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>

#include "game/level.h"
#include "random/general_random.h"
#include "random/random_test.h"
#include "shell/config_page.h"
#include "shell/game_clock.h"
#include "shell/game_recording.h"
#include "shell/gamepads.h"
#include "shell/help_overlay.h"
#include "shell/key_observer.h"
#include "shell/maze_view.h"
#include "shell/memo.h"
#include "shell/message_box.h"
#include "shell/overview.h"
#include "shell/playback.h"
#include "shell/runs_page.h"
#include "shell/settings_io.h"
#include "shell/status_strip.h"
#include "shell/window_placement.h"
#include "storage/character_set.h"
#include "storage/ini_store.h"
#include "text/windows1252.h"

namespace trels {

TMain* Main = nullptr;

namespace {

// How long a new window's game waits after its first frame for the window to
// be given the keys.
constexpr qint64 kFirstTickWaitMs = 500;
// The strip's figures are shown again at most this often while nothing is
// counted.
constexpr qint64 kFiguresEveryMs = 250;
// How long after the start the runs are first looked over.
constexpr int kRunsLookedOverAfterMs = 5000;

} // namespace

TMain::TMain(QWidget* parent)
    : QWidget(parent), FRecorder(std::make_unique<TWindowRecorder>(this, FSession)) {
    Main = this;
    BuildLayout();
    FPlayback = new TPlayback(this, FRecorder.get(), *tsConfig, *FMazeView);
    FClock->SetPlayback(FPlayback);
    tsRuns->BusyPath = [this] { return FRecorder->Recording() ? FRecorder->Path() : QString(); };
    FRecorder->OnEnded = [this] { tsRuns->RefreshSoon(); };
    connect(tsRuns, &TRunsPage::PlayRun, this,
            [this](const QString& path) { FPlayback->Open(path, TPlayback::TOpenAs::Playing); });
    connect(tsRuns, &TRunsPage::ContinueRun, this,
            [this](const QString& path) { FPlayback->ContinueRecording(path); });
    FormCreate();
}

TMain::~TMain() {
    FormDestroy();
    if (Main == this) Main = nullptr;
}

void TMain::FormCreate() {
    bCreating = true;
    FKeyObserver = new TKeyObserver(FControls, this);
    StartGamepads();
    // A new window's view starts at the map's corner, whatever a window
    // before it left.
    FSession.View = {};
    // A restored size settles on the sizes the window itself takes.
    TWindowPlacement::Of(this)->SizeRule = [this](QSize size) { return FormCanResize(size); };
    LoadSettings();
    FSession.SetGhostMode(cbGhostMode->isChecked());
    connect(cbGhostMode, &QCheckBox::toggled, this,
            [this](bool bOn) { FSession.SetGhostMode(bOn); });
    LoadCharacterSet(tsConfig->CharacterSetName());
    LoadSeedsFile();

    QWidget* const view = FMazeView->CreateBox(tsMaze);
    tsMaze->layout()->addWidget(view);
    FSession.AttachObserver(FMazeView);
    Overview = new TOverview(this, tsMaze, view);
    HelpOverlay = new THelpOverlay(this, tsMaze, view);
    connect(gbStatus, &TStatusStrip::MapClicked, Overview, [this] {
        HelpOverlay->Close(); // the map takes over the pause
        Overview->Toggle();
    });
    connect(Overview, &TOverview::OpenChanged, gbStatus, &TStatusStrip::ShowMapOpen);
    ShowAboutKeys();
    connect(tsConfig, &TConfigPage::KeyListsChanged, this, &TMain::ShowAboutKeys);

    {
        // Choosing the page here is not the player entering it; the next step
        // does what entering does.
        const QSignalBlocker quiet(pcMain);
        pcMain->setCurrentIndex(pgMaze);
    }
    FPreviousPage = pgMaze;
    tsMazeEnter();
    if (!FPlayback->ContinueAtStart()) btnStartSetGameClick();
    // The runs are looked over (and the folder kept to its limit) once the
    // game has settled in, out of the start's way.
    tsRuns->RefreshSoon(kRunsLookedOverAfterMs);
    bCreating = false;
}

void TMain::ShowGameSeed(const QString& sSeed, const QString& sPlaying) {
    FGameSeed = sSeed;
    // Qt reads "[*]" in a title as the place of its modified mark and shows
    // it only doubled; the seed shows as typed, brackets around it included.
    QString caption = QStringLiteral("Trels - [") + sSeed + QStringLiteral("]");
    if (!sPlaying.isEmpty()) caption += QStringLiteral(" - playing ") + sPlaying;
    caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(caption);
}

QString DailySeed(const QDateTime& at) {
    return QStringLiteral("Daily ") + at.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TMain::StartGame(const QString& sSeed, bool bSprint) {
    // A game started from elsewhere (a link, a recording) takes the page back.
    if (HelpOverlay) HelpOverlay->Close();
    ShowGameSeed(sSeed);
    if (pcMain->currentIndex() != pgMaze) {
        ShowMazePageInPlace();
        FPreviousPage = pgMaze;
    }
    tsMazeEnter();
    FMazeView->Box()->setFocus();
    const std::string bytes = Utf8ToAnsi(sSeed.toStdString());
    BindControlKeys();
    // Each game's monsters look different; the looks seed keeps them for a replay.
    FRecorder->StartGame(sSeed, bytes, tsConfig->MazeRooms(), FGeneralRandom.Next32(),
                         FControls.ControlFlags, bSprint);
    // A continued game's view held where it was left; the new one slides to
    // its own hero.
    FPlayback->ReleaseView();
    FMazeView->RedrawView();
    FormResize();
    ForgetTaken();
    ShowRunFigures(true);
    if (bWalkHint) {
        FWalkHintFrom = HeroAt();
        ShowWalkHint();
    }
}

QPoint TMain::HeroAt() const {
    const TPlayer* const player = FSession.Player();
    return player ? QPoint(player->FposX, player->FposY) : QPoint(-1, -1);
}

void TMain::ShowWalkHint() {
    gbStatus->ShowHint(bWalkHint ? WalkHint(BoundKeyLists()) : QString());
}

// Every page lies in the same stack at the same size, so switching pages
// changes no geometry. Qt still lays the tab control out again afterwards,
// which repaints its whole frame and the window behind it; here the stack
// settles its own layout at once, and the tab control's relayout that this
// passes up is dropped. Layout work that was already waiting is done first,
// so only what the switch itself asked for is left out.
void TMain::ShowMazePageInPlace() {
    QWidget* stack = pcMain->widget(pgMaze)->parentWidget();
    QCoreApplication::sendPostedEvents(stack, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(pcMain, QEvent::LayoutRequest);
    {
        const QSignalBlocker quiet(pcMain);
        pcMain->setCurrentIndex(pgMaze);
    }
    QCoreApplication::sendPostedEvents(stack, QEvent::LayoutRequest);
    QCoreApplication::removePostedEvents(pcMain, QEvent::LayoutRequest);
}

// The timer fires every 10 ms when it can; when a frame or a busy machine made
// it late, the ticks that fell due meanwhile run now, and the view is painted
// once after them.
void TMain::Timer1Timer() {
    // The pads first, so that the ticks see what they hold now; a button
    // that stood the game still (the map, the help) leaves no tick to run.
    if (FGamepads) {
        const bool bWasRunning = FClock->Running();
        FGamepads->Tick();
        if (bWasRunning && !FClock->Running()) return;
    }
    if (!ReadyToTick()) return;
    RunTicks(FClock->TicksDue());
}

// A new window plays from its first frame on the screen once it has the keys,
// or a moment after that frame: a compositor gives a new window its size as
// it activates it, and the game would begin in a view that nobody saw. By
// then the window manager has placed and sized the window.
bool TMain::WindowSettled() const {
    return bTicking || (FFirstFrame.isValid() &&
                        (isActiveWindow() || FFirstFrame.elapsed() >= kFirstTickWaitMs));
}

bool TMain::ReadyToTick() {
    if (bTicking) return true;
    if (!WindowSettled()) return false;
    bTicking = true;
    // A game continued while the window was being placed takes the size the
    // window settled at.
    if (FPlayback->HoldsView()) FormResize();
    // The first game's save, once it has been painted.
    if (bSaveAfterPaint && FFirstFrame.isValid()) SaveSoon();
    return true;
}

void TMain::RunTicks(int count) {
    const bool bWasOver = FSession.SprintOver();
    FPlayback->NewFrame();
    for (int i = 0; i < count; ++i)
        FClock->Tick();
    if (!bWasOver && FSession.SprintOver()) SprintEnded();
    if (bWalkHint && HeroAt() != FWalkHintFrom) {
        bWalkHint = false;
        ShowWalkHint();
    }
    FMazeView->PaintDirty();
    ShowRunFigures(false);
}

void TMain::PauseTicks() {
    FClock->Stop();
}

void TMain::ResumeTicks() {
    FClock->Resume();
}

bool TMain::StandStill() {
    const bool bWasRunning = TicksRunning();
    PauseTicks();
    tsMazeExit();
    return bWasRunning;
}

void TMain::GoOn(bool bTicksWereRunning, QWidget* focus) {
    if (bTicksWereRunning) ResumeTicks();
    if (MazePageShown()) {
        tsMazeEnter();
        focus->setFocus();
    }
}

TTickKind TMain::TickSource() const {
    return FClock->Source();
}

// The player closing the window, a termination signal (which closes every
// window) and a stop asked for while the game starts all come here, so the
// save and any box about it have a whole window to stand on.
void TMain::closeEvent(QCloseEvent* event) {
    SaveSettings();
    // The game ends with the window; its recording after the settings, which
    // matter more when the disk is full.
    FRecorder->Stop();
    QWidget::closeEvent(event);
}

void TMain::FormDestroy() {
    if (FKeyObserver) FKeyObserver->Stop();
    // The recording was ended when the window closed; nothing is written,
    // and nothing reported, while the window is destroyed.
    FSession.AttachObserver(nullptr);
    FClock->Stop();
    FRecorder->OnEnded = nullptr;
    FMazeView->FreeBitmaps();
}

// The settings store finds every control by its objectName; it reads them all
// here at start-up and writes them back in SaveSettings.
void TMain::LoadSettings() {
    bWalkHint = !QFileInfo::exists(IniRegistryStore::DefaultFilePath());
    IniRegistryStore store;
    trels::LoadSettings(this, store);
    if (!store.Notice().isEmpty()) ShowMessage(this, QMessageBox::Warning, store.Notice());
}

void TMain::SaveBeforeLostDisplay() {
    NoOneToAsk();
    SaveSettings();
    FRecorder->Stop(); // the game ends here: its recording with its end record
}

void TMain::SaveSettings(bool bReport) {
    IniRegistryStore store;
    // The seeds file is written between the file names and the seed; one
    // that cannot be written is reported and keeps no setting from being
    // saved. The placement is the window's as last seen in its normal state,
    // so a game closed full screen starts in its window next time.
    trels::SaveSettings(this, store, [this, bReport] { return SaveSeedsFile(bReport); });
    const bool bSynced = store.Sync();
    if (!store.Notice().isEmpty()) ShowMessage(this, QMessageBox::Warning, store.Notice());
    if (!bSynced)
        ReportFailedSave(bReport,
                         QStringLiteral("The settings could not be written to \"%1\"%2.")
                             .arg(store.FilePath(), store.Error().isEmpty()
                                                        ? QString()
                                                        : QStringLiteral(": ") + store.Error()));
}

void TMain::ReportFailedSave(bool bReport, const QString& message) {
    if (!bReport) {
        if (FToldSaveFailures.contains(message)) return;
        FToldSaveFailures.append(message);
    }
    ShowMessage(this, QMessageBox::Critical, message);
}

void TMain::ShowMagic(int value) {
    gbStatus->ShowMagic(value);
}

void TMain::ShowRunFigures(bool bNow) {
    const std::uint64_t tick = FSession.TickCount();
    // Played past its time, or a seek went back before it.
    const bool bTakenDone = FTakenUntil != 0 && (tick >= FTakenUntil || tick < FTakenFrom);
    if (!bNow && !bTakenDone && FFiguresShown.isValid() &&
        FFiguresShown.elapsed() < kFiguresEveryMs)
        return;
    if (bTakenDone) ForgetTaken();
    FFiguresShown.start();
    gbStatus->ShowFigures(FSession.Figures());
}

void TMain::ShowTaken(bool bTreasure, std::uint32_t count) {
    FTakenFrom = FSession.TickCount();
    FTakenUntil = FTakenFrom + TakenShownTicks;
    gbStatus->ShowTaken(bTreasure, count);
    ShowRunFigures(true);
}

void TMain::SprintEnded() {
    // No tick comes to take what was just taken away again.
    ForgetTaken();
    ShowRunFigures(true);
}

void TMain::ForgetTaken() {
    FTakenFrom = FTakenUntil = 0;
    gbStatus->HideTaken();
}

void TMain::MazeViewPainted() {
    // The game's ticks wait for the window's first frame (ReadyToTick).
    if (!FFirstFrame.isValid()) FFirstFrame.start();
    // A started game's save waits for this frame; it runs once the frame has
    // gone to the screen. The start that opens the window saves once the
    // window has settled (or after a while), so that its first frame is
    // all there first.
    if (bSaveAfterPaint && WindowSettled()) SaveSoon();
}

void TMain::SaveSoon() {
    bSaveAfterPaint = false;
    FSaveAfterStart->start(0);
}

} // namespace trels
