/*
 * Builds a settings page out of Qt widgets and turns what the user does on it into signals. The
 * constructor first runs the Build methods, which create the controls and fill the member
 * pointers, then sets the groups in two columns, and connects the buttons last, when the pointers
 * are valid. The widgets themselves hold the state: the getters read a control's present text or
 * value and the setters write to it, with no second copy to keep in step. Typed text is handed out
 * as it stands, so its reader has to parse it.
 */
#include "shell/config_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/memo.h"
#include "shell/message_box.h"
#include "shell/view_scale.h"
#include "text/seed_link.h"

namespace trels {

namespace {

constexpr int LeftColumnWidth = 441;
constexpr int SeedsMemoWidth = 273;
constexpr int SeedsMemoHeight = 128;
constexpr int SeedBoxWidth = 200;
// Only a quarter of this is used, as a minimum: 364 / 4 = 91 pixels a box. The column stretch in
// BuildKeysGroup supplies the rest when the page is wide enough.
constexpr int KeyBoxWidth = 364;
constexpr int PadBoxWidth = 90;
constexpr const char* PadNamesHelp =
    "Buttons, comma-separated: a, b, x, y, back, start, guide, leftshoulder, rightshoulder, "
    "leftstick, rightstick, dpup, dpdown, dpleft, dpright, misc1, paddle1 .. paddle4, "
    "touchpad. The left stick walks too.";
// The row of the Game group that other parts' buttons take.
constexpr int AddedGameRow = 2;

// Read by the same index as KeyBoxNames, KeyBoxDefaults and KeyBoxes, so the order must match
// theirs. The 14 labels must grow with KeyBoxCount: an entry left out would be a null pointer, and
// its row would show an empty label.
constexpr std::array<const char*, KeyBoxCount> KeyLabels = {
    "Left:", "Right:",     "Up:",       "Down:",  "Align:", "Open:", "Close:",
    "Drop:", "Lightning:", "Fireball:", "Arrow:", "Sword:", "Heal:", "Pause:"};

// Hands back the pointer it was given, in its own type, so that a control can be created, named
// and stored in one expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* NamedEdit(const char* name, const char* text) {
    return Named(new QLineEdit(QString::fromLatin1(text)), name);
}

} // namespace

TConfigPage::TConfigPage() {
    setObjectName(QStringLiteral("tsConfig"));
    BuildGameGroup();
    BuildOptionsGroup();
    BuildCustomisationGroup();
    // Has to come before BuildKeysGroup, which puts gbPad into its own grid; the other way round
    // the pointer would still be null there.
    BuildPadGroup();
    BuildKeysGroup();

    auto* left = new QVBoxLayout;
    // As wide as the form's column, and never less than what a group holds
    // (rows added later included): a minimum set on a group below that would
    // squeeze its rows and cut them off.
    left->addStrut(LeftColumnWidth);
    for (QGroupBox* group : {GroupBox3, GroupBox2, GroupBox5})
        left->addWidget(group);
    // Takes up the spare height, so that the three groups stay together at the top of the column.
    left->addStretch(1);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addWidget(gbKeys, 1);

    // The memo reports clicks through assignable callbacks, which are passed on here as the page's
    // own signals.
    mGameSeeds->OnClick = [this] { emit SeedClicked(); };
    mGameSeeds->OnDblClick = [this] { emit SeedDblClicked(); };
    connect(btnNewRandomGame, &QPushButton::clicked, this, &TConfigPage::NewRandomGame);
    connect(btnStartSetGame, &QPushButton::clicked, this, &TConfigPage::StartSetGame);
    connect(btnTodaysGame, &QPushButton::clicked, this, &TConfigPage::TodaysGame);
    connect(btnStartSprint, &QPushButton::clicked, this, &TConfigPage::StartSprint);
    // Enter in the seed box starts the typed seed, as the button beside it does.
    connect(eGameSeed, &QLineEdit::returnPressed, this, &TConfigPage::StartSetGame);
    connect(btnCopySeedLink, &QPushButton::clicked, this, [this] { CopySeedLink(); });
    // The clicked signal comes from the user's action only, so SetMazeRooms can change the tick
    // without raising OptionClicked. Connecting to toggled instead would lose that difference.
    connect(cbMazeRooms, &QCheckBox::clicked, this, &TConfigPage::OptionClicked);
    connect(cbBlitzMode, &QCheckBox::clicked, this, &TConfigPage::OptionClicked);
    // Unlike clicked, valueChanged also follows changes made in code: SetZoom and StepZoom raise
    // ZoomChanged too, but only if the value really becomes another one.
    connect(seViewZoom, &QSpinBox::valueChanged, this, &TConfigPage::ZoomChanged);
    connect(btnExportCS, &QPushButton::clicked, this, &TConfigPage::ExportCharacterSet);
    connect(Button1, &QPushButton::clicked, this, &TConfigPage::LoadCharacterSet);
    connect(btnSetZXNM, &QPushButton::clicked, this, [this] { SetKeyLists(PresetZXNM); });
    connect(btnSetADWS, &QPushButton::clicked, this, [this] { SetKeyLists(PresetADWS); });
    // The pad boxes have no change signal connected, so the restored defaults are noticed when
    // PadList is next called.
    connect(btnSetPadDefaults, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < PadActionCount; ++i)
            PadBoxes[i]->setText(QString::fromLatin1(PadListDefaults[i]));
    });
}

