// A long recording in the game window: the time to its first frame, what
// the window holds with it open, seeks across it and "Continue from here"
// at its end. One recording a run, so that each run's memory is its own:
//
//   trels-long-playback FILE [SEEKS]
//   trels-long-playback FILE --end
//
// prints one line of figures: seconds to the first frame, seconds until
// every check is made, MiB held before opening (a live game), after the
// first frame, after the checks and at the peak while opening; the seeks'
// median and longest in ms; the continue's ms, its peak MiB and the bytes
// that it wrote; and the fastest playback's ticks a second in the window. With --end, End
// is pressed as soon as the first frame has shown: the longest time the
// window's event loop was held from the press until the end shows and every
// check is made (the longest gap between the firings of a zero timer), and
// the seconds until the end showed.
//
// The fastest playback plays the whole recording, checked by then, from its
// first tick to its last at the fastest speed under the window's own timer,
// again and again for at least two seconds; the time runs from each press of
// play to the pause at the end. bench/long_playback.py sets it beside the
// bare ticks of trels-long-recordings (the same ticks with no window and no
// check) in the same run.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_window.h"
#include "shell/game_recording.h"
#include "shell/playback.h"

namespace {

using namespace trels;
using namespace trels::bench;

// A field of /proc/self/status in MiB (VmRSS, VmHWM).
double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

// From here on the peak counts afresh.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5\n";
}

qint64 RecordingBytes() {
    qint64 bytes = 0;
    for (QDirIterator it(RecordingsFolder, QDir::Files); it.hasNext();)
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

// True while the window still checks the recording after its first frame;
// a window that checks everything before it is never so.
template <typename T> bool StillChecking(const T& playback) {
    if constexpr (requires { playback.Checking(); })
        return playback.Checking();
    else
        return false;
}

// True while a seek waits for the checks; a window that seeks at once is
// never so.
template <typename T> bool StillSeeking(const T& playback) {
    if constexpr (requires { playback.Seeking(); })
        return playback.Seeking();
    else
        return false;
}

double Ms(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Ticks a second of fastest playback in the window, from each press of play
// to the pause at the end, over at least two seconds.
template <typename T> double FastestTicksPerSecond(T& playback) {
    if constexpr (requires { T::kFastestSpeed; }) {
        playback.SetSpeed(T::kFastestSpeed);
    } else {
        playback.SetSpeed(7);
    }
    Window->ResumeTicks();
    // The window's ticks begin a moment after its first frame.
    while (!Window->WindowSettled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::uint64_t ticks = 0;
    std::int64_t ns = 0;
    while (ns < 2'000'000'000) {
        playback.SeekTo(0);
        QElapsedTimer clock;
        clock.start();
        playback.TogglePause();
        while (!playback.Paused())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ns += clock.nsecsElapsed();
        ticks += playback.CurrentTick();
    }
    Window->PauseTicks();
    playback.SetSpeed(TPlayback::kPlayingSpeed);
    return static_cast<double>(ticks) / (static_cast<double>(ns) / 1e9);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: trels-long-playback FILE [SEEKS]\n", stderr);
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const bool bEnd = argc > 2 && std::string(argv[2]) == "--end";
    const int seeks = argc > 2 && !bEnd ? std::max(1, std::atoi(argv[2])) : 40;
    int bench_argc = 1;
    return RunWithWindow(bench_argc, argv, [&] {
        FitWindowToPage();
        // Opened from the game's own recordings, as "Continue Last Game" and
        // the runs list open them: a hard link, so that nothing is copied.
        QDir().mkpath(RecordingsFolder);
        const QString own = RecordingsFolder + u'/' + QFileInfo(path).fileName();
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(own).constData()) != 0 &&
            !QFile::copy(path, own))
            std::exit(1);
        TPlayback& playback = *Window->Playback();
        const double live = StatusMiB("VmRSS");
        ResetPeak();
        QElapsedTimer clock;
        clock.start();
        if (!playback.Open(own, TPlayback::TOpenAs::Paused)) std::exit(1);
        QApplication::processEvents();
        const double first = Ms(clock) / 1000;
        const double atFirst = StatusMiB("VmRSS");
        if (bEnd) {
            double longest = 0;
            qint64 last = clock.nsecsElapsed();
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                const qint64 now = clock.nsecsElapsed();
                longest = std::max(longest, static_cast<double>(now - last) / 1e6);
                last = now;
            });
            answer.start(0);
            const qint64 pressed = clock.nsecsElapsed();
            playback.SeekTo(~0ull);
            double shown = -1;
            while (StillChecking(playback) || StillSeeking(playback) || shown < 0) {
                QApplication::processEvents();
                if (shown < 0 && !StillSeeking(playback))
                    shown = static_cast<double>(clock.nsecsElapsed() - pressed) / 1e9;
            }
            std::printf("%llu ticks; end at once: held at most %.2f ms, the end shown in %.3f s, "
                        "checked %.3f s\n",
                        static_cast<unsigned long long>(playback.CurrentTick()), longest, shown,
                        Ms(clock) / 1000);
            std::fflush(stdout);
            std::exit(0);
        }
        while (StillChecking(playback))
            QApplication::processEvents();
        const double checked = Ms(clock) / 1000;
        const double afterChecks = StatusMiB("VmRSS");
        const double openPeak = StatusMiB("VmHWM");
        const double fastest = FastestTicksPerSecond(playback);

        const std::uint64_t ticks = [&] {
            playback.SeekTo(~0ull);
            return playback.CurrentTick();
        }();
        std::vector<double> times;
        std::uint64_t state = 12345;
        for (int i = 0; i < seeks; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const std::uint64_t to = (state >> 11) % (ticks + 1);
            clock.restart();
            playback.SeekTo(to);
            times.push_back(Ms(clock));
        }
        std::sort(times.begin(), times.end());

        playback.SeekTo(~0ull);
        const qint64 bytesBefore = RecordingBytes();
        const double beforeContinue = StatusMiB("VmRSS");
        ResetPeak();
        clock.restart();
        playback.ContinueHere();
        const double continueMs = Ms(clock);
        const double continuePeak = std::max(StatusMiB("VmHWM"), beforeContinue);
        std::printf("%llu ticks; first frame %.3f s; checked %.3f s; MiB live %.0f, first frame "
                    "%.0f, checked %.0f, open peak %.0f; seek median %.2f ms, max %.2f ms; "
                    "continue %.1f ms, peak %.0f MiB, %lld bytes written; fastest playback %.2f M "
                    "ticks/s\n",
                    static_cast<unsigned long long>(ticks), first, checked, live, atFirst,
                    afterChecks, openPeak, times[times.size() / 2], times.back(), continueMs,
                    continuePeak, static_cast<long long>(RecordingBytes() - bytesBefore),
                    fastest / 1e6);
        std::fflush(stdout);
        std::exit(0);
    });
}
