// The game window on a screen with two device pixels to a window unit: the
// view still counts glyphs, and each glyph pixel becomes a sharp 2 x 2 block.
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "shell/main_window.h"
#include "shell/message_box.h"
#include "world/char_map.h"

using namespace trels;

namespace {

// Before the application object exists: the screen's scale.
const bool bScaled = qputenv("QT_SCALE_FACTOR", "2");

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

} // namespace

class MainWindowHiDpiTest : public QObject {
    Q_OBJECT

  private slots:
    void glyphsStayWholeAndSharp() {
        QVERIFY(bScaled);
        RecordMessagesInstead(true);
        QTemporaryDir folder;
        QVERIFY(QDir::setCurrent(folder.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
        WriteCheckerSheet(QStringLiteral("trelscs.png"));

        auto w = std::make_unique<TMain>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->devicePixelRatioF(), 2.0);
        QCOMPARE(w->GlyphScale(), 2);
        QCOMPARE(w->sizeIncrement(), QSize(16, 16));
        QCOMPARE(w->FormCanResize(w->size()), w->size());

        w->Timer1->stop();
        w->resize(w->Chrome() + QSize(16 * 20, 16 * 12));
        QTRY_COMPARE(w->FViewWidth, 20);
        QCOMPARE(w->FViewHeight, 12);
        while (w->FViewXStart != w->TargetViewXStart() || w->FViewYStart != w->TargetViewYStart())
            w->UpdateView();

        // The maze page holds nothing but the view's paint box.
        auto* paintBox = w->tsMaze->findChild<QWidget*>();
        QVERIFY(paintBox);
        const QImage shown = paintBox->grab().toImage();
        QCOMPARE(shown.width(), 2 * paintBox->width());
        for (int vx = 0; vx < 20; vx += 3)
            for (int vy = 0; vy < 12; vy += 5) {
                const int c = static_cast<int>(CharMap[w->FViewXStart + vx][w->FViewYStart + vy]);
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        for (int d = 0; d < 4; ++d) {
                            const QRgb got =
                                shown.pixel(32 * vx + 2 * x + d % 2, 32 * vy + 2 * y + d / 2);
                            if (got != CheckerPixel(c, x, y))
                                QFAIL(qPrintable(QStringLiteral("glyph %1 at (%2, %3) is blurred")
                                                     .arg(c)
                                                     .arg(vx)
                                                     .arg(vy)));
                        }
            }
    }
};

QTEST_MAIN(MainWindowHiDpiTest)
#include "main_window_hidpi_test.moc"
