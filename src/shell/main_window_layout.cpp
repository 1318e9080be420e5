// The window's pages and controls, with their names, captions and defaults.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/main_window.h"
#include "shell/memo.h"
#include "shell/view_scale.h"
#include "shell/windowed_paint_box.h"

namespace trels {

namespace {

// Builds the window's widgets in code and wires their signals to TMain's handlers. BuildLayout
// drives it: page builders create the controls, store them in TMain's members and return a page
// without a parent, which the tab widget or a layout then takes over. The status strip sits below
// the tabs and stays in view on every page. ConnectHandlers has to run last, because it uses the
// pointers the builders set, and because defaults set before it cannot set off a handler.
constexpr int LayoutClientWidth = 947;
constexpr int LayoutClientHeight = 764;
constexpr int LeftColumnWidth = 441;
constexpr int SeedsMemoWidth = 273;
constexpr int SeedsMemoHeight = 128;
constexpr int KeyBoxWidth = 364;
constexpr int GaugeWidth = 198;
constexpr int GaugeHeight = 17;
constexpr int DebugGroupHeight = 60;
constexpr int WoundsMax = 100;
constexpr int MagicMax = 256;
constexpr int MagicStart = StartMagic;

// Indexed together with KeyBoxNames and KeyBoxDefaults: entry i of all three describes one
// control, so "Left:" at index 0 labels KeyBoxes[0]. A new control needs its entry at the same
// place in each table. Too many labels fail to compile, but too few leave null entries at the end,
// which show as empty labels.
constexpr std::array<const char*, KeyBoxCount> KeyLabels = {
    "Left:", "Right:",     "Up:",       "Down:",  "Align:", "Open:", "Close:",
    "Drop:", "Lightning:", "Fireball:", "Arrow:", "Sword:", "Heal:", "Pause:"};

const char* const AboutLines[] = {
    "Trels, 2026, by the Trels developers.",
    "Draws a maze of 160 by 160 cells and walks a player through it.",
    "Keys are yours to choose; the player jinks around the ends of walls.",
    "Magic potions fill the magic bar; treasure is kept and can be dropped again.",
    "Every game grows from its seed: replay any seed from the list, with or without rooms.",
    "Rooms and ghost mode can be switched on; the maze itself has changed along the way.",
    "The character set is a plain PNG grid: export it, paint it, load it again.",
};

// Hands back the pointer with its own type, so a widget can be created, named and assigned to its
// member in one expression. The name is read as Latin-1; ownership does not change.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* NamedEdit(const char* name, const char* text) {
    return Named(new QLineEdit(QString::fromLatin1(text)), name);
}

// Pages other than the maze scroll, so that the window can shrink to the
// smallest maze view without the configuration holding it wide.
QScrollArea* Scrolling(QWidget* content) {
    // Created without a parent: addTab adopts the area, and setWidget makes the area the owner of
    // the content.
    auto* area = new QScrollArea;
    area->setWidget(content);
    // Stretches the content to the viewport while there is room; scroll bars appear only once the
    // viewport is smaller than the content's minimum. Otherwise the page would stay at its own
    // size in a large window.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

} // namespace

// Call it once, while the window is still hidden. Qt then holds back the resize event until the
// window is shown; delivered at once, it would lead through FormResize to UpdateSizeRules, which
// uses pcMain before it exists.
void TMain::BuildLayout() {
    setWindowTitle(QStringLiteral("Trels"));
    resize(LayoutClientWidth, LayoutClientHeight);

    pcMain = Named(new QTabWidget, "pcMain");
    tsMaze = Named(new QWidget, "tsMaze");
    auto* mazeLayout = new QVBoxLayout(tsMaze);
    // PageArea counts the page's whole size as room for glyphs, so a margin here would make the
    // view larger than the space it is painted in.
    mazeLayout->setContentsMargins(0, 0, 0, 0);
    tsConfig = Named(BuildConfigPage(), "tsConfig");
    tsAbout = Named(BuildAboutPage(), "tsAbout");
    tsDebug = Named(BuildDebugPage(), "tsDebug");
    pcMain->addTab(tsMaze, QStringLiteral("Maze"));
    // For Config and About the tab's widget is the scroll area, so pcMain->currentWidget() is
    // never tsConfig or tsAbout. tsMaze and tsDebug are tab widgets themselves.
    pcMain->addTab(Scrolling(tsConfig), QStringLiteral("Config"));
    pcMain->addTab(Scrolling(tsAbout), QStringLiteral("About"));
    pcMain->addTab(tsDebug, QStringLiteral("Debug"));
    // Opens on Config, the second tab. OnPageChanged is not connected yet, so neither this nor the
    // first addTab calls it.
    pcMain->setCurrentIndex(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The tabs take all spare height while the strip keeps its own. The space around the page thus
    // stays the same as the window grows, which FormCanResize relies on when it subtracts FChrome.
    outer->addWidget(pcMain, 1);
    outer->addWidget(BuildStatusStrip());

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(TickMilliseconds);
    // Qt's default coarse timer may stray about five percent from its interval, which would make
    // the ticks uneven.
    Timer1->setTimerType(Qt::PreciseTimer);
    // Starting before ConnectHandlers loses no tick, since a timer fires only from the event loop.
    Timer1->start();
    FSaveAfterStart = new QTimer(this);
    // PaintBoxPaint starts this timer with a delay of 0, so the save runs after the paint event
    // has returned. A repeating timer with that delay would save again on every pass of the event
    // loop.
    FSaveAfterStart->setSingleShot(true);
    connect(FSaveAfterStart, &QTimer::timeout, this, [this] {
        // PaintBoxPaint has cleared the flag already; if it was set again in the meantime, this
        // save covers that request too.
        bSaveAfterPaint = false;
        SaveSettings(false);
    });
    ConnectHandlers();
}

QGroupBox* TMain::BuildStatusStrip() {
    gbStatus = Named(new QGroupBox(QStringLiteral("Status")), "gbStatus");
    auto gauge = [](const char* name, int maximum, int value) {
        auto* bar = Named(new QProgressBar, name);
        // The range must come before the value: a new progress bar runs from 0 to 100 and ignores
        // a value outside its range, so a larger starting value would be lost.
        bar->setRange(0, maximum);
        bar->setValue(value);
        bar->setTextVisible(false);
        bar->setFixedHeight(GaugeHeight);
        // The height doubles as the smallest width, so a bar can shrink from 198 pixels to a 17
        // pixel square in a narrow window.
        bar->setMinimumWidth(GaugeHeight);
        bar->setMaximumWidth(GaugeWidth);
        bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return bar;
    };
    pbWounds = gauge("pbWounds", WoundsMax, 0);
    pbMagic = gauge("pbMagic", MagicMax, MagicStart);
    auto* row = new QHBoxLayout(gbStatus);
    row->addWidget(new QLabel(QStringLiteral("Wounds:")));
    row->addWidget(pbWounds, 1);
    row->addSpacing(GaugeHeight);
    row->addWidget(new QLabel(QStringLiteral("Magic:")));
    row->addWidget(pbMagic, 1);
    // Both bars and this gap have stretch 1 and share the spare width. Once the bars reach their
    // maximum, the gap takes the rest and keeps the Map button at the right edge.
    row->addStretch(1);
    btnMap = Named(new QPushButton(QStringLiteral("Map")), "btnMap");
    btnMap->setToolTip(QStringLiteral("The level at a glance (Tab)"));
    // A click leaves the focus where it was, so key presses go on reaching the maze view.
    btnMap->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btnMap);
    // Ignored lets the strip become narrower than its contents ask, so it does not limit how
    // narrow the window can get.
    gbStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return gbStatus;
}

QWidget* TMain::BuildConfigPage() {
    auto* page = new QWidget;

    GroupBox3 = Named(new QGroupBox(QStringLiteral("Game")), "GroupBox3");
    mGameSeeds = Named(new TMemo, "mGameSeeds");
    mGameSeeds->setReadOnly(true);
    // Without wrapping, each line of text is one row on screen, however long the seed.
    mGameSeeds->setLineWrapMode(QPlainTextEdit::NoWrap);
    mGameSeeds->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mGameSeeds->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mGameSeeds->setMinimumSize(SeedsMemoWidth, SeedsMemoHeight);
    btnNewRandomGame =
        Named(new QPushButton(QStringLiteral("Start Random Game")), "btnNewRandomGame");
    btnStartSetGame =
        Named(new QPushButton(QStringLiteral("Start This Game ->")), "btnStartSetGame");
    eGameSeed = NamedEdit("eGameSeed", "Case Nightmare Green");
    eGameSeed->setMinimumWidth(SeedsMemoWidth);
    auto* game = new QGridLayout(GroupBox3);
    auto* hints = new QVBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("Click to reselect a game:")));
    hints->addWidget(new QLabel(QStringLiteral("Dbl-Click to restart a game:")));
    hints->addStretch(1);
    hints->addWidget(btnNewRandomGame);
    game->addLayout(hints, 0, 0);
    game->addWidget(mGameSeeds, 0, 1);
    game->addWidget(btnStartSetGame, 1, 0);
    game->addWidget(eGameSeed, 1, 1);

    GroupBox2 = Named(new QGroupBox(QStringLiteral("GameOptions")), "GroupBox2");
    cbMazeRooms = Named(new QCheckBox(QStringLiteral("Add Rooms to Maze")), "cbMazeRooms");
    cbMazeRooms->setChecked(true);
    cbBlitzMode = Named(new QCheckBox(QStringLiteral("Blitz mode")), "cbBlitzMode");
    seViewZoom = Named(new QSpinBox, "seViewZoom");
    // The box is the one place that limits the zoom: the keys and the wheel step it or add to its
    // value unchecked, and the box clamps the result to this range.
    seViewZoom->setRange(ViewZoomMin, ViewZoomMax);
    seViewZoom->setSuffix(QStringLiteral(" \u00d7"));
    seViewZoom->setToolTip(QStringLiteral("Ctrl+Plus, Ctrl+Minus, Ctrl+0, or Ctrl and the "
                                          "mouse wheel over the maze"));
    auto* zoomLabel = new QLabel(QStringLiteral("Maze zoom:"));
    zoomLabel->setBuddy(seViewZoom);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(zoomLabel);
    zoom->addWidget(seViewZoom);
    zoom->addStretch(1);
    auto* options = new QVBoxLayout(GroupBox2);
    options->addWidget(cbMazeRooms);
    options->addWidget(cbBlitzMode);
    options->addLayout(zoom);
    cbMapWholeLevel =
        Named(new QCheckBox(QStringLiteral("Map shows the whole level")), "cbMapWholeLevel");
    options->addWidget(cbMapWholeLevel);
    options->addStretch(1);

    GroupBox5 = Named(new QGroupBox(QStringLiteral(
                          "Customisation (export the graphics, edit them, import them again... "
                          "enjoy...)")),
                      "GroupBox5");
    btnExportCS =
        Named(new QPushButton(QStringLiteral("Export Character set  -> ")), "btnExportCS");
    eExportCS_FN = NamedEdit("eExportCS_FN", "exportcs.png");
    Button1 = Named(new QPushButton(QStringLiteral("Load Character set  -> ")), "Button1");
    eCharacterSet_FN = NamedEdit("eCharacterSet_FN", "trelscs.png");
    auto* custom = new QGridLayout(GroupBox5);
    custom->addWidget(btnExportCS, 0, 0);
    custom->addWidget(eExportCS_FN, 0, 1);
    custom->addWidget(Button1, 1, 0);
    custom->addWidget(eCharacterSet_FN, 1, 1);
    auto* note = new QLabel(QStringLiteral(
        "Must be png files.  The layout and usage of characters is subject to change."));
    note->setWordWrap(true);
    custom->addWidget(note, 2, 0, 1, 2);

    gbKeys = Named(new QGroupBox(QStringLiteral("The Keys of Kra... Control.")), "gbKeys");
    auto* keys = new QGridLayout(gbKeys);
    for (int i = 0; i < KeyBoxCount; ++i) {
        KeyBoxes[i] = NamedEdit(KeyBoxNames[i], KeyBoxDefaults[i]);
        // As wide as the layout asks where there is room, narrower where not.
        KeyBoxes[i]->setMinimumWidth(KeyBoxWidth / 2);
        keys->addWidget(new QLabel(QString::fromLatin1(KeyLabels[i])), i, 0);
        keys->addWidget(KeyBoxes[i], i, 1);
    }
    // The rows below the key boxes are counted on from here. With 14 boxes the three help texts
    // take rows 14 to 16 and row ends at 17; that row stays empty and takes the spare height, and
    // the presets go in row 18.
    int row = KeyBoxCount;
    for (const char* help :
         {"Enter a comma-separated list of keys required for each control.",
          "Supports a .. z, 0 .. 9, left, right, up, down, space, enter, f1 .. f12, ins, del, "
          "shift, ctrl,",
          "alt, home, end, pgup, pgdn prtscn, scrolllock, np+, np-... But num-lock needs to be "
          "off,"}) {
        auto* label = new QLabel(QString::fromLatin1(help));
        label->setWordWrap(true);
        // Wrapped text follows the group's width instead of setting it.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        keys->addWidget(label, row++, 0, 1, 2);
    }
    btnSetZXNM = Named(new QPushButton(QStringLiteral("Set to Z/X/N/M etc")), "btnSetZXNM");
    btnSetADWS = Named(new QPushButton(QStringLiteral("Set to A/D/W/S etc")), "btnSetADWS");
    auto* presets = new QHBoxLayout;
    presets->addWidget(btnSetZXNM);
    presets->addWidget(btnSetADWS);
    presets->addStretch(1);
    keys->setRowStretch(row, 1);
    keys->addLayout(presets, row + 1, 0, 1, 2);

    auto* left = new QVBoxLayout;
    for (QGroupBox* group : {GroupBox3, GroupBox2, GroupBox5}) {
        // One minimum width for all three groups keeps the left column steady; spare width goes to
        // the keys group, the only one added with a stretch.
        group->setMinimumWidth(LeftColumnWidth);
        left->addWidget(group);
    }
    left->addStretch(1);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left);
    columns->addWidget(gbKeys, 1);
    return page;
}

