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

// Counts the paint events of one widget, and stops the clocks when the window
// has finished the pass that painted it: at the first event of any other
// kind that the application delivers after that paint (the pass paints the
// window's other widgets and sends the frame to the window system first).
// The call that delivers the paint may go on to other work, such as the
// start's save when a timer fell due beside it; that is not the start's.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool bStopped = false;
    std::int64_t stopNs = 0;
    std::int64_t stopCpuNs = 0;
    const QElapsedTimer* clock = nullptr;
    QObject* view = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view && event->type() == QEvent::Paint) {
            ++paints;
        } else if (paints > 0 && !bStopped && event->type() != QEvent::Paint) {
            Stop();
        }
        return QObject::eventFilter(watched, event);
    }
    void Stop() {
        if (bStopped) return;
        bStopped = true;
        stopNs = clock->nsecsElapsed();
        stopCpuNs = ThreadCpuNs();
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
    counter.view = view;
    app.installEventFilter(&counter);
    for (int i = 0; i < starts; ++i) {
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcMain"));
        pages->setCurrentWidget(pages->widget(1)); // the Config page
        Settle(60);
        counter.paints = 0;
        counter.bStopped = false;
        QElapsedTimer clock;
        counter.clock = &clock;
        clock.start();
        const std::int64_t cpu = ThreadCpuNs();
        window.findChild<QPushButton*>(QStringLiteral("btnStartSetGame"))->click();
        const std::int64_t clickNs = clock.nsecsElapsed();
        const std::int64_t clickCpuNs = ThreadCpuNs() - cpu;
        while (counter.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // No other event came after the paint: its call has returned.
        counter.Stop();
        const std::int64_t startNs = counter.stopNs;
        const std::int64_t startCpuNs = counter.stopCpuNs - cpu;
        // The start's save of the settings and seeds, which waits for that
        // frame, runs here if it has not yet, outside the timed part.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", startNs / 1e6, gBuildNs / 1e6, clickNs / 1e6,
                    startCpuNs / 1e6, gBuildCpuNs / 1e6, clickCpuNs / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
