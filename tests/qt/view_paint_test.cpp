// What the maze view paints after each tick, on the offscreen platform: a still view
// paints nothing, a step paints the hero's glyphs and no more, a slide paints
// what comes into view, and what reaches the screen equals the back buffer,
// and the buffer the map drawn whole, whether a tick painted a few glyphs, a
// slid view or the whole view.
#include <QCheckBox>
#include <QPaintEvent>
#include <QScreen>
#include <QtTest>
#include <cmath>
#include <memory>

#include "actors/player.h"
#include "controls/key_bindings.h"
#include "game/level.h"
#include "shell/main_window.h"
#include "shell/maze_view.h"
#include "shell/message_box.h"
#include "test_files.h"
#include "test_window.h"

using namespace trels;

namespace {

// The region of every paint event of one widget.
class PaintRecorder : public QObject {
  public:
    QList<QRegion> regions;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) regions << static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

// Every view position of the buffer shows its map position's glyph of the
// strip (floor beyond the map's edge), at a glyph scale of 1.
bool BufferShowsMap(const TMazeView& view, const TViewModel& at, const TCharMap& map) {
    const QImage& buffer = view.MazeBitmap();
    const QImage& strip = view.CharBitmap();
    for (int vx = 0; vx < at.FViewWidth; ++vx)
        for (int vy = 0; vy < at.FViewHeight; ++vy) {
            const int x = at.FViewXStart + vx;
            const int y = at.FViewYStart + vy;
            const bool bInMap = x >= 0 && x < MapSize && y >= 0 && y < MapSize;
            const int c = bInMap ? static_cast<int>(map[x][y]) : glyph::Floor;
            if (buffer.copy(16 * vx, 16 * vy, 16, 16) != strip.copy(16 * c, 0, 16, 16))
                return false;
        }
    return true;
}

long Area(const QRegion& region) {
    long area = 0;
    for (const QRect& r : region)
        area += static_cast<long>(r.width()) * r.height();
    return area;
}

} // namespace

class ViewPaintTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;
    std::unique_ptr<TMain> FWindow;
    QWidget* FView = nullptr;
    PaintRecorder FPaints;

    // One tick, and the paint it asked for delivered.
    void Tick() {
        FWindow->RunTicks(1);
        QCoreApplication::processEvents();
    }

    // The view as it stands on the screen equals the back buffer, device
    // pixel for device pixel.
    bool ScreenShowsBuffer() {
        const QImage& buffer = Parts(*FWindow).MazeView()->MazeBitmap();
        const QPoint at = FView->mapTo(FWindow.get(), QPoint(0, 0));
        const QSize size = QSizeF(buffer.deviceIndependentSize()).toSize();
        QImage screen =
            FWindow->screen()
                ->grabWindow(FWindow->winId(), at.x(), at.y(), size.width(), size.height())
                .toImage()
                .convertToFormat(buffer.format())
                .copy(QRect(QPoint(0, 0), buffer.size()));
        screen.setDevicePixelRatio(buffer.devicePixelRatio());
        return screen == buffer;
    }

  private slots:
    void init() {
        RecordMessagesInstead(true);
        QVERIFY(FGameFolder.Enter()); // its settings in a folder of its own
        QVERIFY(CopyShippedSheet());
        if (Main) Main->Controls().ControlFlags = {};
        FWindow = std::make_unique<TMain>();
        Parts(*FWindow).Timer1()->stop();
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        FView = Parts(*FWindow).PaintBox();
        QVERIFY(FView);
        // Ghost mode: nothing stops the walk east.
        Parts(*FWindow).cbGhostMode()->setChecked(true);
        for (int i = 0; i < 40; ++i)
            Tick();
        FPaints.regions.clear();
        FView->installEventFilter(&FPaints);
    }

    void cleanup() {
        if (Main) Main->Controls().ControlFlags = {};
        FWindow.reset();
        FGameFolder.Leave();
    }

    void aStillViewPaintsNothing() {
        for (int i = 0; i < 30; ++i)
            Tick();
        QCOMPARE(FPaints.regions.size(), 0);
        QVERIFY(ScreenShowsBuffer());
    }

    // A slide paints the glyphs that come into view where a glyph is a whole
    // number of window units (the rest moves on the screen as in the
    // buffer), and the whole view where it is not.
    void aStepPaintsTheHerosGlyphsAndAMovePaintsWhatCameIntoView() {
        const TMazeView& maze = *Parts(*FWindow).MazeView();
        const double side = maze.GlyphSide();
        const bool bWholeUnits = side == std::round(side);
        const long glyph = std::lround(std::ceil(side) * std::ceil(side));
        const long view = static_cast<long>(FView->width()) * FView->height();
        const long column = std::lround(std::ceil(side)) * FView->height();
        Main->Controls().ControlFlags[TControl::Right] = true;
        int steps = 0, moves = 0;
        for (int i = 0; i < 200 && (steps < 5 || moves < 2); ++i) {
            const int x = Main->Session().Player()->FposX;
            const int viewX = FWindow->Session().View.FViewXStart;
            FPaints.regions.clear();
            Tick();
            QRegion painted;
            for (const QRegion& r : FPaints.regions)
                painted |= r;
            const int moved = FWindow->Session().View.FViewXStart - viewX;
            if (moved != 0) {
                ++moves;
                if (bWholeUnits)
                    QVERIFY2(
                        Area(painted) <= std::abs(moved) * column + 12 * glyph,
                        qPrintable(
                            QStringLiteral("%1 %2 %3").arg(Area(painted)).arg(column).arg(moved)));
                else
                    QCOMPARE(Area(painted), view);
            } else if (Main->Session().Player()->FposX != x) {
                ++steps;
                // The old place and the new of a hero two glyphs tall.
                QVERIFY2(Area(painted) >= 2 * glyph / 2 && Area(painted) <= 4 * glyph,
                         qPrintable(QString::number(Area(painted) / glyph)));
            }
            QVERIFY2(ScreenShowsBuffer(), qPrintable(QStringLiteral("tick %1").arg(i)));
            QVERIFY2(
                BufferShowsMap(maze, FWindow->Session().View, FWindow->Session().Level().CharMap),
                qPrintable(QStringLiteral("tick %1").arg(i)));
        }
        QVERIFY(steps >= 5);
        QVERIFY(moves >= 2);
    }

    // The view slides every way, by one glyph and by several at once, with a
    // glyph drawn and not yet painted when it goes; the buffer and the screen
    // still show the map as a view drawn whole there would.
    void aSlidViewShowsWhatOneDrawnWholeShows() {
        TGameSession& session = FWindow->Session();
        TMazeView& maze = *Parts(*FWindow).MazeView();
        const QPoint start(session.View.FViewXStart, session.View.FViewYStart);
        const QPoint moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-3, 2}, {5, -4}};
        for (int round = 0; round < 30; ++round)
            for (const QPoint& by : moves) {
                session.View.FViewXStart += by.x();
                session.View.FViewYStart += by.y();
                maze.DrawChar(2, 1, glyph::Floor);
                maze.PaintDirty();
                maze.RedrawView();
                maze.PaintDirty();
                QCoreApplication::processEvents();
                const QString at =
                    QStringLiteral("round %1, by %2 %3").arg(round).arg(by.x()).arg(by.y());
                QVERIFY2(BufferShowsMap(maze, session.View, session.Level().CharMap),
                         qPrintable(at));
                QVERIFY2(ScreenShowsBuffer(), qPrintable(at));
            }
        QVERIFY(QPoint(session.View.FViewXStart, session.View.FViewYStart) != start);
    }

    // A batch of ticks with the view's drawing held, as playback steps a
    // recording, reaches neither the buffer nor the screen, even when the
    // view changes size in it; at its end the buffer takes the view's size
    // and shows the map, painted once.
    void aHeldBatchIsShownOnceInABufferOfTheViewsSize() {
        TMazeView& view = *Parts(*FWindow).MazeView();
        QCOMPARE(view.GlyphScale(), 1);
        TGameSession& session = FWindow->Session();
        const QSize start(session.View.FViewWidth, session.View.FViewHeight);
        for (const QSize& size : {start + QSize(9, 5), start - QSize(9, 5)}) {
            const QImage before = view.MazeBitmap().copy();
            Main->Controls().ControlFlags[TControl::Right] = true;
            {
                const TMazeView::THeldDrawing held(view);
                session.ResizeView(size.width(), size.height());
                for (int i = 0; i < 60; ++i)
                    Tick();
                QVERIFY(view.MazeBitmap() == before);
                QCOMPARE(FPaints.regions.size(), 0);
            }
            Main->Controls().ControlFlags = {};
            QCoreApplication::processEvents();
            QCOMPARE(view.MazeBitmap().size(), size * 16);
            QVERIFY(BufferShowsMap(view, session.View, session.Level().CharMap));
            QCOMPARE(FPaints.regions.size(), 1);
            FPaints.regions.clear();
        }
        QVERIFY(ScreenShowsBuffer());
    }
};

QTEST_MAIN(ViewPaintTest)
#include "view_paint_test.moc"
