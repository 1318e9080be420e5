#include "record/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "actors/player.h"
#include "game/session.h"

#ifndef TRELS_VERSION
#define TRELS_VERSION "1.0"
#endif

namespace trels {

namespace {

TRecordingStart StartAsItStands(const TGameSession& session, const TControlFlags& held,
                                std::string_view seedUtf8) {
    TRecordingStart s;
    s.gameVersion = TRELS_VERSION;
    s.seedUtf8 = seedUtf8.substr(0, RecordingMaxSeed);
    s.held = HeldOf(held, session.GhostMode());
    s.prevAlign = session.Level().PrevAlign;
    s.view = session.View;
    return s;
}

} // namespace

bool TGameRecorder::Open(const std::string& path, std::string& error) {
    // A new file only: a recording never replaces another.
    FFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (FFile < 0) {
        error = "The game cannot be recorded into \"" + path + "\": " + std::strerror(errno) + ".";
        return false;
    }
    FPath = path;
    FTicksInFile = 0;
    FBytesInFile = 0;
    return true;
}

bool TGameRecorder::StartGame(std::string_view seedUtf8, std::string_view seedBytes, bool bRooms,
                              std::uint32_t looksSeed, const TControlFlags& heldNow,
                              const std::string& path, std::string& error, bool bSprint) {
    Stop();
    TRecordingStart start = StartAsItStands(FSession, heldNow, seedUtf8);
    FSession.Start(seedBytes, bRooms, looksSeed, bSprint);
    if (path.empty() || seedBytes.size() > RecordingMaxSeed) {
        if (!path.empty()) error = "A seed this long cannot be recorded.";
        return path.empty();
    }
    start.seedBytes = seedBytes;
    start.bRooms = bRooms;
    start.looksSeed = looksSeed;
    start.bSprint = bSprint;
    if (!Open(path, error)) return false;
    FFirstPath = path;
    FTicks = FRun = FLastWrite = FLastCheck = 0;
    FHeld = start.held;
    FStart = start;
    bStartOpen = true;
    Append(FormatRecordingStart(start));
    WriteOut();
    return Recording();
}

bool TGameRecorder::Continue(const TRecording& prefix, const std::string& path,
                             std::string& error) {
    Stop();
    bStartOpen = false;
    if (prefix.start.bSprint && prefix.ticks >= SprintTicks) return true;
    if (!Open(path, error)) return false;
    FFirstPath = path;
    FStart = prefix.start;
    FHeld = prefix.start.held;
    FRun = 0;
    FTicks = FLastWrite = FLastCheck = prefix.firstTick;
    Append(prefix.parent.empty()
               ? FormatRecordingStart(FStart)
               : FormatContinuationStart(FStart, prefix.parent, prefix.firstTick));
    // The records as they were played, through the same rule as play: a
    // prefix longer than a file takes goes into continuations.
    for (const TRecordEvent& e : prefix.events) {
        if (FFile < 0) return false;
        FRun += e.At() - FTicks;
        FTicks = e.At();
        FlushRun();
        Append(FormatRecordEvent(prefix, e));
        if (e.Kind() == TRecordKind::Held) FHeld = e.HeldSet();
        if (e.Kind() == TRecordKind::Check) {
            FLastCheck = e.At();
            RollOverIfFull();
        }
    }
    FRun += prefix.ticks - FTicks;
    FTicks = prefix.ticks;
    // A check where the game goes on, so that the ticks between two checks
    // stay as few as the reader allows, wherever the prefix was cut.
    if (FLastCheck != FTicks) AppendCheck();
    if (FFile >= 0) WriteOut();
    return Recording();
}

bool TGameRecorder::ContinueAfter(const TRecording& played, std::uint64_t tick,
                                  const std::string& parentName, const std::string& path,
                                  std::string& error) {
    Stop();
    bStartOpen = false;
    tick = std::min(tick, played.ticks);
    if (played.start.bSprint && tick >= SprintTicks) return true;
    if (!Open(path, error)) return false;
    FFirstPath = path;
    FStart = played.start;
    FRun = 0;
    FTicks = FLastWrite = tick;
    // What the records up to tick leave held, and the check they last made:
    // the next check comes as it would have had the game not stopped, so the
    // ticks between two checks stay as few across the files as in one.
    FHeld = played.start.held;
    FLastCheck = 0;
    const auto end =
        std::upper_bound(played.events.begin(), played.events.end(), tick,
                         [](std::uint64_t t, const TRecordEvent& e) { return t < e.At(); });
    bool bHeldFound = false;
    for (auto it = end; it != played.events.begin() && !bHeldFound;) {
        --it;
        if (it->Kind() == TRecordKind::Held) {
            FHeld = it->HeldSet();
            bHeldFound = true;
        }
    }
    const auto check =
        std::upper_bound(played.checks.begin(), played.checks.end(), tick,
                         [](std::uint64_t t, const TSessionDigest& d) { return t < d.tick; });
    if (check != played.checks.begin()) FLastCheck = std::prev(check)->tick;
    Append(FormatContinuationStart(FStart, parentName, tick));
    WriteOut();
    return Recording();
}

void TGameRecorder::AppendCheck() {
    FlushRun();
    Append(FormatCheck(FSession.Digest(TMapHashKind::Sum)));
    FLastCheck = FTicks;
}

std::string TGameRecorder::NextPath() const {
    if (ContinuationPath) return ContinuationPath(FPath);
    // The first file's name with the number of the file after it.
    std::string stem = FFirstPath;
    const std::string ext = RecordingExtension;
    if (stem.size() > ext.size() && stem.compare(stem.size() - ext.size(), ext.size(), ext) == 0)
        stem.resize(stem.size() - ext.size());
    for (int n = 2; n < 100000; ++n) {
        const std::string path = stem + "-" + std::to_string(n) + ext;
        if (::access(path.c_str(), F_OK) != 0) return path;
    }
    return stem + "-" + std::to_string(::getpid()) + ext;
}

// Right after a check: a file past its size ends here, whole, with that
// check at its last tick, and the game goes on in a file that names it.
void TGameRecorder::RollOverIfFull() {
    if (FBytesInFile + FPending.size() <= FRollOverBytes) return;
    Append(FormatRecordingEnd(FTicks));
    WriteOut();
    if (FFile < 0) return; // told as a failed write
    ::close(FFile);
    FFile = -1;
    const std::string parentPath = FPath;
    const std::size_t slash = parentPath.rfind('/');
    const std::string parentName =
        slash == std::string::npos ? parentPath : parentPath.substr(slash + 1);
    std::string error;
    if (!Open(NextPath(), error)) {
        if (OnWriteFailed) OnWriteFailed(error);
        return;
    }
    Append(FormatContinuationStart(FStart, parentName, FTicks));
    WriteOut();
    if (FFile >= 0 && OnContinued)
        OnContinued("The recording \"" + parentPath +
                    "\" reached the size a recording may have; the game goes on recorded into \"" +
                    FPath + "\".");
}

void TGameRecorder::Tick(const TControlFlags& flags) {
    if (bStartOpen) {
        bStartOpen = false;
        if (FFile >= 0 && FTicks == 0 && !FPending.empty()) StartWithViewAsItStands();
    }
    if (FFile >= 0 && FSession.SprintOver()) Stop();
    if (FFile < 0) {
        FSession.Tick(flags);
        return;
    }
    const THeld held = HeldOf(flags, FSession.GhostMode());
    if (held != FHeld) {
        FlushRun();
        Append(FormatRecordEvent(TRecordEvent::Held(FTicks, held)));
        FHeld = held;
    }
    FSession.Tick(flags);
    ++FTicks;
    ++FRun;
    if (FTicks - FLastCheck >= RecordingCheckEvery) {
        AppendCheck();
        RollOverIfFull();
        if (FFile < 0) return;
    }
    if (FSession.SprintOver())
        Stop();
    else if (FTicks - FLastWrite >= RecordingFlushEvery)
        WriteOut();
}

void TGameRecorder::ViewResized(int width, int height) {
    if (FFile < 0) return;
    FlushRun();
    Append(FormatRecordEvent(TRecordEvent::View(FTicks, width, height)));
}

// The view's sizes before a new game's first tick were never played at (a
// window being placed and sized, a compositor's first resize): the game is
// recorded as starting with the view as the first tick finds it, and none of
// them is kept. Only the start is in the file yet.
void TGameRecorder::StartWithViewAsItStands() {
    if (::ftruncate(FFile, 0) != 0) return; // then the records stay, as good
    FBytesInFile = 0;
    FStart.view = FSession.View;
    // As a replay of the file sees it.
    FSession.ExploreFromViewOnly();
    if (::lseek(FFile, 0, SEEK_SET) != 0) {
        Fail("The game stopped being recorded into \"" + FPath + "\": " + std::strerror(errno) +
                 ".",
             true);
        return;
    }
    FPending = FormatRecordingStart(FStart);
    WriteOut();
}

void TGameRecorder::Stop() {
    if (FFile < 0) return;
    // A game left before its first tick (another started, a recording
    // opened) leaves nothing to play.
    if (FTicks == 0) {
        Discard();
        return;
    }
    FlushRun();
    if (FLastCheck != FTicks) AppendCheck();
    Append(FormatRecordingEnd(FTicks));
    WriteOut();
    if (FFile >= 0) {
        ::close(FFile);
        FFile = -1;
    }
}

void TGameRecorder::Discard() {
    if (FFile < 0) return;
    ::close(FFile);
    FFile = -1;
    FPending.clear();
    FRun = 0;
    ::unlink(FPath.c_str());
}

void TGameRecorder::FlushRun() {
    if (FRun == 0) return;
    Append(FormatRun(FRun));
    FRun = 0;
}

void TGameRecorder::WriteOut() {
    FlushRun();
    FLastWrite = FTicks;
    std::size_t done = 0;
    while (done < FPending.size()) {
        const ssize_t n = ::write(FFile, FPending.data() + done, FPending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string error = "The game stopped being recorded into \"" + FPath +
                                      "\": " + std::strerror(n < 0 ? errno : ENOSPC) + ".";
            // A file that holds no tick (a game started on a full disk) has
            // nothing to play and goes; one with ticks keeps them.
            const std::uint64_t ticksInFile = done == 0 ? FTicksInFile : FTicks;
            Fail(error, ticksInFile == 0);
            return;
        }
        done += static_cast<std::size_t>(n);
        FBytesInFile += static_cast<std::size_t>(n);
    }
    FPending.clear();
    FTicksInFile = FTicks;
}

void TGameRecorder::Fail(const std::string& error, bool bRemove) {
    ::close(FFile);
    FFile = -1;
    if (bRemove) ::unlink(FPath.c_str());
    FPending.clear();
    if (OnWriteFailed) OnWriteFailed(error);
}

} // namespace trels
