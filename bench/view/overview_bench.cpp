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

#include "game/level.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/overview.h"
#include "shell/overview_canvas.h"

namespace {

using namespace trels;

// The maze page in window units: a large window on a 1440p screen.
constexpr int PageWidth = 2400;
constexpr int PageHeight = 1280;

TMain* Window = nullptr;

// Opens the map and paints it, as Tab does; closing is left out of the time.
void OpenAndPaint(benchmark::State& state) {
    Window->Overview->Open();
    Window->Overview->Canvas()->repaint();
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

// Peer: one step of the view's easing, which redraws every glyph of the view
// and paints all of it.
void BM_ViewFullRedraw(benchmark::State& state) {
    const int target = Window->TargetViewXStart();
    for (auto _ : state) {
        Window->FViewXStart = Window->FViewXStart == target ? target + 1 : target;
        Window->UpdateView();
        QApplication::processEvents();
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
    window.resize(window.Chrome() + QSize(PageWidth, PageHeight));
    window.show();
    QApplication::processEvents();
    while (window.FViewXStart != window.TargetViewXStart() ||
           window.FViewYStart != window.TargetViewYStart())
        window.UpdateView();
    QApplication::processEvents();

    // The very first opening in the run, whole level shown: nothing of the
    // map's has been made yet.
    window.cbMapWholeLevel->setChecked(true);
    QElapsedTimer clock;
    clock.start();
    window.Overview->Open();
    window.Overview->Canvas()->repaint();
    const double firstMs = clock.nsecsElapsed() / 1e6;
    window.Overview->Close();
    window.Timer1->stop();
    QApplication::processEvents();
    std::printf("first opening in the run: %.2f ms (map canvas %d x %d)\n", firstMs,
                window.Overview->Canvas()->width(), window.Overview->Canvas()->height());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window = nullptr;
    return 0;
}
