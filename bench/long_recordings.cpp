// Long recordings made by the game's own recorder, driven as fast as the
// machine goes rather than by the 10 ms timer, and the cost of a full check
// pass over them.
//
//   trels-long-recordings make DIR [MINUTES...]
//     records a game of each length (10, 60, 600 and 6000 minutes unless
//     given) into DIR/walk-<MINUTES>min.trelsrec: a walk as a person walks
//     it, on the default seed, with the window resized now and then.
//   trels-long-recordings pass [--rounds N] FILE...
//     reads each recording and replays it with every check, as the window
//     and trels-play do, and then ticks the same game without a check (the
//     tick's own cost); prints ticks a second of both, the median of N
//     rounds (3 unless given).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/regular_file.h"
#include "game/session.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/replay.h"

namespace fs = std::filesystem;
using namespace trels;

namespace {

const char* const kSeed = "Case Nightmare Green";
constexpr std::uint64_t kTicksPerMinute = 6000;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A small generator of its own, so that every build makes the same walk.
struct TWalkRandom {
    std::uint64_t state;
    std::uint32_t Below(std::uint32_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33) % n;
    }
};

// A person at the keyboard: a direction held for half a second to four,
// often a second one with it for a while, stops to look around, a tap of
// align now and then, a drop once in a long while; the window resized about
// every twenty minutes.
void RecordWalk(const fs::path& path, std::uint64_t ticks) {
    TGameSession session;
    session.ResizeView(58, 47);
    TGameRecorder recorder(session);
    TControlFlags held;
    std::string error;
    if (!recorder.StartGame(kSeed, kSeed, true, 1, held, path.string(), error)) {
        std::fprintf(stderr, "trels-long-recordings: %s\n", error.c_str());
        std::exit(1);
    }
    constexpr TControl kWays[] = {TControl::Left, TControl::Right, TControl::Up, TControl::Down};
    TWalkRandom random{ticks};
    std::uint64_t nextChange = 0, tapEnds = 0;
    for (std::uint64_t tick = 0; tick < ticks; ++tick) {
        if (tick == nextChange) {
            held = {};
            const std::uint32_t what = random.Below(100);
            if (what >= 15) held[kWays[random.Below(4)]] = true;
            if (what >= 85) held[kWays[random.Below(4)]] = true;
            if (what < 3) held[TControl::Drop] = true;
            nextChange = tick + 50 + random.Below(350);
        }
        if (tick == tapEnds) held[TControl::Align] = false;
        if (random.Below(3000) == 0) {
            held[TControl::Align] = true;
            tapEnds = tick + 3 + random.Below(10);
        }
        if (tick % 120000 == 60000) {
            session.ResizeView(40 + random.Below(40), 30 + random.Below(30));
            recorder.ViewResized(session.View.FViewWidth, session.View.FViewHeight);
        }
        recorder.Tick(held);
    }
    recorder.Stop();
}

int Make(const fs::path& dir, std::vector<std::uint64_t> minutes) {
    if (minutes.empty()) minutes = {10, 60, 600, 6000};
    fs::create_directories(dir);
    for (const std::uint64_t m : minutes) {
        const fs::path path = dir / ("walk-" + std::to_string(m) + "min.trelsrec");
        fs::remove(path);
        const double begin = Now();
        RecordWalk(path, m * kTicksPerMinute);
        std::printf("%s: %llu ticks, %ju bytes, made in %.1f s\n", path.c_str(),
                    static_cast<unsigned long long>(m * kTicksPerMinute), fs::file_size(path),
                    Now() - begin);
        std::fflush(stdout);
    }
    return 0;
}

