// The overview map in the real window on the offscreen platform: opening and
// closing it stands the game still and brings back the same frame, its zoom
// steps and panning at the desktop's scale (this test runs at 1 and 2), the
// whole-level option, the counts and the export.
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "game/level.h"
#include "game/overview.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/overview.h"
#include "shell/overview_canvas.h"
#include "test_files.h"
#include "test_window.h"

using namespace trels;

namespace {

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &release);
}

QRgb PictureAt(TOverviewCanvas& canvas, QPointF p) {
    return canvas.Picture().pixel(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

// The device pixel in the middle of the hero's top position.
QPointF HeroPixel(const TOverviewCanvas& canvas) {
    const QPointF a =
        canvas.PixelOf(Main->Session().Player()->FposX, Main->Session().Player()->FposY);
    const QPointF b =
        canvas.PixelOf(Main->Session().Player()->FposX + 1, Main->Session().Player()->FposY + 1);
    const auto middle = [](double from, double to) {
        return from + std::max(0.0, std::floor((to - from - 1) / 2));
    };
    return QPointF(middle(a.x(), b.x()), middle(a.y(), b.y()));
}

} // namespace

class MapOverviewTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

    static std::unique_ptr<TMain> Open() {
        auto w = OpenTestWindow(TTestTick::Running);
        QApplication::processEvents();
        return w;
    }

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }

    void init() {
        QVERIFY(FGameFolder.Enter()); // its settings in a folder of its own
        QVERIFY(CopyShippedSheet());
        if (Main) Main->Controls().ControlFlags = {};
        TakeRecordedMessages();
    }

    void cleanup() { FGameFolder.Leave(); }

    // Tab opens the map and Tab closes it; in between no tick runs and no
    // key is held, and afterwards the game and the maze view are exactly as
    // they were.
    void tabOpensAndClosesTheMapAndTheGameStandsStill() {
        auto w = Open();
        QVERIFY(w);
        for (int i = 0; i < 50; ++i)
            w->Timer1Timer();
        QApplication::processEvents();
        QWidget* view = Parts(*w).Overview()->MazeView();
        QVERIFY(view);
        const TSessionDigest before = Main->Session().Digest();
        const std::uint64_t ticks = Main->Session().TickCount();
        const QImage frame = view->grab().toImage();
        const QImage buffer = Parts(*w).MazeView()->MazeBitmap().copy();
        Main->Controls().ControlFlags[TControl::Right] = true; // held when the map opens

        SendKey(view, Qt::Key_Tab);
        QVERIFY(Parts(*w).Overview()->IsOpen());
        QVERIFY(!Parts(*w).Timer1()->isActive());
        QVERIFY(!w->HookInstalled());
        QVERIFY(Main->Controls().ControlFlags.flag == TControlFlags{}.flag);
        QCOMPARE(Parts(*w).pcMain()->currentWidget(), Parts(*w).tsMaze());
        QTest::qWait(5 * TickMilliseconds);
        QCOMPARE(Main->Session().TickCount(), ticks);
        QCOMPARE(Main->Session().Digest(), before);

        SendKey(Parts(*w).Overview()->Canvas(), Qt::Key_Tab);
        QVERIFY(!Parts(*w).Overview()->IsOpen());
        QVERIFY(Parts(*w).Timer1()->isActive());
        Parts(*w).Timer1()->stop(); // from here on only what closing did counts
        QVERIFY(w->HookInstalled());
        QCOMPARE(Main->Session().TickCount(), ticks);
        QCOMPARE(Main->Session().Digest(), before);
        QApplication::processEvents();
        QCOMPARE(Parts(*w).MazeView()->MazeBitmap(), buffer);
        QCOMPARE(view->grab().toImage(), frame);

        // Tab while the map is open never reaches the tab bar.
        Parts(*w).Timer1()->start();
        SendKey(view, Qt::Key_Tab);
        QTest::qWait(30 * TickMilliseconds); // far more than the tick would make up
        SendKey(Parts(*w).Overview()->Canvas(), Qt::Key_Tab);
        QCOMPARE(Parts(*w).pcMain()->currentWidget(), Parts(*w).tsMaze());
        // The time the map was open is not made up: the first firing after
        // it runs one tick.
        const std::uint64_t closedAt = Main->Session().TickCount();
        while (Main->Session().TickCount() == closedAt) {
            QThread::msleep(2);
            QCoreApplication::processEvents();
        }
        QCOMPARE(Main->Session().TickCount(), closedAt + 1);
    }

    // The status strip's button opens it from any page; Escape closes it;
    // another page closes it and leaves the keys alone as that page does.
    void theButtonEscapeAndOtherPagesOpenAndClose() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).pcMain()->setCurrentIndex(1);
        QVERIFY(!w->HookInstalled());
        Parts(*w).btnMap()->click();
        QVERIFY(Parts(*w).Overview()->IsOpen());
        QCOMPARE(Parts(*w).pcMain()->currentWidget(), Parts(*w).tsMaze());
        SendKey(Parts(*w).Overview()->Canvas(), Qt::Key_Escape);
        QVERIFY(!Parts(*w).Overview()->IsOpen());
        QVERIFY(w->HookInstalled());

        Parts(*w).btnMap()->click();
        QVERIFY(Parts(*w).Overview()->IsOpen());
        Parts(*w).btnMap()->click();
        QVERIFY(!Parts(*w).Overview()->IsOpen());

        Parts(*w).btnMap()->click();
        Parts(*w).pcMain()->setCurrentIndex(1);
        QVERIFY(!Parts(*w).Overview()->IsOpen());
        QVERIFY(!w->HookInstalled());
        QVERIFY(Parts(*w).Timer1()->isActive());
    }

    // The map opens on what has been explored, with the hero in sight and
    // the explored part whole on the canvas; 0 shows the whole level and 0
    // again goes back; "Map shows the whole level" opens on the whole level.
    void opensOnTheExploredPartAndZeroShowsTheWholeLevel() {
        auto w = Open();
        QVERIFY(w);
        for (int i = 0; i < 30; ++i)
            w->Timer1Timer();
        Parts(*w).btnMap()->click();
        TOverviewCanvas* canvas = Parts(*w).Overview()->Canvas();
        const QSize device = canvas->Picture().size();
        QVERIFY(canvas->Zoom() > 0);
        const TExploredBox box = Main->Session().Explored().Box();
        QVERIFY(box.right > box.left);
        const QPointF topLeft = canvas->PixelOf(box.left, box.top);
        const QPointF bottomRight = canvas->PixelOf(box.right, box.bottom);
        QVERIFY(topLeft.x() >= 0 && topLeft.y() >= 0);
        QVERIFY(bottomRight.x() <= device.width() && bottomRight.y() <= device.height());
        QCOMPARE(PictureAt(*canvas, HeroPixel(*canvas)), MapClassColour(TMapClass::Hero));
        const int explored = canvas->Zoom();
        const QPointF corner = canvas->PixelOf(0, 0);

        SendKey(canvas, Qt::Key_0);
        QCOMPARE(canvas->Zoom(), 0);
        QCOMPARE(PictureAt(*canvas, HeroPixel(*canvas)), MapClassColour(TMapClass::Hero));
        SendKey(canvas, Qt::Key_0);
        QCOMPARE(canvas->Zoom(), explored);
        QCOMPARE(canvas->PixelOf(0, 0), corner);
        Parts(*w).btnMap()->click();

        Parts(*w).cbMapWholeLevel()->setChecked(true);
        Parts(*w).btnMap()->click();
        QCOMPARE(canvas->Zoom(), 0);
    }

    // Fitted to the canvas (0 from the opening view); zooming in goes through
    // the whole steps above the fitted scale, each with the hero in the
    // picture, and back out to fitted. The picture is in screen pixels at any
    // desktop scale.
    void fittedSizeZoomStepsAndPanning() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).btnMap()->click();
        TOverviewCanvas* canvas = Parts(*w).Overview()->Canvas();
        SendKey(canvas, Qt::Key_0);
        const double dpr = canvas->devicePixelRatioF();
        const QSize device(static_cast<int>(canvas->width() * dpr),
                           static_cast<int>(canvas->height() * dpr));
        QCOMPARE(canvas->Zoom(), 0);
        QCOMPARE(canvas->Picture().size(), device);
        QCOMPARE(canvas->Picture().devicePixelRatio(), dpr);
        const int side = std::min(device.width(), device.height());
        const double fitted = side >= MapSize ? side / MapSize : double(side) / MapSize;
        QCOMPARE(canvas->Scale(), fitted);
        const QRgb hero = MapClassColour(TMapClass::Hero);
        QCOMPARE(PictureAt(*canvas, HeroPixel(*canvas)), hero);

        QList<int> steps;
        for (int i = 0; i < 5; ++i) {
            SendKey(canvas, Qt::Key_Plus);
            steps << canvas->Zoom();
            QCOMPARE(canvas->Scale(), double(canvas->Zoom()));
            QCOMPARE(PictureAt(*canvas, HeroPixel(*canvas)), hero);
        }
        QList<int> expected;
        for (const int step : TOverviewCanvas::ZoomSteps)
            if (step > fitted) expected << step;
        while (expected.size() < 5)
            expected << expected.last();
        QCOMPARE(steps, expected);

        // At 8 the map is far larger than the canvas: the arrows pan a quarter
        // of it, and the map's edge stops them.
        const QPointF start = canvas->PixelOf(0, 0);
        SendKey(canvas, Qt::Key_Right);
        QCOMPARE(canvas->PixelOf(0, 0).x(), start.x() - device.width() / 4);
        SendKey(canvas, Qt::Key_Down);
        QCOMPARE(canvas->PixelOf(0, 0).y(), start.y() - device.height() / 4);
        SendKey(canvas, Qt::Key_Left);
        SendKey(canvas, Qt::Key_Left);
        SendKey(canvas, Qt::Key_Up);
        SendKey(canvas, Qt::Key_Up);
        QCOMPARE(canvas->PixelOf(0, 0), QPointF(0, 0)); // the hero starts in the corner
        // Dragging moves the picture with the pointer.
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, 200));
        QTest::mouseMove(canvas, QPoint(150, 180));
        QMouseEvent move(QEvent::MouseMove, QPointF(150, 180),
                         canvas->mapToGlobal(QPointF(150, 180)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(150, 180));
        QCOMPARE(canvas->PixelOf(0, 0), QPointF(std::lround(-50 * dpr), std::lround(-20 * dpr)));

        for (int i = 0; i < 5; ++i)
            SendKey(canvas, Qt::Key_Minus);
        QCOMPARE(canvas->Zoom(), 0);
        QCOMPARE(canvas->Scale(), fitted);

        // A resize draws the picture again at the new size.
        w->resize(w->size() + QSize(64, 32));
        QApplication::processEvents();
        QCOMPARE(canvas->Picture().size(), QSize(static_cast<int>(canvas->width() * dpr),
                                                 static_cast<int>(canvas->height() * dpr)));
    }

    // Fog beyond what was seen, or the whole level with the option, which is
    // kept with the settings; the counts name the seed and the ticks.
    void wholeLevelOptionAndCounts() {
        {
            auto w = Open();
            QVERIFY(w);
            QVERIFY(!Parts(*w).cbMapWholeLevel()->isChecked());
            for (int i = 0; i < 30; ++i)
                w->Timer1Timer();
            Parts(*w).btnMap()->click();
            QCOMPARE(Parts(*w).Overview()->Map().At(MapSize - 1, MapSize - 1), TMapClass::Fog);
            const QString counts = Parts(*w).Overview()->CountsText();
            QVERIFY2(counts.contains(QStringLiteral("Seed: Case Nightmare Green")),
                     qPrintable(counts));
            const QString ticks =
                QStringLiteral("Ticks played: %1\n").arg(Main->Session().TickCount());
            QVERIFY2(counts.contains(ticks), qPrintable(counts));
            QVERIFY2(counts.contains(QStringLiteral("Treasures taken: 0\n")), qPrintable(counts));
            QVERIFY2(counts.contains(QStringLiteral("Items in the bag: 0\n")), qPrintable(counts));
            Parts(*w).btnMap()->click();
            Parts(*w).cbMapWholeLevel()->setChecked(true);
            Parts(*w).btnMap()->click();
            QVERIFY(Parts(*w).Overview()->Map().At(MapSize - 1, MapSize - 1) != TMapClass::Fog);
            QCOMPARE(Parts(*w).Overview()->CountsText(), counts); // shown is not seen
            Parts(*w).btnMap()->click();

            // A seed is shown as typed, place markers and all.
            Parts(*w).eGameSeed()->setText(QStringLiteral("50%2 off %1"));
            w->btnStartSetGameClick();
            Parts(*w).btnMap()->click();
            QVERIFY(Parts(*w).Overview()->CountsText().startsWith(
                QStringLiteral("Seed: 50%2 off %1\nTicks played: 0\n")));
            Parts(*w).btnMap()->click();
            // Characters beyond Windows-1252 too, which the level counts as '?';
            // the export's name keeps to plain ones.
            Parts(*w).eGameSeed()->setText(QStringLiteral("My Test Seed \u6771\u4eac"));
            w->btnStartSetGameClick();
            Parts(*w).btnMap()->click();
            QVERIFY2(Parts(*w).Overview()->CountsText().startsWith(
                         QStringLiteral("Seed: My Test Seed \u6771\u4eac\nTicks played: 0\n")),
                     qPrintable(Parts(*w).Overview()->CountsText()));
            QCOMPARE(Parts(*w).Overview()->Export(QDateTime(QDate(2026, 12, 16), QTime(10, 30, 5))),
                     QStringLiteral("trels-map-My_Test_Seed___-20261216-103005.png"));
            w->close(); // saves
        }
        auto again = Open();
        QVERIFY(again);
        QVERIFY(Parts(*again).cbMapWholeLevel()->isChecked());
    }

    // One pixel per position, in the game folder, under a name made of the
    // seed and the time; a name the folder cannot take is reported.
    void exportWritesTheMapOnePixelPerPosition() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).btnMap()->click();
        const QDateTime when(QDate(2026, 12, 16), QTime(10, 30, 5));
        const QString name = Parts(*w).Overview()->Export(when);
        QCOMPARE(name, QStringLiteral("trels-map-Case_Nightmare_Green-20261216-103005.png"));
        const QImage image(QDir::current().filePath(name));
        QCOMPARE(image.size(), QSize(MapSize, MapSize));
        QCOMPARE(image.pixel(Main->Session().Player()->FposX, Main->Session().Player()->FposY),
                 MapClassColour(TMapClass::Hero));
        QCOMPARE(image.pixel(MapSize - 1, MapSize - 1), MapClassColour(TMapClass::Fog));
        QVERIFY(TakeRecordedMessages().isEmpty());

        // A folder in the file's place.
        const QDateTime later = when.addSecs(1);
        QVERIFY(QDir::current().mkdir(
            TOverview::ExportName(QStringLiteral("Case Nightmare Green"), later)));
        QCOMPARE(Parts(*w).Overview()->Export(later), QString());
        const QStringList messages = TakeRecordedMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QStringLiteral("The map could not be saved")));
    }

    // The seed is the player's text: it never takes the file elsewhere.
    void exportNamesKeepToTheGameFolder() {
        const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
        const struct {
            const char* seed;
            const char* name;
        } cases[] = {
            {"Case Nightmare Green", "trels-map-Case_Nightmare_Green-20260102-030405.png"},
            {"../../etc/passwd", "trels-map-______etc_passwd-20260102-030405.png"},
            {"", "trels-map-game-20260102-030405.png"},
            {"Gr\xc3\xbc\xc3\x9f"
             "e",
             "trels-map-Gr__e-20260102-030405.png"},
            {"a-b_c", "trels-map-a-b_c-20260102-030405.png"},
        };
        for (const auto& c : cases)
            QCOMPARE(TOverview::ExportName(QString::fromUtf8(c.seed), when),
                     QString::fromLatin1(c.name));
        const QString longName = TOverview::ExportName(QString(200, QLatin1Char('x')), when);
        QCOMPARE(longName, QStringLiteral("trels-map-") + QString(48, QLatin1Char('x')) +
                               QStringLiteral("-20260102-030405.png"));
    }
};

QTEST_MAIN(MapOverviewTest)
#include "map_overview_test.moc"
