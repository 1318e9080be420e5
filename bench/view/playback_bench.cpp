// Playing a recording back in the game window: a seek, a batch of sixteen
// ticks a frame and the fastest speed. Each batch of replayed ticks is drawn
// once, at its end, whatever it passes; these hold what that costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "bench_window.h"
#include "shell/playback.h"

namespace {

using namespace trels;
using namespace trels::bench;

constexpr int Segments = 240; // about 34,000 ticks, six minutes of play
std::uint64_t RecordedTicks = 0;

// A walk through walls (ghost mode) that turns every second or so, with the
// view resized now and then, as the recorder writes it.
QString WriteRecording() {
    QString text = QStringLiteral("TRELS-RECORDING 1\ngame 1.0\nseed Case Nightmare Green\n"
                                  "bytes 43617365204e696768746d61726520477265656e\nrooms 1\n"
                                  "looks 835219716\nheld -\nprev-align 0\nview 0 0 0 0 0 0\n"
                                  "begin\nv 58 42\n");
    const char* const walks[] = {"RG", "DG", "LG", "DG"};
    for (int i = 0; i < Segments; ++i) {
        const int ticks = 100 + 37 * (i % 5);
        text += QStringLiteral("k %1\nt %2\n").arg(QLatin1String(walks[i % 4])).arg(ticks);
        RecordedTicks += static_cast<std::uint64_t>(ticks);
        if (i % 60 == 30) text += QStringLiteral("v %1 %2\n").arg(i % 120 == 30 ? 90 : 58).arg(42);
    }
    text += QStringLiteral("k -\nend %1\n").arg(RecordedTicks);
    const QString path = QStringLiteral("bench.trelsrec");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(text.toUtf8());
    return path;
}

TPlayback& Playback() {
    return *Window->Playback();
}

// Seeks to ticks spread over the recording, in an order that jumps both ways.
void BM_PlaybackSeek(benchmark::State& state) {
    std::uint64_t i = 0;
    for (auto _ : state) {
        Playback().SeekTo((i * 5 % 11) * RecordedTicks / 11 + 123);
        ++i;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PlaybackSeek)->Unit(benchmark::kMicrosecond);

// One frame of playback at x16 (0: sixteen ticks, then the view drawn) or as
// fast as it goes (1: as many ticks as fit into most of a frame).
void BM_PlaybackFrame(benchmark::State& state) {
    const bool bFastest = state.range(0) == 1;
    Playback().SetSpeed(bFastest ? 7 : 6);
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        if (Playback().Paused()) {
            state.PauseTiming();
            Playback().SeekTo(0);
            Playback().TogglePause();
            state.ResumeTiming();
        }
        const std::uint64_t before = Playback().CurrentTick();
        Window->RunTicks(1);
        QApplication::processEvents();
        ticks += Playback().CurrentTick() - before;
    }
    if (!Playback().Paused()) Playback().TogglePause();
    state.counters["ticks"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlaybackFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithWindow(argc, argv, [] {
        FitWindowToPage();
        const QString path = WriteRecording();
        if (path.isEmpty() || !Playback().Open(path, TPlayback::TOpenAs::Paused)) std::abort();
    });
}