// Lays the group out as a grid of two columns: row 0 has the hints and start buttons beside the
// seeds list, row 1 the set-game button beside the seed box. Row 2 stays empty for AddGameButtons.
void TConfigPage::BuildGameGroup() {
    GroupBox3 = Named(new QGroupBox(QStringLiteral("Game")), "GroupBox3");
    mGameSeeds = Named(new TMemo, "mGameSeeds");
    // Read-only stops typing, but a click still moves the text cursor, which is what SeedsCursor
    // reports.
    mGameSeeds->setReadOnly(true);
    mGameSeeds->setLineWrapMode(QPlainTextEdit::NoWrap);
    mGameSeeds->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mGameSeeds->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mGameSeeds->setMinimumSize(SeedsMemoWidth, SeedsMemoHeight);
    btnNewRandomGame =
        Named(new QPushButton(QStringLiteral("Start Random Game")), "btnNewRandomGame");
    btnStartSetGame =
        Named(new QPushButton(QStringLiteral("Start This Game ->")), "btnStartSetGame");
    btnTodaysGame = Named(new QPushButton(QStringLiteral("Today's Game")), "btnTodaysGame");
    btnTodaysGame->setToolTip(
        QStringLiteral("The same world for every player today: the day's seed, with rooms"));
    btnStartSprint =
        Named(new QPushButton(QStringLiteral("Start a 3-Minute Sprint")), "btnStartSprint");
    btnStartSprint->setToolTip(QStringLiteral(
        "This seed against the clock: three minutes of play (18,000 ticks) to take what "
        "treasure you can"));
    eGameSeed = NamedEdit("eGameSeed", "Case Nightmare Green");
    // Narrower than the list above it, with the link's button beside it.
    eGameSeed->setMinimumWidth(SeedBoxWidth);
    // Giving the group to the layout's constructor installs the layout there, so the widgets added
    // to it become the group's children and are deleted with it.
    FGameRows = new QGridLayout(GroupBox3);
    auto* hints = new QVBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("Click to reselect a game:")));
    hints->addWidget(new QLabel(QStringLiteral("Dbl-Click to restart a game:")));
    hints->addStretch(1);
    hints->addWidget(btnNewRandomGame);
    hints->addWidget(btnTodaysGame);
    hints->addWidget(btnStartSprint);
    FGameRows->addLayout(hints, 0, 0);
    FGameRows->addWidget(mGameSeeds, 0, 1);
    FGameRows->addWidget(btnStartSetGame, 1, 0);
    btnCopySeedLink = Named(new QPushButton(QStringLiteral("Copy Link")), "btnCopySeedLink");
    btnCopySeedLink->setToolTip(
        QStringLiteral("Put a link to this seed, with its rooms option, on the clipboard"));
    auto* seed = new QHBoxLayout;
    seed->addWidget(eGameSeed, 1);
    seed->addWidget(btnCopySeedLink);
    FGameRows->addLayout(seed, 1, 1);
}

