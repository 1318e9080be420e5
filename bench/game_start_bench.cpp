// A game start as the player makes it: the Config page is showing, "Start This
// Game ->" is released, and the clock stops when the maze view has painted the
// new level. The level build inside that same click is timed on its own, so
// each line gives a start and its BuildLevel.
// Usage: trels-game-start-bench [STARTS]; prints per start, in ms: the start
// and its build on the wall clock, the part of the start before the event
// loop paints, then the same three in this thread's CPU time.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <ctime>

#include "game/level.h"
#include "shell/main_window.h"

namespace {
std::int64_t gBuildNs = 0;
std::int64_t gBuildCpuNs = 0;

// CPU time of this thread: on a busy machine it leaves out the time that
// other processes take, which the wall clock counts.
std::int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Times every level build, on the wall clock and in this thread's CPU time.
class BuildTimer final : public trels::TLevelBuildProbe {
  public:
    void BuildStarting() override {
        clock_.start();
        cpu_ = ThreadCpuNs();
    }
    void BuildFinished() override {
        gBuildCpuNs = ThreadCpuNs() - cpu_;
        gBuildNs = clock_.nsecsElapsed();
    }

  private:
    QElapsedTimer clock_;
    std::int64_t cpu_ = 0;
};

} // namespace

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
    BuildTimer buildTimer;
    trels::TMain window;
    window.Session().Level().BuildProbe = &buildTimer;
    window.show();
    Settle(500);
    QWidget* view = window.findChild<QWidget*>(QStringLiteral("PaintBox"));
    PaintCounter counter;
    view->installEventFilter(&counter);
    for (int i = 0; i < starts; ++i) {
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcMain"));
        pages->setCurrentWidget(pages->widget(1)); // the Config page
        Settle(60);
        counter.paints = 0;
        QElapsedTimer clock;
        clock.start();
        const std::int64_t cpu = ThreadCpuNs();
        window.findChild<QPushButton*>(QStringLiteral("btnStartSetGame"))->click();
        const std::int64_t clickNs = clock.nsecsElapsed();
        const std::int64_t clickCpuNs = ThreadCpuNs() - cpu;
        // The call that delivers the paint returns once the view has painted
        // and the frame has gone to the window system.
        while (counter.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const std::int64_t startNs = clock.nsecsElapsed();
        const std::int64_t startCpuNs = ThreadCpuNs() - cpu;
        // The start's save of the settings and seeds, which waits for that
        // frame, runs here, outside the timed part.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", startNs / 1e6, gBuildNs / 1e6, clickNs / 1e6,
                    startCpuNs / 1e6, gBuildCpuNs / 1e6, clickCpuNs / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
