// How big recordings and the map are, for the figures in docs/: an hour of
// the default seed recorded idle and walking, and any recordings named on the
// command line scaled to an hour of their own play.
// Usage: trels-recording-sizes [RECORDING...]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "game/session.h"
#include "game/session_state.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "world/char_map.h"

namespace fs = std::filesystem;
using namespace trels;

namespace {

constexpr int TicksPerHour = 360000;
const char* const Seed = "Case Nightmare Green";

// Records an hour; turn > 0 walks, turning clockwise every turn ticks.
std::uintmax_t RecordedHour(const fs::path& path, int turn) {
    TGameSession session;
    TControlFlags ControlFlags;
    session.ResizeView(58, 47);
    TGameRecorder recorder(session);
    std::string error;
    if (!recorder.StartGame(Seed, Seed, true, 1, ControlFlags, path.string(), error)) {
        std::fprintf(stderr, "trels-recording-sizes: %s\n", error.c_str());
        std::exit(1);
    }
    constexpr TControl Round[] = {TControl::Right, TControl::Down, TControl::Left, TControl::Up};
    for (int i = 0; i < TicksPerHour; ++i) {
        if (turn > 0 && i % turn == 0) {
            ControlFlags = {};
            ControlFlags[Round[i / turn % 4]] = true;
        }
        recorder.Tick(ControlFlags);
    }
    recorder.Stop();
    return fs::file_size(path);
}

} // namespace

int main(int argc, char** argv) {
    const fs::path dir = fs::temp_directory_path() / ("trels-sizes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("an idle hour: %ju bytes\n", RecordedHour(dir / "idle", 0));
    std::printf("an hour turning every 1.5 s: %ju bytes\n", RecordedHour(dir / "walk", 150));
    fs::remove_all(dir);
    std::printf("the map: %zu bytes (%d x %d positions)\n", sizeof(TCharMap), MapSize, MapSize);

    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const TRecordingParse p = ParseRecording(text.str());
        if (p.status != TRecordingRead::Whole || p.recording.ticks == 0) {
            std::fprintf(stderr, "trels-recording-sizes: %s is no whole recording\n", argv[i]);
            return 1;
        }
        const double bytes = static_cast<double>(text.str().size());
        const double seconds = static_cast<double>(p.recording.ticks) / 100.0;
        std::printf("%s: %.0f bytes, %.0f s, %.0f bytes a second, %.0f KB an hour\n", argv[i],
                    bytes, seconds, bytes / seconds, bytes / seconds * 3600 / 1000);
    }
    return 0;
}
