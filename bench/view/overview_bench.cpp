// Opening the overview map, beside one full redraw of the maze view in the
// same run: the map is made from the whole level every time it opens, so it
// must cost about as little as the view that the game redraws while it slides.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "bench_window.h"
#include "game/level.h"
#include "shell/maze_view.h"
#include "shell/overview.h"
#include "shell/overview_canvas.h"
#include "world/char_map.h"

namespace {

using namespace trels;
using namespace trels::bench;

TOverview* Overview() {
    return Window->findChild<TOverview*>(QStringLiteral("Overview"));
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Opens the map and paints it (the map and the counts beside it), as Tab
// does; closing is left out of the time.
void OpenAndPaint(benchmark::State& state) {
    Overview()->Open();
    Overview()->repaint();
    state.PauseTiming();
    Overview()->Close();
    Window->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    QApplication::processEvents();
    state.ResumeTiming();
}

// Opening with the whole level shown (0) or with what a new game has seen (1).
void BM_OverviewOpen(benchmark::State& state) {
    Window->findChild<QCheckBox*>(QStringLiteral("cbMapWholeLevel"))
        ->setChecked(state.range(0) == 0);
    for (auto _ : state)
        OpenAndPaint(state);
}
BENCHMARK(BM_OverviewOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first opening in each game: a new game is started (not timed), then
// the map opens with the whole level.
void BM_OverviewOpenFirstInGame(benchmark::State& state) {
    Window->findChild<QCheckBox*>(QStringLiteral("cbMapWholeLevel"))->setChecked(true);
    for (auto _ : state) {
        state.PauseTiming();
        Window->btnStartSetGameClick();
        Window->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        QApplication::processEvents();
        state.ResumeTiming();
        OpenAndPaint(state);
    }
}
BENCHMARK(BM_OverviewOpenFirstInGame)->Unit(benchmark::kMicrosecond);

// Peer: one full redraw of the maze view: every glyph of the view drawn anew
// into the back buffer and the whole view painted. Before each, every
// position is drawn with another glyph (not timed), so none is skipped as
// already there.
void BM_ViewFullRedraw(benchmark::State& state) {
    TMazeView* const view = Window->findChild<TMazeView*>(QStringLiteral("MazeView"));
    for (auto _ : state) {
        state.PauseTiming();
        for (int vx = 0; vx < Window->Session().View.FViewWidth; ++vx)
            for (int vy = 0; vy < Window->Session().View.FViewHeight; ++vy)
                view->DrawChar(vx, vy, glyph::RawWall + 1);
        state.ResumeTiming();
        view->ViewMoved();
        Overview()->MazeView()->repaint();
    }
    state.counters["glyphs"] =
        Window->Session().View.FViewWidth * Window->Session().View.FViewHeight;
}
BENCHMARK(BM_ViewFullRedraw)->Unit(benchmark::kMicrosecond);

// The very first opening in the run, whole level shown: nothing of the map's
// has been made yet. Measured once, before the benchmarks.
void FirstOpening() {
    Window->findChild<QCheckBox*>(QStringLiteral("cbMapWholeLevel"))->setChecked(true);
    QElapsedTimer clock;
    const double cpuStart = ThreadCpuMs();
    clock.start();
    Overview()->Open();
    const double openMs = clock.nsecsElapsed() / 1e6;
    Overview()->repaint();
    const double firstMs = clock.nsecsElapsed() / 1e6;
    const double firstCpuMs = ThreadCpuMs() - cpuStart;
    std::printf("first opening: open %.2f ms, with paint %.2f ms wall, %.2f ms CPU\n", openMs,
                firstMs, firstCpuMs);
    Overview()->Close();
    Window->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    QApplication::processEvents();
    std::printf("first opening in the run: %.2f ms (map canvas %d x %d, view %d x %d glyphs)\n",
                firstMs, Overview()->Canvas()->width(), Overview()->Canvas()->height(),
                Window->Session().View.FViewWidth, Window->Session().View.FViewHeight);
}

} // namespace

int main(int argc, char** argv) {
    return RunWithWindow(argc, argv, [] {
        FitWindowToPage();
        FirstOpening();
    });
}
