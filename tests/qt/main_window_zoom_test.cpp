// The maze view's zoom on screens of one, one and a half and two device pixels
// to a window unit (CTest runs this binary once for each, through
// QT_SCALE_FACTOR): whole-pixel glyph blocks, the view's size in glyphs, the
// keys and the wheel, the stored zoom, and full screen and back.
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "game/level.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/view_scale.h"
#include "storage/ini_store.h"
#include "test_files.h"
#include "test_window.h"
#include "world/char_map.h"

using namespace trels;

namespace {

// For each desktop scale that the tests run at, by zoom 1 to 4: device
// pixels per glyph pixel, the whole glyphs that the maze page (Page below)
// shows across and down, and the window's size step in window units.
struct TScaleRow {
    double dpr;
    int scales[4];
    int columns[4];
    int rows[4];
    int steps[4];
};
constexpr TScaleRow Scales[] = {
    // 720 x 540 device pixels: glyphs of 16, 32, 48 and 64 pixels.
    {1.0, {1, 2, 3, 4}, {45, 22, 15, 11}, {33, 16, 11, 8}, {16, 32, 48, 64}},
    // 900 x 675: glyphs of 16, 48, 64 and 80 pixels, 12.8, 38.4, 51.2 and 64
    // units; a step of 38 units is 47.5 pixels, which rounds to 48.
    {1.25, {1, 3, 4, 5}, {56, 18, 14, 11}, {42, 14, 10, 8}, {13, 38, 51, 64}},
    // 1080 x 810: glyphs of 32, 48, 80 and 96 pixels, 21.3, 32, 53.3 and 64 units.
    {1.5, {2, 3, 5, 6}, {33, 22, 13, 11}, {25, 16, 10, 8}, {21, 32, 53, 64}},
    // 1440 x 1080: glyphs of 32, 64, 96 and 128 pixels.
    {2.0, {2, 4, 6, 8}, {45, 22, 15, 11}, {33, 16, 11, 8}, {16, 32, 48, 64}},
};

const TScaleRow* ScaleRow(double dpr) {
    for (const auto& row : Scales)
        if (row.dpr == dpr) return &row;
    return nullptr;
}

// The maze page of every window in these tests, in window units: room for
// at least 7 glyphs each way at the largest zoom.
const QSize Page(720, 540);

// Glyph c is a checkerboard of its own colour and black: any smoothing of the
// enlarged view would blur it.
QRgb CheckerPixel(int c, int x, int y) {
    return (x + y) % 2 ? qRgb(255, (c * 5) & 0xFF, 255 - c) : qRgb(0, 0, 0);
}

void WriteCheckerSheet(const QString& path) {
    QImage sheet(273, 273, QImage::Format_RGB32);
    sheet.fill(Qt::red);
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                sheet.setPixel(17 * (c % 16) + 1 + x, 17 * (c / 16) + 1 + y, CheckerPixel(c, x, y));
    QVERIFY(sheet.save(path, "PNG"));
}

QWidget* View(const TMain& w) {
    return Parts(w).PaintBox();
}

void SettleView(TMain& w) {
    while (w.Session().View.FViewXStart != w.TargetViewXStart() ||
           w.Session().View.FViewYStart != w.TargetViewYStart())
        w.UpdateView();
}

// The first view position whose glyph on the screen is not made of whole
// scale x scale blocks of its pixels, as text; empty when all are.
QString FirstBlurredGlyph(TMain& w, int scale) {
    const QImage shown = View(w)->grab().toImage();
    const int side = 16 * scale;
    for (int vx = 0; vx < w.Session().View.FViewWidth; ++vx)
        for (int vy = 0; vy < w.Session().View.FViewHeight; ++vy) {
            const int c = static_cast<int>(
                Main->Session().Level().CharMap[w.Session().View.FViewXStart + vx]
                                               [w.Session().View.FViewYStart + vy]);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    if (shown.pixel(side * vx + x, side * vy + y) !=
                        CheckerPixel(c, x / scale, y / scale))
                        return QStringLiteral("glyph %1 at (%2, %3), pixel (%4, %5)")
                            .arg(c)
                            .arg(vx)
                            .arg(vy)
                            .arg(x)
                            .arg(y);
        }
    return {};
}

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &release);
}