void TConfigPage::BuildOptionsGroup() {
    GroupBox2 = Named(new QGroupBox(QStringLiteral("GameOptions")), "GroupBox2");
    cbMazeRooms = Named(new QCheckBox(QStringLiteral("Add Rooms to Maze")), "cbMazeRooms");
    cbMazeRooms->setChecked(true);
    cbBlitzMode = Named(new QCheckBox(QStringLiteral("Blitz mode")), "cbBlitzMode");
    seViewZoom = Named(new QSpinBox, "seViewZoom");
    // SetZoom and StepZoom rely on this range to clamp what they are given. A new spin box holds
    // 0, so this also lifts it to ViewZoomMin if that is higher; no ZoomChanged follows, as the
    // signal is not connected yet.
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
    FOptions = new QVBoxLayout(GroupBox2);
    FOptions->addWidget(cbMazeRooms);
    FOptions->addWidget(cbBlitzMode);
    FOptions->addLayout(zoom);
    cbMapWholeLevel =
        Named(new QCheckBox(QStringLiteral("Map shows the whole level")), "cbMapWholeLevel");
    FOptions->addWidget(cbMapWholeLevel);
    // Must stay the last item of this layout, because AddOption finds its place by counting back
    // from it.
    FOptions->addStretch(1);
}

// The two file names are plain text boxes. The buttons only raise signals, and whoever handles
// them reads the name through ExportName or CharacterSetName; no file is opened here.
void TConfigPage::BuildCustomisationGroup() {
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
}

void TConfigPage::BuildKeysGroup() {
    gbKeys = Named(new QGroupBox(QStringLiteral("The Keys of Kra... Control.")), "gbKeys");
    auto* keys = new QGridLayout(gbKeys);
    // One index picks the name, default, label, grid row and slot of a box. KeyList casts a
    // TKeyBox to that index, so the tables have to follow the enum's order.
    for (int i = 0; i < KeyBoxCount; ++i) {
        KeyBoxes[i] = NamedEdit(KeyBoxNames[i], KeyBoxDefaults[i]);
        // As wide as the layout asks where there is room, narrower where not.
        KeyBoxes[i]->setMinimumWidth(KeyBoxWidth / 4);
        keys->addWidget(new QLabel(QString::fromLatin1(KeyLabels[i])), i, 0);
        keys->addWidget(KeyBoxes[i], i, 1);
        // Connected after the box has its default text, so that building the page raises no
        // KeyListsChanged for it.
        connect(KeyBoxes[i], &QLineEdit::textChanged, this, &TConfigPage::KeyListsChanged);
    }
    // Counts on from the last key box, so the help lines move down by themselves when a control is
    // added.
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
    // With 14 key boxes the three help lines take rows 14 to 16 and row is now 17, an empty row
    // that absorbs spare height. The pad group then spans 18 rows, 0 to 17, and the presets go in
    // row 18.
    keys->setRowStretch(row, 1);
    // The pad's lines beside the keys' own, in the height they take; the
    // presets under both, so that their width does not set the key boxes'.
    keys->addWidget(gbPad, 0, 2, row + 1, 1);
    keys->addLayout(presets, row + 1, 0, 1, 3);
    // The key boxes and the pad group share the spare width 3 to 2, while the label column keeps
    // the width it needs.
    keys->setColumnStretch(1, 3);
    keys->setColumnStretch(2, 2);
}

void TConfigPage::BuildPadGroup() {
    gbPad = Named(new QGroupBox(QStringLiteral("Gamepad")), "gbPad");
    auto* pad = new QGridLayout(gbPad);
    constexpr int Rows = PadActionCount;
    // As with the keys, the index must equal the TPadAction value, since PadList casts the action
    // to find its box.
    for (int i = 0; i < PadActionCount; ++i) {
        PadBoxes[i] = NamedEdit(PadListNames[i], PadListDefaults[i]);
        PadBoxes[i]->setMinimumWidth(PadBoxWidth);
        PadBoxes[i]->setToolTip(QString::fromLatin1(PadNamesHelp));
        pad->addWidget(new QLabel(QString::fromLatin1(PadListLabels[i])), i, 0);
        pad->addWidget(PadBoxes[i], i, 1);
    }
    // An empty row under the boxes takes the spare height, which keeps them together and sends the
    // button to the bottom.
    pad->setRowStretch(Rows, 1);
    btnSetPadDefaults =
        Named(new QPushButton(QStringLiteral("Set pad defaults")), "btnSetPadDefaults");
    btnSetPadDefaults->setToolTip(QString::fromLatin1(PadNamesHelp));
    pad->addWidget(btnSetPadDefaults, Rows + 1, 0, 1, 2);
}

