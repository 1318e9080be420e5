/*
 * Lays a map over the maze page, pauses the game while it is up and saves the map as a PNG. Open
 * takes a snapshot of the session's level into FMap; the canvas, the counts and the export then
 * read that one snapshot, which stays right because the game stands still until Close. Tab reaches
 * Open through an event filter, while the canvas's callbacks and the panel's buttons lead to Close
 * and Export. What StandStill returned on opening is kept and handed to GoOn on closing, so the
 * two calls belong in pairs.
 */
#include "shell/overview.h"

#include <QBuffer>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "game/level.h"
#include "game/session.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/overview_canvas.h"
#include "storage/atomic_file.h"

namespace trels {

namespace {

constexpr int PanelWidth = 220;
constexpr int SeedInNameMax = 48;

QPushButton* PanelButton(const QString& text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    // The map keeps the keyboard, so Tab and the arrows stay its own.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TOverview::TOverview(TMain* window, QWidget* mazePage, QWidget* mazeView)
    : QWidget(mazePage), FWindow(window), FMazeView(mazeView), FMazePage(mazePage) {
    setObjectName(QStringLiteral("Overview"));
    setAutoFillBackground(true);
    // The canvas keeps only a reference to FMap, so a later Build changes what it draws without
    // handing the map over again.
    FCanvas = new TOverviewCanvas(FMap);
    FCanvas->setObjectName(QStringLiteral("OverviewCanvas"));
    FCanvas->OnClose = [this] { Close(); };
    FCanvas->OnExport = [this] { Export(); };

    auto* panel = new QWidget;
    panel->setFixedWidth(PanelWidth);
    FCounts = new QLabel;
    FCounts->setObjectName(QStringLiteral("OverviewCounts"));
    FCounts->setTextFormat(Qt::PlainText);
    FCounts->setWordWrap(true);
    FSaved = new QLabel;
    FSaved->setWordWrap(true);
    FSaved->setTextFormat(Qt::PlainText);
    auto* help = new QLabel(QStringLiteral("+ and - zoom, 0 shows the whole level or what "
                                           "you explored, arrows or dragging pan, E exports, "
                                           "Tab or Escape closes."));
    help->setWordWrap(true);
    auto* exportButton = PanelButton(QStringLiteral("Export PNG"), "btnMapExport");
    auto* closeButton = PanelButton(QStringLiteral("Close Map"), "btnMapClose");
    // Export without an argument takes its default time, so the name carries the moment of the
    // click.
    connect(exportButton, &QPushButton::clicked, this, [this] { Export(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { Close(); });
    auto* side = new QVBoxLayout(panel);
    side->addWidget(FCounts);
    side->addStretch(1);
    side->addWidget(help);
    side->addWidget(FSaved);
    side->addWidget(exportButton);
    side->addWidget(closeButton);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(FCanvas, 1);
    row->addWidget(panel);

    hide();
    // The view is watched for Tab, the page for its size: no layout of the page holds this widget,
    // so it has to follow each resize itself.
    FMazeView->installEventFilter(this);
    FMazePage->installEventFilter(this);
}

bool TOverview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FMazeView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // A held Tab opens the map once; its repeats are swallowed too, or they would move the
            // focus away from the maze.
            if (!key->isAutoRepeat()) Open();
            return true; // never a move of the focus
        }
    }
    // The event is not consumed, since the page still needs its own resize.
    if (watched == FMazePage && event->type() == QEvent::Resize) setGeometry(FMazePage->rect());
    return QWidget::eventFilter(watched, event);
}

void TOverview::Open() {
    const TPlayer* const Player = FWindow->Session().Player();
    // A second Open while the map is up would overwrite bTimerWasRunning with the state of a game
    // already stopped, and Close would hand that to GoOn.
    if (IsOpen() || !Player) return;
    // This widget is a child of the maze page and cannot be seen while that page is hidden.
    if (!FWindow->MazePageShown()) FWindow->ShowMazePage();
    // The game stands still: no tick, and no key held on into the pause.
    bTimerWasRunning = FWindow->StandStill();

    FMap.Build(FWindow->Session().Level().CharMap, FWindow->Session().Explored(),
               FWindow->MapWholeLevel());
    const TViewModel& view = FWindow->Session().View;
    FCanvas->SetMarks(Player->FposX, Player->FposY, Player->Tall(),
                      QRect(view.FViewXStart, view.FViewYStart, view.FViewWidth, view.FViewHeight));
    FSaved->clear();
    ShowCounts();
    // The canvas gets its size from this geometry, and the fit further down works from the
    // canvas's size.
    setGeometry(FMazePage->rect());
    bOpen = true;
    show();
    raise();
    // On what has been explored, unless the player asked for the whole level.
    FCanvas->SetExplored(FWindow->Session().Explored().Box());
    if (FWindow->MapWholeLevel())
        FCanvas->Fit();
    else
        FCanvas->FitExplored();
    FCanvas->setFocus();
    emit OpenChanged(true);
}

// Leaves FMap as built, so what was last shown can still be exported. bOpen falls before the
// signal and GoOn, so whoever they call already finds the map closed.
void TOverview::Close() {
    if (!IsOpen()) return;
    bOpen = false;
    hide();
    emit OpenChanged(false);
    FWindow->GoOn(bTimerWasRunning, FMazeView);
}

QString TOverview::CountsText() const {
    const TOverviewCounts& c = FMap.Counts();
    const TPlayer* const Player = FWindow->Session().Player();
    // Without a player the bag counts as empty, so the text can be asked for at any time.
    const int bag = Player ? Player->SwagCount() : 0;
    // The cast makes the product a double before it can overflow an int. With a quarter of all
    // positions explored this gives 25.0.
    const double explored = 100.0 * c.explored / (static_cast<double>(MapSize) * MapSize);
    const auto n = [](auto value) { return QString::number(value); };
    // One call for every part: a seed that holds "%2" stays as typed (as
    // typed, not as the Windows-1252 bytes the level was built from).
    return QStringLiteral("Seed: %1\n"
                          "Ticks played: %2\n\n"
                          "Treasures seen: %3\n"
                          "Treasures taken: %4\n"
                          "Potions seen: %5\n"
                          "Potions taken: %6\n"
                          "Monsters seen: %7\n"
                          "Items in the bag: %8\n\n"
                          "Explored: %9 %")
        .arg(FWindow->GameSeed(), n(FWindow->Session().TickCount()), n(c.treasuresSeen),
             n(TreasureCount - c.treasuresOnMap), n(c.potionsSeen), n(PotionCount - c.potionsOnMap),
             n(c.monstersSeen), n(bag), QString::number(explored, 'f', 1));
}

void TOverview::ShowCounts() {
    FCounts->setText(CountsText());
}

QString TOverview::ExportName(const QString& seed, const QDateTime& when) {
    // The seed is the player's text: only letters, digits, '-' and '_' of it
    // go into the name, so it can never reach another folder.
    QString safe;
    for (const QChar ch : seed) {
        // Each character of the seed yields exactly one in the name, so this keeps the first 48 at
        // most.
        if (safe.size() >= SeedInNameMax) break;
        const bool bPlain = (ch.isLetterOrNumber() && ch.unicode() < 128) ||
                            ch == QLatin1Char('-') || ch == QLatin1Char('_');
        // Replaced, not dropped: the seed "Hi é/7" becomes "Hi___7", with one underscore each for
        // the blank, the accented letter and the slash.
        safe += bPlain ? ch : QLatin1Char('_');
    }
    if (safe.isEmpty()) safe = QStringLiteral("game");
    return QStringLiteral("trels-map-%1-%2.png")
        .arg(safe, when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

QString TOverview::Export(const QDateTime& when) {
    if (!FMap.Built()) return QString();
    QImage image(MapSize, MapSize, QImage::Format_RGB32);
    // Drawn straight from FMap at one pixel per position from the top left corner, so the canvas's
    // zoom, pan, ring and frame play no part. The stride counts pixels, not bytes: RGB32 takes
    // four bytes for each.
    FMap.RenderZoomed(reinterpret_cast<std::uint32_t*>(image.bits()), MapSize, MapSize,
                      static_cast<int>(image.bytesPerLine() / 4), 1, 0, 0);
    // Encoded in memory first, so that the file is written by a single call.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString name = ExportName(FWindow->GameSeed(), when);
    QString error;
    if (!WriteFileAtomically(QDir::current().filePath(name), png, &error)) {
        ShowMessage(this, QMessageBox::Critical,
                    QStringLiteral("The map could not be saved: %1").arg(error));
        return QString();
    }
    FSaved->setText(QStringLiteral("Saved %1").arg(name));
    return name;
}

} // namespace trels