// The ticks of the recording played with what it holds and its view
// resized where it was, but no check made and no snapshot kept. With
// bKeepSum, the map's sum is kept as a live game keeps it once its first
// check has asked for it; ticksSeconds is the time of the ticks alone.
void TickBare(TGameSession& session, const TRecording& r, bool bKeepSum = false,
              double* ticksSeconds = nullptr) {
    session.View = r.start.view;
    session.Level().PrevAlign = r.start.prevAlign;
    THeld held = r.start.held;
    session.SetGhostMode((held & HeldGhostBit) != 0);
    session.Start(r.start.seedBytes, r.start.bRooms, r.start.looksSeed);
    if (bKeepSum) session.Digest(TMapHashKind::Sum);
    const double begin = Now();
    std::size_t next = 0;
    for (std::uint64_t tick = 0;; ++tick) {
        for (; next < r.events.size() && r.events[next].At() <= tick; ++next) {
            const TRecordEvent& e = r.events[next];
            if (e.Kind() == TRecordKind::Held) {
                held = e.HeldSet();
                session.SetGhostMode((held & HeldGhostBit) != 0);
            } else if (e.Kind() == TRecordKind::View) {
                session.ResizeView(e.Width(), e.Height());
            }
        }
        if (tick == r.ticks) break;
        session.Tick(FlagsOf(held));
    }
    if (ticksSeconds) *ticksSeconds = Now() - begin;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int Pass(const std::vector<const char*>& files, int rounds) {
    for (const char* file : files) {
        std::string bytes, reason;
        if (ReadRegularFile(file, RecordingMaxBytes, bytes, reason) != TFileRead::Read) {
            std::fprintf(stderr, "trels-long-recordings: %s: %s\n", file, reason.c_str());
            return 1;
        }
        std::vector<double> parse, checked, bare, alone, kept;
        TRecordingParse p;
        bool bHeld = true;
        std::uint64_t checks = 0;
        for (int round = 0; round < rounds; ++round) {
            double begin = Now();
            p = ParseRecording(bytes);
            parse.push_back(Now() - begin);
            if (p.status != TRecordingRead::Whole) {
                std::fprintf(stderr, "trels-long-recordings: %s: not whole: %s\n", file,
                             p.reason.c_str());
                return 1;
            }
            {
                TGameSession session;
                TReplay replay(session, p.recording);
                begin = Now();
                replay.Begin();
                while (replay.Step()) {
                }
                checked.push_back(Now() - begin);
                bHeld = bHeld && !replay.Failure();
                checks = replay.ChecksPassed();
            }
            TGameSession session;
            begin = Now();
            TickBare(session, p.recording);
            bare.push_back(Now() - begin);
            // The ticks alone, without and with the map's sum kept, in turns.
            for (const bool bKeep : {false, true}) {
                TGameSession ticking;
                double seconds = 0;
                TickBare(ticking, p.recording, bKeep, &seconds);
                (bKeep ? kept : alone).push_back(seconds);
            }
        }
        const double ticks = static_cast<double>(p.recording.ticks);
        std::printf("%s: %.0f ticks, %llu checks %s; parse %.3f s; full check pass %.4f s, "
                    "%.2f M ticks/s; bare ticks %.4f s, %.2f M ticks/s\n",
                    file, ticks, static_cast<unsigned long long>(checks), bHeld ? "held" : "FAILED",
                    Median(parse), Median(checked), ticks / Median(checked) / 1e6, Median(bare),
                    ticks / Median(bare) / 1e6);
        std::printf("%s: ticks alone %.4f s, with the map's sum kept %.4f s (%.3f)\n", file,
                    Median(alone), Median(kept), Median(kept) / Median(alone));
        std::fflush(stdout);
        if (!bHeld) return 3;
    }
    return 0;
}

int Usage() {
    std::fputs("usage: trels-long-recordings make DIR [MINUTES...]\n"
               "       trels-long-recordings pass [--rounds N] FILE...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "make") == 0) {
        std::vector<std::uint64_t> minutes;
        for (int i = 3; i < argc; ++i)
            minutes.push_back(std::strtoull(argv[i], nullptr, 10));
        return Make(argv[2], minutes);
    }
    if (argc >= 3 && std::strcmp(argv[1], "pass") == 0) {
        int rounds = 3;
        std::vector<const char*> files;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
                rounds = std::max(1, std::atoi(argv[++i]));
            else
                files.push_back(argv[i]);
        }
        return files.empty() ? Usage() : Pass(files, rounds);
    }
    return Usage();
}
