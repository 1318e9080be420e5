// The window's pages and controls, with their names, captions and defaults.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/config_page.h"
#include "shell/game_clock.h"
#include "shell/help_overlay.h"
#include "shell/main_window.h"
#include "shell/maze_view.h"
#include "shell/memo.h"
#include "shell/runs_page.h"
#include "shell/status_strip.h"

namespace trels {

namespace {

// The client size the window opens with, in pixels. BuildLayout passes it to resize, so it is a
// starting size and not a limit.
constexpr int LayoutClientWidth = 947;
constexpr int LayoutClientHeight = 764;
constexpr int DebugGroupHeight = 60;

const char* const AboutLines[] = {
    "Trels, 2026, by the Trels developers.",
    "Draws a maze of 160 by 160 cells and walks a player through it.",
    "Keys are yours to choose; the player jinks around the ends of walls.",
    "Magic potions fill the magic bar; treasure is kept and can be dropped again.",
    "Every game grows from its seed: replay any seed from the list, with or without rooms.",
    "Rooms and ghost mode can be switched on; the maze itself has changed along the way.",
    "The character set is a plain PNG grid: export it, paint it, load it again.",
};

// Sets the object name and hands the same pointer back with its own type, so a widget can be made,
// named and stored in one expression. Ownership does not change here.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Pages other than the maze scroll, so that the window can shrink to the
// smallest maze view without the configuration holding it wide.
QScrollArea* Scrolling(QWidget* content) {
    // The area starts without a parent and owns the content from setWidget on; addTab then takes
    // the area into the tab widget.
    auto* area = new QScrollArea;
    area->setWidget(content);
    // The content stretches with the area, and scrolling starts only below the content's minimum
    // size.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

} // namespace

// Builds the view, the pages, the clock and the save timer, and connects the signals last, so
// nothing set along the way reaches a handler. FRecorder must exist before the call, since the
// clock is given a reference to it.
void TMain::BuildLayout() {
    setWindowTitle(QStringLiteral("Trels"));
    // First: every resize from here on asks it the glyphs' size.
    FMazeView = new TMazeView(*this, FSession);
    resize(LayoutClientWidth, LayoutClientHeight);

    pcMain = Named(new QTabWidget, "pcMain");
    tsMaze = Named(new QWidget, "tsMaze");
    auto* mazeLayout = new QVBoxLayout(tsMaze);
    mazeLayout->setContentsMargins(0, 0, 0, 0);
    tsConfig = new TConfigPage;
    // Handed over directly, because ZoomChanged is not connected until the end of BuildLayout.
    FMazeView->SetZoom(tsConfig->Zoom());
    tsAbout = Named(BuildAboutPage(), "tsAbout");
    tsDebug = Named(BuildDebugPage(), "tsDebug");
    // The order of the addTab calls fixes the page indexes: Maze 0, Config 1, About 2, Debug 3,
    // Runs 4. OnPageChanged compares these with its pg constants, so the two must agree. The maze
    // page is added without a scroll area, because MazePageShown compares the current tab widget
    // with tsMaze itself.
    pcMain->addTab(tsMaze, QStringLiteral("Maze"));
    pcMain->addTab(Scrolling(tsConfig), QStringLiteral("Config"));
    pcMain->addTab(Scrolling(tsAbout), QStringLiteral("About"));
    pcMain->addTab(tsDebug, QStringLiteral("Debug"));
    // The runs came after the four pages, and take their place after them.
    tsRuns = new TRunsPage;
    pcMain->addTab(tsRuns, QStringLiteral("Runs"));
    // Opens on Config. OnPageChanged is not connected yet and does not run for this change.
    pcMain->setCurrentIndex(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Stretch 1 against the strip's 0: spare height goes to the pages.
    outer->addWidget(pcMain, 1);
    gbStatus = new TStatusStrip;
    outer->addWidget(gbStatus);

    FClock = new TGameClock(this, FControls, *FRecorder);
    // StartSetGame arms this timer together with bSaveAfterPaint, so the settings are saved even
    // if no paint comes in time. The flag is cleared first, so this save leaves none pending for a
    // later paint.
    FSaveAfterStart = new QTimer(this);
    FSaveAfterStart->setSingleShot(true);
    connect(FSaveAfterStart, &QTimer::timeout, this, [this] {
        bSaveAfterPaint = false;
        SaveSettings(false);
    });
    ConnectHandlers();
}

QWidget* TMain::BuildAboutPage() {
    auto* page = new QWidget;
    GroupBox1 = Named(new QGroupBox(QStringLiteral("Info")), "GroupBox1");
    auto* lines = new QVBoxLayout(GroupBox1);
    for (const char* line : AboutLines)
        lines->addWidget(new QLabel(QString::fromUtf8(line)));
    auto* keys = Named(new QGroupBox(QStringLiteral("Keys")), "gbAboutKeys");
    lblAboutKeys = Named(new QLabel, "lblAboutKeys");
    // The text is HTML from HelpHtml, so the format is set and not left to the label's guess.
    lblAboutKeys->setTextFormat(Qt::RichText);
    (new QVBoxLayout(keys))->addWidget(lblAboutKeys);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox1);
    layout->addWidget(keys);
    layout->addStretch(1);
    return page;
}

// Writes the bound keys and the current text colour into the label as fixed HTML. After a change
// of bindings or palette the label stays as it was until this runs again.
void TMain::ShowAboutKeys() {
    if (bWalkHint) ShowWalkHint();
    // The keys only: the page's two columns leave no room for the pad's
    // buttons beside them (the help card has those).
    lblAboutKeys->setText(HelpHtml(HelpSections(BoundKeyLists()), 2,
                                   palette().color(QPalette::WindowText).name(),
                                   palette().color(QPalette::WindowText).name()));
}

QWidget* TMain::BuildDebugPage() {
    auto* page = new QWidget;
    mReport = Named(new TMemo, "mReport");
    // Report lines are appended below this text until a double click clears the memo.
    mReport->setPlainText(QStringLiteral("Debug..."));
    mReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GroupBox4 = Named(new QGroupBox(QStringLiteral("Debugging stuff")), "GroupBox4");
    GroupBox4->setFixedHeight(DebugGroupHeight);
    btnTestRandom = Named(new QPushButton(QStringLiteral("TestRandom")), "btnTestRandom");
    cbGhostMode = Named(new QCheckBox(QStringLiteral("Ghost Mode")), "cbGhostMode");
    auto* row = new QHBoxLayout(GroupBox4);
    row->addWidget(btnTestRandom);
    row->addWidget(cbGhostMode);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    // The report takes the spare height; the group below keeps its fixed 60 pixels.
    layout->addWidget(mReport, 1);
    layout->addWidget(GroupBox4);
    return page;
}

// Must run once, after all the widgets and the clock exist: a second call would connect each
// signal again and run its handler twice. Passing this as the context ends the connections with
// the window.
void TMain::ConnectHandlers() {
    connect(FClock, &TGameClock::Fired, this, [this] { Timer1Timer(); });
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int index) { OnPageChanged(index); });
    connect(tsConfig, &TConfigPage::SeedClicked, this, [this] { mGameSeedsClick(); });
    // The handler copies the seed under the cursor into the box itself before starting, so it does
    // not depend on SeedClicked having come first.
    connect(tsConfig, &TConfigPage::SeedDblClicked, this, [this] { mGameSeedsDblClick(); });
    connect(tsConfig, &TConfigPage::NewRandomGame, this, [this] { btnNewRandomGameClick(); });
    connect(tsConfig, &TConfigPage::StartSetGame, this, [this] { btnStartSetGameClick(); });
    connect(tsConfig, &TConfigPage::TodaysGame, this, [this] { btnTodaysGameClick(); });
    connect(tsConfig, &TConfigPage::StartSprint, this, [this] { btnStartSprintClick(); });
    connect(tsConfig, &TConfigPage::OptionClicked, this, [this] { cbMazeRoomsClick(); });
    connect(tsConfig, &TConfigPage::ZoomChanged, this, [this] { seViewZoomChange(); });
    // The config page holds the zoom, and the view reports only steps: at zoom 3, a step of -1
    // asks the page for 2.
    connect(FMazeView, &TMazeView::ZoomStepped, this,
            [this](int steps) { tsConfig->SetZoom(tsConfig->Zoom() + steps); });
    connect(FMazeView, &TMazeView::ScreenChanged, this, [this] { FollowScale(); });
    connect(FMazeView, &TMazeView::MagicShown, this, [this](int value) { ShowMagic(value); });
    connect(FMazeView, &TMazeView::ItemCountShown, this,
            [this](bool bTreasure, quint32 count) { ShowTaken(bTreasure, count); });
    connect(FMazeView, &TMazeView::Painted, this, [this] { MazeViewPainted(); });
    connect(tsConfig, &TConfigPage::ExportCharacterSet, this, [this] { btnExportCSClick(); });
    connect(tsConfig, &TConfigPage::LoadCharacterSet, this, [this] { Button1Click(); });
    // A callback member and not a signal: assigning another handler would replace this one.
    mReport->OnDblClick = [this] { mReportDblClick(); };
    connect(btnTestRandom, &QPushButton::clicked, this, [this] { btnTestRandomClick(); });
}

} // namespace trels
