// What the maze view paints after each tick, on the offscreen platform: a
// still view paints nothing, a step paints the hero's glyphs and no more, and
// what reaches the screen equals the back buffer whether a tick painted a few
// glyphs or the whole view.
#include <QCheckBox>
#include <QPaintEvent>
#include <QScreen>
#include <QtTest>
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

    // The view as it stands on the screen equals the back buffer.
    bool ScreenShowsBuffer() {
        const QImage& buffer = Parts(*FWindow).MazeView()->MazeBitmap();
        const QPoint at = FView->mapTo(FWindow.get(), QPoint(0, 0));
        const QImage screen =
            FWindow->screen()
                ->grabWindow(FWindow->winId(), at.x(), at.y(), buffer.width(), buffer.height())
                .toImage()
                .convertToFormat(buffer.format());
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

    void aStepPaintsTheHerosGlyphsAndAMovePaintsTheView() {
        const long glyph = 16L * 16;
        const long view = static_cast<long>(FView->width()) * FView->height();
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
            if (FWindow->Session().View.FViewXStart != viewX) {
                ++moves;
                QCOMPARE(Area(painted), view);
            } else if (Main->Session().Player()->FposX != x) {
                ++steps;
                // The old place and the new of a hero two glyphs tall.
                QVERIFY2(Area(painted) >= 2 * glyph && Area(painted) <= 4 * glyph,
                         qPrintable(QString::number(Area(painted) / glyph)));
            }
            QVERIFY2(ScreenShowsBuffer(), qPrintable(QStringLiteral("tick %1").arg(i)));
        }
        QVERIFY(steps >= 5);
        QVERIFY(moves >= 2);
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
