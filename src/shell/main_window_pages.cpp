// The window's keys, its pages and the seeds list's handlers.
#include <QBoxLayout>
#include <QCheckBox>
#include <QTabWidget>
#include <QTimer>

#include "random/game_names.h"
#include "random/game_random.h"
#include "shell/config_page.h"
#include "shell/game_clock.h"
#include "shell/help_overlay.h"
#include "shell/key_observer.h"
#include "shell/main_window.h"
#include "shell/maze_view.h"
#include "shell/overview.h"
#include "shell/runs_page.h"
#include "storage/seeds_list.h"

namespace trels {

// Keys

bool TMain::HookInstalled() const {
    return FKeyObserver && FKeyObserver->Observing();
}

std::array<QString, BoundControlCount> TMain::BoundKeyLists() const {
    std::array<QString, BoundControlCount> lists;
    for (int i = 0; i < BoundControlCount; ++i)
        lists[i] = tsConfig->KeyList(BoundControlBoxes[i]);
    return lists;
}

std::array<QString, PadActionCount> TMain::BoundPadLists() const {
    std::array<QString, PadActionCount> lists;
    for (int i = 0; i < PadActionCount; ++i)
        lists[i] = tsConfig->PadList(static_cast<TPadAction>(i));
    return lists;
}

bool TMain::KeyBoundToControl(const QKeyEvent& key) const {
    const auto code = FKeyObserver->CodeOf(key);
    return code && FControls.KeyDownTargets[*code % 256].has_value();
}

void TMain::BindControlKeys() {
    const std::array<QString, BoundControlCount> texts = BoundKeyLists();
    std::array<std::string, BoundControlCount> lists;
    for (int i = 0; i < BoundControlCount; ++i)
        lists[i] = texts[i].toStdString();
    trels::BindControlKeys(FControls, lists);
}

void TMain::tsMazeEnter() {
    BindControlKeys();
    BindPadButtons();
    FKeyObserver->Start();
    // A pad held on through a pause walks on once the game goes on.
    ApplyPadControls();
}

void TMain::tsMazeExit() {
    FKeyObserver->Stop();
    // Nothing is held while nobody plays, from the pads either.
    ApplyPadControls();
}

void TMain::OnPageChanged(int index) {
    // Leaving the maze page takes the focus out of it; the Config, About and
    // Runs pages let go of the keys when entered; the Debug page does
    // nothing. The runs are read again each time their page shows.
    if (FPreviousPage == pgMaze && index != pgMaze) tsMazeExit();
    if (index == pgMaze) {
        tsMazeEnter();
        FMazeView->Box()->setFocus();
    }
    if (index == pgConfig || index == pgAbout || index == pgRuns) tsMazeExit();
    if (index == pgRuns) tsRuns->Refresh();
    FPreviousPage = index;
    // Another page takes the window: the map goes, and with it the pause.
    if (Overview && Overview->IsOpen() && index != pgMaze) Overview->Close();
    if (HelpOverlay && HelpOverlay->IsOpen() && index != pgMaze) HelpOverlay->Close();
}

bool TMain::MazePageShown() const {
    return pcMain->currentWidget() == tsMaze;
}

void TMain::ShowMazePage() {
    pcMain->setCurrentWidget(tsMaze);
}

bool TMain::TicksRunning() const {
    return FClock->Running();
}

bool TMain::MapWholeLevel() const {
    return tsConfig->MapWholeLevel();
}

void TMain::SetGhostMode(bool bOn) {
    cbGhostMode->setChecked(bOn);
}

void TMain::AddMazeStrip(QWidget* strip) {
    // The maze view, the page's first part, takes what height is left.
    auto* page = static_cast<QBoxLayout*>(tsMaze->layout());
    page->addWidget(strip);
    page->setStretch(0, 1);
}

// Seeds list

void TMain::mGameSeedsClick() {
    tsConfig->SetGameSeed(SeedLineAt(FSeedsText, tsConfig->SeedsCursor()));
}

void TMain::mGameSeedsDblClick() {
    mGameSeedsClick();
    btnStartSetGameClick();
}

void TMain::btnStartSetGameClick() {
    StartSetGame(false);
}

void TMain::StartSetGame(bool bSprint) {
    const QString seed = tsConfig->GameSeed();
    const QString recorded = RecordSeed(FSeedsText, seed);
    if (recorded != FSeedsText) {
        FSeedsText = recorded;
        tsConfig->ShowSeeds(FSeedsText);
    }
    StartGame(seed, bSprint);
    // Kept at once, so that a crash or a lost display costs at most what
    // changed during this game: right after the new level is on the screen
    // (PaintBoxPaint), so that the disk never holds up the start. A timer
    // posted here would run before the paint. The start that opens the
    // window saves too: on a fresh install nothing is on the disk yet, and
    // a stored seed missing from the list has just joined it.
    bSaveAfterPaint = true;
    FSaveAfterStart->start(kSaveUnpaintedAfterMs);
}

void TMain::btnNewRandomGameClick() {
    // A generator of its own: the game's is seeded anew by the start.
    TGameRandom clockRandom;
    const std::uint32_t n = GameRandomFromClock(clockRandom);
    tsConfig->SetGameSeed(QString::fromStdString(MakeGameName(n)));
    btnStartSetGameClick();
}

void TMain::btnTodaysGameClick() {
    // Started as any seed typed into the box, rooms on.
    tsConfig->SetGameSeed(DailySeed(FDailyClock()));
    tsConfig->SetMazeRooms(true);
    btnStartSetGameClick();
}

void TMain::btnStartSprintClick() {
    // The seed in the box with the rooms option as ticked, against the clock.
    StartSetGame(true);
}

} // namespace trels
