// The game window's tick at every zoom, each beside the same tick at 1x in the
// same run: the glyphs go into the back buffer already enlarged, so a tick
// copies a few glyphs and paints the part that changed, whatever the zoom.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QSpinBox>

#include "bench_window.h"
#include "controls/key_bindings.h"
#include "game/level.h"

namespace {

using namespace trels;
using namespace trels::bench;

void Zoom(int zoom) {
    Window->findChild<QSpinBox*>(QStringLiteral("seViewZoom"))->setValue(zoom);
    FitWindowToPage();
}

// A tick of play: the hero walks east and west in turn, the glyphs it leaves
// and enters are drawn, the view follows when it nears an edge, and the
// changed part is painted.
void BM_TickWalking(benchmark::State& state) {
    Zoom(static_cast<int>(state.range(0)));
    long tick = 0;
    for (auto _ : state) {
        const bool bEast = (tick++ / 200) % 2 == 0;
        trels::Main->Controls().ControlFlags[TControl::Right] = bEast;
        trels::Main->Controls().ControlFlags[TControl::Left] = !bEast;
        Window->RunTicks(1);
        QApplication::processEvents();
    }
    trels::Main->Controls().ControlFlags = {};
    state.counters["glyphs"] =
        Window->Session().View.FViewWidth * Window->Session().View.FViewHeight;
}
BENCHMARK(BM_TickWalking)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// A tick of the view sliding: one step of the easing moves the view by a
// glyph, east and west in turn, as it follows the hero; what comes into view
// is drawn and the view painted. The same screen area at every zoom.
void BM_TickSliding(benchmark::State& state) {
    Zoom(static_cast<int>(state.range(0)));
    TViewModel& view = Window->Session().View;
    const int target = view.FTargetViewXStart;
    long tick = 0;
    for (auto _ : state) {
        const bool bEast = (tick++ / 20) % 2 == 0;
        view.FTargetViewXStart = view.FViewXStart + (bEast ? 1 : -1);
        Window->UpdateView();
        QApplication::processEvents();
    }
    view.FViewXStart = view.FTargetViewXStart = target;
    state.counters["glyphs"] =
        Window->Session().View.FViewWidth * Window->Session().View.FViewHeight;
}
BENCHMARK(BM_TickSliding)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// Peer: what a tick would cost if the back buffer kept 16 x 16 glyphs and
// the whole view were enlarged onto the screen every tick, nearest neighbour.
void BM_WholeViewScaled(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    QImage screen(PageWidth, PageHeight, QImage::Format_RGB32);
    QImage buffer(PageWidth / zoom, PageHeight / zoom, QImage::Format_RGB32);
    buffer.fill(Qt::darkGray);
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (auto _ : state) {
        painter.drawImage(QRect(0, 0, buffer.width() * zoom, buffer.height() * zoom), buffer);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_WholeViewScaled)->DenseRange(2, 4)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return trels::bench::RunWithWindow(argc, argv);
}
