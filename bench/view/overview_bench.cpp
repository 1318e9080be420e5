// Opening the overview map, beside one full redraw of the maze view in the
// same run: the map is made from the whole level every time it opens, so it
// must cost about as little as the view that the game redraws while it slides.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "game/level.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/overview.h"
#include "shell/overview_canvas.h"
#include "world/char_map.h"

namespace {

using namespace trels;

// The maze page in window units: a large window on a 1440p screen.
constexpr int PageWidth = 2400;
constexpr int PageHeight = 1280;

TMain* Window = nullptr;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Opens the map and paints it (the map and the counts beside it), as Tab
// does; closing is left out of the time.
void OpenAndPaint(benchmark::State& state) {
    Window->Overview->Open();
    Window->Overview->repaint();
    state.PauseTiming();
    Window->Overview->Close();
    Window->Timer1->stop();
    QApplication::processEvents();
    state.ResumeTiming();
}

// Opening with the whole level shown (0) or with what a new game has seen (1).
void BM_OverviewOpen(benchmark::State& state) {
    Window->cbMapWholeLevel->setChecked(state.range(0) == 0);
    for (auto _ : state)
        OpenAndPaint(state);
}
BENCHMARK(BM_OverviewOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first opening in each game: a new game is started (not timed), then
// the map opens with the whole level.
void BM_OverviewOpenFirstInGame(benchmark::State& state) {
    Window->cbMapWholeLevel->setChecked(true);
    for (auto _ : state) {
        state.PauseTiming();
        Window->btnStartSetGameClick();
        Window->Timer1->stop();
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
    for (auto _ : state) {
        state.PauseTiming();
        for (int vx = 0; vx < Window->FViewWidth; ++vx)
            for (int vy = 0; vy < Window->FViewHeight; ++vy)
                Window->DrawChar(vx, vy, glyph::RawWall + 1);
        state.ResumeTiming();
        Window->ViewMoved();
        Window->Overview->MazeView()->repaint();
    }
    state.counters["glyphs"] = Window->FViewWidth * Window->FViewHeight;
}
BENCHMARK(BM_ViewFullRedraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    QFile::copy(QStringLiteral(TRELS_SOURCE_DIR "/data/trelscs.png"),
                folder.filePath(QStringLiteral("trelscs.png")));
    QDir::setCurrent(folder.path());
    QApplication app(argc, argv);
    RecordMessagesInstead(true);

    TMain window;
    Window = &window;
    window.Timer1->stop();
    window.show();
    QApplication::processEvents();
    window.resize(window.Chrome() + QSize(PageWidth, PageHeight));
    QApplication::processEvents();
    while (window.FViewXStart != window.TargetViewXStart() ||
           window.FViewYStart != window.TargetViewYStart())
        window.UpdateView();
    QApplication::processEvents();

    // The very first opening in the run, whole level shown: nothing of the
    // map's has been made yet.
    window.cbMapWholeLevel->setChecked(true);
    QElapsedTimer clock;
    const double cpuStart = ThreadCpuMs();
    clock.start();
    window.Overview->Open();
    const double openMs = clock.nsecsElapsed() / 1e6;
    window.Overview->repaint();
    const double firstMs = clock.nsecsElapsed() / 1e6;
    const double firstCpuMs = ThreadCpuMs() - cpuStart;
    std::printf("first opening: open %.2f ms, with paint %.2f ms wall, %.2f ms CPU\n", openMs,
                firstMs, firstCpuMs);
    window.Overview->Close();
    window.Timer1->stop();
    QApplication::processEvents();
    std::printf("first opening in the run: %.2f ms (map canvas %d x %d, view %d x %d glyphs)\n",
                firstMs, window.Overview->Canvas()->width(), window.Overview->Canvas()->height(),
                window.FViewWidth, window.FViewHeight);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window = nullptr;
    return 0;
}
