// What a player meets in the window on the offscreen platform: Enter in the
// seed box, the keyboard staying with the game on the maze page, and a view
// whose every pixel belongs to the picture after a zoom.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "game/level.h"
#include "shell/main_window.h"
#include "shell/memo.h"
#include "shell/message_box.h"
#include "shell/overview.h"
#include "shell/overview_canvas.h"
#include "test_files.h"
#include "test_window.h"

using namespace trels;

namespace {

// Every glyph of the sheet is white, so a glyph on the screen is never black.
void WriteWhiteSheet(const QString& path) {
    QImage sheet(273, 273, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QVERIFY(sheet.save(path, "PNG"));
}

QWidget* View(const TMain& w) {
    return Parts(w).PaintBox();
}

} // namespace

class MainWindowPlayTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

    static std::unique_ptr<TMain> Open() { return OpenTestWindow(TTestTick::ByHand); }

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }

    void init() {
        QVERIFY(FGameFolder.Enter()); // its settings in a folder of its own
        WriteWhiteSheet(QStringLiteral("trelscs.png"));
        TakeRecordedMessages();
    }

    void cleanup() { FGameFolder.Leave(); }

    void enterInTheSeedBoxStartsTheTypedSeed() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).pcMain()->setCurrentIndex(1);
        Parts(*w).eGameSeed()->setFocus();
        Parts(*w).eGameSeed()->setText(QStringLiteral("Typed Seed"));
        QTest::keyClick(Parts(*w).eGameSeed(), Qt::Key_Return);
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [Typed Seed]"));
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);
        QVERIFY(Parts(*w).mGameSeeds()->toPlainText().contains(QStringLiteral("Typed Seed")));
        // The keypad's Enter does the same.
        Parts(*w).pcMain()->setCurrentIndex(1);
        Parts(*w).eGameSeed()->setText(QStringLiteral("Pad Seed"));
        QTest::keyClick(Parts(*w).eGameSeed(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [Pad Seed]"));
    }

    void tabAndArrowsStayWithTheGameOnTheMazePage() {
        auto w = Open();
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE(QApplication::focusWidget(), View(*w));
        // Tab opens and closes the overview map, which keeps the keyboard
        // while it shows; neither ever hands it to the tab bar.
        QWidget* map = Parts(*w).Overview()->Canvas();
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
            QWidget* focus;
        } presses[] = {{Qt::Key_Tab, Qt::NoModifier, map},
                       {Qt::Key_Right, Qt::NoModifier, map},
                       {Qt::Key_Backtab, Qt::ShiftModifier, View(*w)},
                       {Qt::Key_Left, Qt::NoModifier, View(*w)},
                       {Qt::Key_Tab, Qt::NoModifier, map},
                       {Qt::Key_Left, Qt::NoModifier, map}};
        for (const auto& press : presses) {
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(press.key),
                            press.modifiers);
            QCOMPARE(QApplication::focusWidget(), press.focus);
            QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);
        }
        // The tab bar still answers the mouse.
        QTabBar* tabs = Parts(*w).pcMain()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 1);
    }

    // A zoom that leaves a strip of the view without whole glyphs shows black
    // there, on the screen itself, not what the smaller glyphs left behind.
    void zoomLeavesNoOldGlyphsOnTheScreen() {
        auto w = Open();
        QVERIFY(w);
        // A page that holds whole glyphs at 1 x but not at 2 x either way.
        w->resize(w->Chrome() + QSize(16 * 45, 16 * 33));
        QTRY_COMPARE(View(*w)->size(), QSize(16 * 45, 16 * 33));
        QTest::qWait(50);
        for (int step = 0; step < 2; ++step) {
            if (step == 0)
                Parts(*w).seViewZoom()->stepUp();
            else
                w->ToggleFullScreen(); // and a resize at 2 x
            QTest::qWait(100);
            const qreal dpr = w->devicePixelRatioF();
            const QImage screen =
                w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QRect view(View(*w)->mapTo(w.get(), QPoint(0, 0)) * dpr, View(*w)->size() * dpr);
            const QSize shown = Parts(*w).MazeView()->MazeBitmap().size();
            if (step == 0) QVERIFY(shown.width() < view.width() && shown.height() < view.height());
            int stale = 0;
            for (int y = view.top(); y <= view.bottom(); ++y)
                for (int x = view.left(); x <= view.right(); ++x) {
                    const bool bBeyond =
                        x - view.left() >= shown.width() || y - view.top() >= shown.height();
                    if (bBeyond && screen.pixel(x, y) != qRgb(0, 0, 0)) ++stale;
                }
            QVERIFY2(
                stale == 0,
                qPrintable(
                    QStringLiteral("%1 pixels of old glyphs after step %2").arg(stale).arg(step)));
        }
    }
};

QTEST_MAIN(MainWindowPlayTest)
#include "main_window_play_test.moc"
