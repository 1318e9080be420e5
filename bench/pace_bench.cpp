// The pace of play as a player meets it: the real game window at a given size
// and zoom, walking east in ghost mode while bench/figures.py holds the key
// through the X server, and the hero's position read at both ends of the walk.
// Usage: trels-pace-bench WIDTH HEIGHT ZOOM SECONDS [still]
// WIDTH x HEIGHT of 0 x 0 leaves the window at its own size; a size of the
// whole screen makes it cover the screen as full screen does. Prints "ready"
// and the window's id when the view has settled, "start" when the hero has begun to walk (or at
// once for "still", where no key is held), then after SECONDS one line:
//   steps ticks_passed cpu_seconds painted_megapixels
// where cpu_seconds is this process's CPU time between "start" and the line,
// and painted_megapixels the screen pixels that the view's paint events
// covered meanwhile.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "actors/player.h"
#include "game/level.h"
#include "shell/main_window.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Say(const char* text) {
    std::puts(text);
    std::fflush(stdout);
}

// Adds up the area of every paint event of one widget, in screen pixels.
class PaintMeter : public QObject {
  public:
    double pixels = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const double dpr = static_cast<QWidget*>(watched)->devicePixelRatioF();
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += r.width() * dpr * r.height() * dpr;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fputs("usage: trels-pace-bench WIDTH HEIGHT ZOOM SECONDS [still]\n", stderr);
        return 2;
    }
    const int width = QString::fromLatin1(argv[1]).toInt();
    const int height = QString::fromLatin1(argv[2]).toInt();
    const int zoom = QString::fromLatin1(argv[3]).toInt();
    const int seconds = QString::fromLatin1(argv[4]).toInt();
    const bool bStill = argc > 5 && QString::fromLatin1(argv[5]) == QLatin1String("still");

    trels::TMain window;
    // Walls do not stop a ghost: from the start in the north-west corner the
    // hero can walk east for over 1000 steps.
    window.findChild<QCheckBox*>(QStringLiteral("cbGhostMode"))->setChecked(true);
    window.findChild<QSpinBox*>(QStringLiteral("seViewZoom"))->setValue(zoom);
    if (width > 0 && height > 0) {
        if (QSize(width, height) == window.screen()->size()) {
            window.setWindowFlag(Qt::FramelessWindowHint);
            window.setGeometry(window.screen()->geometry());
        } else {
            window.resize(width, height);
        }
    }
    window.show();
    window.activateWindow();
    PaintMeter meter;
    window.findChild<QWidget*>(QStringLiteral("PaintBox"))->installEventFilter(&meter);

    QElapsedTimer clock;
    double cpuAtStart = 0;
    int xAtStart = 0;
    QTimer watch;
    const auto finish = [&] {
        const double ticks = static_cast<double>(clock.nsecsElapsed()) / 1e7;
        const int steps = trels::Main->Session().Player()->FposX - xAtStart;
        std::printf("%d %.1f %.4f %.2f\n", steps, ticks, ProcessCpuSeconds() - cpuAtStart,
                    meter.pixels / 1e6);
        std::fflush(stdout);
        QApplication::quit();
    };
    const auto start = [&] {
        clock.start();
        cpuAtStart = ProcessCpuSeconds();
        xAtStart = trels::Main->Session().Player()->FposX;
        meter.pixels = 0;
        Say("start");
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, finish);
    };
    QTimer::singleShot(1500, &app, [&] {
        std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
        if (bStill) {
            start();
            return;
        }
        // The first steps of a walk wait for the turn; the walk is timed from
        // the tenth step on.
        const int x0 = trels::Main->Session().Player()->FposX;
        QObject::connect(&watch, &QTimer::timeout, &app, [&, x0] {
            if (trels::Main->Session().Player()->FposX - x0 < 10) return;
            watch.stop();
            start();
        });
        watch.start(5);
    });
    return QApplication::exec();
}
