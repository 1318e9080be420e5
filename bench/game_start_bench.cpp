// A game start as the player makes it: the Config page is showing, "Start This
// Game ->" is released, and the clock stops when the maze view has painted the
// new level. The level build inside that same click is timed on its own, so
// each line gives a start and its BuildLevel.
// Usage: trels-game-start-bench [STARTS]; prints "start_ms build_ms" per start.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

#include "shell/main_window.h"
#include "world/level.h"

namespace {
std::int64_t gBuildNs = 0;
} // namespace

// The link wraps the window's calls of BuildLevel with this.
extern "C" void __real__ZN5trels10BuildLevelENS_11THuntMethodE(trels::THuntMethod method);
extern "C" void __wrap__ZN5trels10BuildLevelENS_11THuntMethodE(trels::THuntMethod method) {
    QElapsedTimer clock;
    clock.start();
    __real__ZN5trels10BuildLevelENS_11THuntMethodE(method);
    gBuildNs = clock.nsecsElapsed();
}

namespace {

// Counts the paint events of one widget.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int starts = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 20;
    trels::TMain window;
    window.show();
    Settle(500);
    QWidget* view = window.tsMaze->findChild<QWidget*>();
    PaintCounter counter;
    view->installEventFilter(&counter);
    for (int i = 0; i < starts; ++i) {
        window.pcMain->setCurrentWidget(window.pcMain->widget(1)); // the Config page
        Settle(60);
        counter.paints = 0;
        QElapsedTimer clock;
        clock.start();
        window.btnStartSetGame->click();
        while (counter.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Let the paint that was delivered finish and reach the screen.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const std::int64_t startNs = clock.nsecsElapsed();
        std::printf("%.3f %.3f\n", startNs / 1e6, gBuildNs / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