// The row has room for one pair: a second call would put its widgets in the same cells, on top of
// the first. The group box becomes the parent of both.
void TConfigPage::AddGameButtons(QWidget* left, QWidget* right) {
    FGameRows->addWidget(left, AddedGameRow, 0);
    FGameRows->addWidget(right, AddedGameRow, 1, Qt::AlignLeft);
}

// The first option added finds five items, the stretch at index 4, and goes in at 4, pushing the
// stretch to 5. The next goes in at 5, so options keep the order in which they were added.
void TConfigPage::AddOption(QWidget* option) {
    // Before the stretch that keeps the options at the top of their group.
    FOptions->insertWidget(FOptions->count() - 1, option);
}

QString TConfigPage::GameSeed() const {
    return eGameSeed->text();
}

void TConfigPage::SetGameSeed(const QString& sSeed) {
    eGameSeed->setText(sSeed);
}

void TConfigPage::SetMazeRooms(bool bRooms) {
    cbMazeRooms->setChecked(bRooms);
}

// The trels:: prefix is needed: inside the class the plain name finds this member, which takes no
// arguments, and hides the free function.
void TConfigPage::CopySeedLink() {
    trels::CopySeedLink(this, GameSeed().toStdString(), MazeRooms());
}

// Tests the seed by a round trip: the link is formatted, then read back by the parser for such
// links, so that the limits are kept in one place. On a refusal the clipboard keeps what it had.
void CopySeedLink(QWidget* parent, const std::string& seedUtf8, bool bRooms) {
    const std::string link = FormatSeedLink(seedUtf8, bRooms);
    // A seed that no game would take from a link (too long, or with a
    // control character pasted into it) is said so, not copied.
    const TSeedLinkRead read = ParseSeedLink(link);
    if (!read.link) {
        ShowMessage(parent, QMessageBox::Warning,
                    QStringLiteral("This seed cannot be shared as a link: its link %1.")
                        .arg(QString::fromLatin1(SeedLinkErrorText(read.error))));
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(link));
}

// Replacing the text puts the cursor back at the start, so a position wanted later has to be read
// with SeedsCursor before this call.
void TConfigPage::ShowSeeds(const QString& text) {
    mGameSeeds->setPlainText(text);
}

// A character offset into the whole text, not a line number: in a list of "abc" and "def" on two
// lines, the start of the second line is 4, as the line break counts as one.
int TConfigPage::SeedsCursor() const {
    return mGameSeeds->textCursor().position();
}

bool TConfigPage::MazeRooms() const {
    return cbMazeRooms->isChecked();
}

// No signal of this page tells of a change to this box, so it has to be read whenever the answer
// matters.
bool TConfigPage::MapWholeLevel() const {
    return cbMapWholeLevel->isChecked();
}

QString TConfigPage::CharacterSetName() const {
    return eCharacterSet_FN->text();
}

QString TConfigPage::ExportName() const {
    return eExportCS_FN->text();
}

QString TConfigPage::KeyList(TKeyBox box) const {
    return KeyBoxes[static_cast<int>(box)]->text();
}

QString TConfigPage::PadList(TPadAction action) const {
    return PadBoxes[static_cast<int>(action)]->text();
}

// Each setText that changes a box raises KeyListsChanged at once, in the middle of the loop. A
// listener that reads all the lists on the first signal would see new lists mixed with old ones.
void TConfigPage::SetKeyLists(const std::array<const char*, KeyBoxCount>& lists) {
    for (int i = 0; i < KeyBoxCount; ++i)
        KeyBoxes[i]->setText(QString::fromLatin1(lists[i]));
}

int TConfigPage::Zoom() const {
    return seViewZoom->value();
}

void TConfigPage::SetZoom(int zoom) {
    seViewZoom->setValue(zoom);
}

// Negative steps zoom out. A step past the end stops there: if the range ended at 4, two steps
// from 3 would give 4.
void TConfigPage::StepZoom(int steps) {
    seViewZoom->stepBy(steps);
}

} // namespace trels