QWidget* TMain::BuildAboutPage() {
    auto* page = new QWidget;
    GroupBox1 = Named(new QGroupBox(QStringLiteral("Info")), "GroupBox1");
    auto* lines = new QVBoxLayout(GroupBox1);
    for (const char* line : AboutLines)
        lines->addWidget(new QLabel(QString::fromUtf8(line)));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox1);
    layout->addStretch(1);
    return page;
}

QWidget* TMain::BuildDebugPage() {
    auto* page = new QWidget;
    mReport = Named(new TMemo, "mReport");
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
    layout->addWidget(mReport, 1);
    layout->addWidget(GroupBox4);
    return page;
}

// Passing this as the context ends each connection with the window. The memos have callbacks
// instead of signals: each holds one handler, and assigning another replaces it.
void TMain::ConnectHandlers() {
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int index) { OnPageChanged(index); });
    connect(btnSetZXNM, &QPushButton::clicked, this, [this] { btnSetZXNMClick(); });
    connect(btnSetADWS, &QPushButton::clicked, this, [this] { btnSetADWSClick(); });
    mGameSeeds->OnClick = [this] { mGameSeedsClick(); };
    mGameSeeds->OnDblClick = [this] { mGameSeedsDblClick(); };
    connect(btnNewRandomGame, &QPushButton::clicked, this, [this] { btnNewRandomGameClick(); });
    connect(btnStartSetGame, &QPushButton::clicked, this, [this] { btnStartSetGameClick(); });
    // Enter in the seed box starts the typed seed, as the button beside it does.
    connect(eGameSeed, &QLineEdit::returnPressed, this, [this] { btnStartSetGameClick(); });
    // The check boxes use clicked, which setChecked does not emit, so loading a stored state from
    // code would not run the handler. Both boxes share one.
    connect(cbMazeRooms, &QCheckBox::clicked, this, [this] { cbMazeRoomsClick(); });
    connect(cbBlitzMode, &QCheckBox::clicked, this, [this] { cbMazeRoomsClick(); });
    // Unlike clicked, valueChanged also fires when code sets the value, so keys, wheel and typing
    // all reach seViewZoomChange this way. A step at the end of the range changes nothing and
    // sends no signal.
    connect(seViewZoom, &QSpinBox::valueChanged, this, [this] { seViewZoomChange(); });
    connect(btnExportCS, &QPushButton::clicked, this, [this] { btnExportCSClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    mReport->OnDblClick = [this] { mReportDblClick(); };
    connect(btnTestRandom, &QPushButton::clicked, this, [this] { btnTestRandomClick(); });
}

} // namespace trels