// A key as a desktop may name it: by its key symbol and text, with no Qt key
// code that says which key it is.
void SendNativeKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers, quint32 sym,
                   const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, 0, sym, 0, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, 0, sym, 0, text);
    QApplication::sendEvent(to, &release);
}

void SendWheel(QWidget* to, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(10, 10);
    QWheelEvent wheel(at, to->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(to, &wheel);
}

QString IniPath() {
    return IniRegistryStore::DefaultFilePath();
}

} // namespace

class MainWindowZoomTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;
    const TScaleRow* FScales = nullptr;

    // A window of the test, shown, its maze page Page, the tick stopped.
    std::unique_ptr<TMain> Open() {
        auto w = OpenTestWindow(TTestTick::ByHand);
        if (w) w->resize(w->Chrome() + Page);
        return w;
    }

  private slots:
    void initTestCase() {
        RecordMessagesInstead(true);
        const double dpr = qApp->devicePixelRatio();
        FScales = ScaleRow(dpr);
        QVERIFY2(FScales, qPrintable(QStringLiteral("no expectations for scale %1").arg(dpr)));
    }

    void init() {
        QVERIFY(FGameFolder.Enter()); // its settings in a folder of its own
        WriteCheckerSheet(QStringLiteral("trelscs.png"));
        if (Main) Main->Controls().ControlFlags = {};
    }

    void cleanup() { FGameFolder.Leave(); }

    void scalesRoundToTheNearestWholeFactor_data() {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("scale");
        const struct {
            double dpr;
            int zoom;
            int scale;
        } cases[] = {
            {1.0, 1, 1},  {1.25, 1, 1}, {1.4, 1, 1}, {1.5, 1, 2},  {1.75, 1, 2},
            {2.0, 1, 2},  {2.25, 1, 2}, {2.5, 1, 3}, {3.0, 1, 3},  {1.25, 2, 3},
            {1.25, 4, 5}, {1.5, 2, 3},  {1.5, 3, 5}, {1.75, 4, 7}, {0.5, 1, 1},
        };
        for (const auto& c : cases)
            QTest::addRow("%g x %d", c.dpr, c.zoom) << c.dpr << c.zoom << c.scale;
    }

    void scalesRoundToTheNearestWholeFactor() {
        QFETCH(double, dpr);
        QFETCH(int, zoom);
        QFETCH(int, scale);
        QCOMPARE(EffectiveGlyphScale(dpr, zoom), scale);
    }

    void everyZoomDrawsWholeBlocksAndCountsWholeGlyphs_data() {
        QTest::addColumn<int>("zoom");
        for (int zoom = ViewZoomMin; zoom <= ViewZoomMax; ++zoom)
            QTest::addRow("%dx", zoom) << zoom;
    }

    void everyZoomDrawsWholeBlocksAndCountsWholeGlyphs() {
        QFETCH(int, zoom);
        auto w = Open();
        QVERIFY(w);
        const QSize before = w->size();
        QTRY_COMPARE(View(*w)->size(), Page);

        Parts(*w).seViewZoom()->setValue(zoom);
        const int scale = FScales->scales[zoom - 1];
        QCOMPARE(Parts(*w).MazeView()->GlyphScale(), scale);
        // The window keeps its size; the view shows what fits of the larger
        // glyphs, whole ones only, centred on the player again: a new game's
        // player stands at (3, 3), so the view starts at the map's corner.
        QCOMPARE(w->size(), before);
        const int columns = FScales->columns[zoom - 1];
        const int rows = FScales->rows[zoom - 1];
        QCOMPARE(w->Session().View.FViewWidth, columns);
        QCOMPARE(w->Session().View.FViewHeight, rows);
        QCOMPARE(Parts(*w).MazeView()->MazeBitmap().size(),
                 QSize(16 * scale * columns, 16 * scale * rows));
        QCOMPARE(w->TargetViewXStart(), 0);
        QCOMPARE(w->TargetViewYStart(), 0);
        // The window manager offers sizes in whole glyphs of the new size.
        const int step = FScales->steps[zoom - 1];
        QCOMPARE(w->sizeIncrement(), QSize(step, step));

        SettleView(*w);
        const QString blurred = FirstBlurredGlyph(*w, scale);
        QVERIFY2(blurred.isEmpty(), qPrintable(blurred));

        // Glyphs drawn on the tick, one at a time, are whole blocks too.
        const int x = w->Session().View.FViewXStart + 1;
        const int y = w->Session().View.FViewYStart + 2;
        SetMapChar(w->Session().Level(), x, y, 201);
        w->repaint();
        QVERIFY2(FirstBlurredGlyph(*w, scale).isEmpty(), "a single glyph drawn");
    }

    // The window system gets the size rules rounded to device pixels (as Qt
    // hands them to X11) and offers the base and whole steps; the window
    // takes each size rounded back to units. Each step holds one glyph more,
    // and the page is never a device pixel short of its last glyph.
    void everySizeStepHoldsOneGlyphMore() {
        auto w = Open();
        QVERIFY(w);
        const double d = w->devicePixelRatioF();
        const auto device = [d](int units) { return qRound(units * d); };
        for (int zoom = ViewZoomMin; zoom <= ViewZoomMax; ++zoom) {
            Parts(*w).seViewZoom()->setValue(zoom);
            // A size of the player's: the steps start from the page's edge.
            w->resize(w->FormCanResize(w->size()));
            QTest::qWait(10);
            const int glyph = 16 * FScales->scales[zoom - 1];
            const QSize base = w->baseSize();
            const QSize step = w->sizeIncrement();
            QCOMPARE(device(step.width()), glyph);
            int first = -1, firstRow = -1;
            for (int k = 0; k < 24; ++k) {
                const QSize offered(device(base.width()) + k * glyph,
                                    device(base.height()) + k * glyph);
                const QSize units(qRound(offered.width() / d), qRound(offered.height() / d));
                const QSize size = units.expandedTo(w->minimumSize());
                if (size != units) continue; // below the smallest view
                w->resize(size);
                QTRY_COMPARE(w->size(), size);
                const TViewModel& view = w->Session().View;
                if (first < 0) {
                    first = view.FViewWidth - k;
                    firstRow = view.FViewHeight - k;
                }
                const QString what = QStringLiteral("zoom %1, step %2 (%3 x %4 units)")
                                         .arg(zoom)
                                         .arg(k)
                                         .arg(size.width())
                                         .arg(size.height());
                QVERIFY2(view.FViewWidth == first + k, qPrintable(what));
                QVERIFY2(view.FViewHeight == firstRow + k, qPrintable(what));
                // What the page has beyond its glyphs: a few device pixels.
                const QSize spare =
                    View(*w)->size() * d - QSize(glyph * view.FViewWidth, glyph * view.FViewHeight);
                QVERIFY2(spare.width() >= 0 && spare.width() <= 4, qPrintable(what));
                QVERIFY2(spare.height() >= 0 && spare.height() <= 4, qPrintable(what));
            }
            QVERIFY(first >= 0);
        }
    }

    // A zoom keeps even the smallest window's size, showing the whole glyphs
    // that fit; the next resize brings the smallest view of seven back.
    void zoomOnTheSmallestWindowKeepsItsSizeUntilAResize() {
        auto w = Open();
        QVERIFY(w);
        w->resize(w->FormCanResize(QSize(0, 0)));
        QTRY_COMPARE(w->Session().View.FViewWidth, ViewMinGlyphs);
        const QSize smallest = w->size();
        Parts(*w).seViewZoom()->setValue(ViewZoomMax);
        QTest::qWait(20);
        QCOMPARE(w->size(), smallest);
        const int deviceGlyph = 16 * FScales->scales[ViewZoomMax - 1];
        const QSize page = View(*w)->size() * w->devicePixelRatioF();
        QCOMPARE(w->Session().View.FViewWidth, page.width() / deviceGlyph);
        QCOMPARE(w->Session().View.FViewHeight, page.height() / deviceGlyph);
        w->resize(w->FormCanResize(QSize(0, 0)));
        QTRY_COMPARE(w->Session().View.FViewWidth, ViewMinGlyphs);
        QCOMPARE(w->Session().View.FViewHeight, ViewMinGlyphs);
        QCOMPARE(w->FormCanResize(w->size()), w->size());
    }

    void fullScreenAndBack() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).seViewZoom()->setValue(2);
        // Whole glyphs of the new size, as the next start would snap it, and
        // no larger than the screen, which a stored placement never is.
        w->resize(w->FormCanResize(w->size().boundedTo(w->screen()->geometry().size() / 2)));
        w->move(40, 30);
        const QRect windowed = w->geometry();
        QWidget* view = View(*w);

        SendKey(view, Qt::Key_F11, Qt::NoModifier);
        QTRY_VERIFY(w->isFullScreen());
        QTRY_COMPARE(w->geometry(), w->screen()->geometry());
        QVERIFY(Parts(*w).gbStatus()->isVisible());
        const int scale = FScales->scales[1];
        QTRY_COMPARE(w->Session().View.FViewWidth,
                     static_cast<int>(view->width() * FScales->dpr) / (16 * scale));
        QVERIFY2(FirstBlurredGlyph(*w, scale).isEmpty(), "full screen");

        SendKey(view, Qt::Key_F11, Qt::NoModifier);
        QTRY_VERIFY(!w->isFullScreen());
        QTRY_COMPARE(w->geometry(), windowed);
        QCOMPARE(Parts(*w).seViewZoom()->value(), 2);

        // Closed while full screen, the game stores the window's placement
        // and starts in it next time.
        const QRect frame = w->frameGeometry();
        SendKey(View(*w), Qt::Key_F11, Qt::NoModifier);
        QTRY_COMPARE(w->geometry(), w->screen()->geometry());
        w->close(); // saves
        w.reset();
        {
            IniRegistryStore store;
            for (const auto& [name, value] : {std::pair{"FormLeft", frame.x()},
                                              {"FormTop", frame.y()},
                                              {"FormWidth", frame.width()},
                                              {"FormHeight", frame.height()}})
                QCOMPARE(ReadSettingInt64(store, name, -1), value);
        }
        w = std::make_unique<TMain>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(!w->isFullScreen());
        QTRY_COMPARE(w->frameGeometry(), frame);
    }

    void keysAndWheelStepTheZoom() {
        auto w = Open();
        QVERIFY(w);
        QWidget* view = View(*w);
        const auto ctrl = Qt::ControlModifier;
        const struct {
            const char* what;
            std::function<void()> act;
            int zoom;
        } steps[] = {
            {"Ctrl+=", [&] { SendKey(view, Qt::Key_Equal, ctrl); }, 2},
            {"Ctrl+Shift+= (plus)", [&] { SendKey(view, Qt::Key_Plus, ctrl | Qt::ShiftModifier); },
             3},
            {"Ctrl and the pad's plus",
             [&] { SendKey(view, Qt::Key_Plus, ctrl | Qt::KeypadModifier); }, 4},
            {"Ctrl+Plus at the largest", [&] { SendKey(view, Qt::Key_Plus, ctrl); }, 4},
            {"Ctrl+Minus", [&] { SendKey(view, Qt::Key_Minus, ctrl); }, 3},
            {"plus without Ctrl", [&] { SendKey(view, Qt::Key_Plus, Qt::NoModifier); }, 3},
            {"Ctrl+Alt+Minus", [&] { SendKey(view, Qt::Key_Minus, ctrl | Qt::AltModifier); }, 3},
            {"Ctrl+0", [&] { SendKey(view, Qt::Key_0, ctrl); }, 1},
            {"Ctrl+Minus at the smallest", [&] { SendKey(view, Qt::Key_Minus, ctrl); }, 1},
            {"a wheel notch with Ctrl", [&] { SendWheel(view, 120, ctrl); }, 2},
            {"half a notch", [&] { SendWheel(view, 60, ctrl); }, 2},
            {"the other half", [&] { SendWheel(view, 60, ctrl); }, 3},
            {"a notch without Ctrl", [&] { SendWheel(view, 120, Qt::NoModifier); }, 3},
            {"two notches back", [&] { SendWheel(view, -240, ctrl); }, 1},
            {"Ctrl+= in the seed box", [&] { SendKey(Parts(*w).eGameSeed(), Qt::Key_Equal, ctrl); },
             2},
            {"Ctrl and a key known by its symbol and text only",
             [&] { SendNativeKey(view, Qt::Key_unknown, ctrl, 0x3d, QStringLiteral("=")); }, 3},
            {"Ctrl+= on a second keyboard layout",
             [&] { SendKey(view, Qt::Key_Equal, ctrl | Qt::GroupSwitchModifier); }, 4},
            {"Ctrl and the pad's minus by its symbol",
             [&] { SendNativeKey(view, Qt::Key_unknown, ctrl, 0xffad, QString()); }, 3},
            {"Ctrl+Shift+- (underscore)",
             [&] { SendKey(view, Qt::Key_Underscore, ctrl | Qt::ShiftModifier); }, 2},
            {"Ctrl+Meta+=", [&] { SendKey(view, Qt::Key_Equal, ctrl | Qt::MetaModifier); }, 2},
        };
        for (const auto& step : steps) {
            step.act();
            QVERIFY2(Parts(*w).seViewZoom()->value() == step.zoom, step.what);
            QVERIFY2(Parts(*w).MazeView()->GlyphScale() == FScales->scales[step.zoom - 1],
                     step.what);
        }

        // The zoom keys are claimed before any shortcut can take them; other
        // keys are left to the shortcuts.
        for (const auto& [key, claimed] : {std::pair{Qt::Key_Equal, true},
                                           {Qt::Key_Plus, true},
                                           {Qt::Key_Minus, true},
                                           {Qt::Key_A, false}}) {
            QKeyEvent override(QEvent::ShortcutOverride, key, ctrl);
            override.ignore();
            QApplication::sendEvent(view, &override);
            QCOMPARE(override.isAccepted(), claimed);
        }

        // A key bound to a control still works the control, and zooms too.
        Parts(*w).KeyBox(TKeyBox::Right)->setText(QStringLiteral("-"));
        w->tsMazeEnter();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Minus, ctrl);
        QApplication::sendEvent(view, &press);
        QVERIFY(Main->Controls().ControlFlags[TControl::Right]);
        QCOMPARE(Parts(*w).seViewZoom()->value(), 1);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Minus, ctrl);
        QApplication::sendEvent(view, &release);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);
    }

    void storedZoomRoundTrips_data() {
        QTest::addColumn<QString>("stored"); // null: no value stored
        QTest::addColumn<int>("zoom");
        QTest::newRow("a file from before the zoom") << QString() << 1;
        QTest::newRow("3") << QStringLiteral("$0000000000000003") << 3;
        QTest::newRow("decimal 4") << QStringLiteral("4") << 4;
        QTest::newRow("not a number") << QStringLiteral("big") << 1;
        QTest::newRow("beyond the largest") << QStringLiteral("$0000000000000009") << 4;
        QTest::newRow("below the smallest") << QStringLiteral("-2") << 1;
    }

    void storedZoomRoundTrips() {
        QFETCH(QString, stored);
        QFETCH(int, zoom);
        {
            IniRegistryStore store;
            WriteSettingString(store, "eGameSeed", "Zoomed");
            if (!stored.isNull()) WriteSettingString(store, "seViewZoom", stored.toStdString());
        }
        auto w = Open();
        QVERIFY(w);
        QCOMPARE(Parts(*w).eGameSeed()->text(), QStringLiteral("Zoomed"));
        QCOMPARE(Parts(*w).seViewZoom()->value(), zoom);
        QCOMPARE(Parts(*w).MazeView()->GlyphScale(), FScales->scales[zoom - 1]);
        QCOMPARE(Parts(*w).MazeView()->MazeBitmap().width(),
                 16 * Parts(*w).MazeView()->GlyphScale() * w->Session().View.FViewWidth);

        // Saved beside the other values, under the same key path.
        Parts(*w).seViewZoom()->setValue(zoom % ViewZoomMax + 1);
        w->close(); // saves
        w.reset();
        QSettings raw(IniPath(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("software/Quorvane/Trels/_v1.00/_users/App/seViewZoom"))
                     .toString(),
                 QString::fromStdString(Int64ToSettingText(zoom % ViewZoomMax + 1)));
        w = Open();
        QVERIFY(w);
        QCOMPARE(Parts(*w).seViewZoom()->value(), zoom % ViewZoomMax + 1);
    }
};

QTEST_MAIN(MainWindowZoomTest)
#include "main_window_zoom_test.moc"
