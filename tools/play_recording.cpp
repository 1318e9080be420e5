// trels-play's replay of a recording: every check compared, the state it
// ends in printed (or every tick's, as for a key script, when asked), and the
// ticks written as a key script when asked.
#include "play_recording.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "actors/player.h"
#include "controls/control_letters.h"
#include "files/regular_file.h"
#include "files/replace_file.h"
#include "game/session.h"
#include "record/recording.h"
#include "record/replay.h"
#include "record/run_proof.h"

#include "figures_text.h"

#include "tool_support.h"

namespace trels::tools {

namespace {

// The script letters of what is held; controls a script has no letter for
// play no part in a tick.
std::string ScriptLine(THeld held) {
    std::string line;
    // The value of a control is the number of its bit in held. The letters follow the order of
    // ScriptControls, and with no bit set the line is just its newline, so each tick still takes
    // exactly one line.
    for (const TControl control : ScriptControls)
        if (held >> static_cast<unsigned>(control) & 1u) line.push_back(LetterOf(control));
    return line + "\n";
}

// Called once for the recorded and once for the replayed state of a failed check, so both lines
// share one layout and can be compared field by field.
void PrintDigest(const char* what, const TSessionDigest& d) {
    std::fprintf(stderr, "  %s: %d %d facing %d magic %d kept %d bag %016llx map %s %016llx\n",
                 what, d.x, d.y, static_cast<int>(d.facing), d.magic, d.swagCount,
                 static_cast<unsigned long long>(d.bagHash),
                 d.mapKind == TMapHashKind::Sum ? "sum" : "hash",
                 static_cast<unsigned long long>(d.mapHash));
}

// The script of the ticks, with what a replayer of scripts must be told
// in comments at its top.
bool WriteScript(FILE* out, const TRecording& r, const char* path) {
    const TRecordingStart& s = r.start;
    // The ghost bit of the starting set decides the option named in the header, and the loop below
    // measures later changes against it.
    const bool bGhost = (s.held & HeldGhostBit) != 0;
    std::fprintf(out, "# Ticks of the recording %s\n# trels-play%s%s SEED THIS-FILE, SEED: %s\n",
                 path, s.bRooms ? "" : " --no-rooms", bGhost ? " --ghost" : "",
                 EscapeSeed(s.seedUtf8).c_str());
    // What is held carries over from tick to tick until an event replaces it, so ticks without
    // events repeat the previous line.
    THeld held = s.held;
    std::size_t next = 0;
    bool bGhostChanged = false;
    for (std::uint64_t tick = 0; tick < r.ticks; ++tick) {
        // Takes in the events due at or before this tick; of several Held events the last one
        // wins. The index only moves forward, which relies on the events being in tick order. With
        // one Held event at tick 3, ticks 0 to 2 print the starting set and tick 3 onwards the new
        // one.
        for (; next < r.events.size() && r.events[next].At() <= tick; ++next)
            if (r.events[next].Kind() == TRecordKind::Held) held = r.events[next].HeldSet();
        // Reported at the first tick that differs from the start and not again, even if the mode
        // changes back and forth. Writing goes on, as the other controls can still be told.
        if (((held & HeldGhostBit) != 0) != bGhost && !bGhostChanged) {
            bGhostChanged = true;
            std::fprintf(stderr,
                         "trels-play: %s: ghost mode changes at tick %llu, which a script "
                         "cannot say; the script keeps it as it started\n",
                         path, static_cast<unsigned long long>(tick));
        }
        if (std::fputs(ScriptLine(held).c_str(), out) < 0) return false;
    }
    return true;
}

// The run's figures of a recording, and why they are not proved when they
// are not.
int PrintFigures(TGameSession& session, const TRecordingParse& parse, const char* path,
                 const char* mapPath) {
    // This has to come before the map is written below, because the map is taken from the same
    // session.
    const TRecordingFigures proved = ReplayFigures(session, parse);
    // The figures are printed whatever the proof says; the exit status and the message on standard
    // error tell whether they are proved.
    const bool bPrinted = PrintRunFigures(stdout, proved.figures, proved.seedUtf8, &proved);
    // Output that could not be written returns 1 before the proof is looked at, so it outranks a
    // failed check or a damaged recording.
    if (!StandardOutputWritten("trels-play", bPrinted) ||
        (mapPath && !WriteMapFile(session.Level().CharMap, "trels-play", mapPath)))
        return 1;
    const auto ticks = static_cast<unsigned long long>(parse.recording.ticks);
    switch (proved.proof) {
    case TRunProof::Proved:
        return 0;
    case TRunProof::CheckFailed:
        std::fprintf(stderr, "trels-play: %s: the check at tick %llu does not hold\n", path,
                     static_cast<unsigned long long>(proved.failedTick));
        return PlayCheckFailed;
    case TRunProof::Damaged:
        std::fprintf(stderr, "trels-play: %s:%zu: damaged after tick %llu: %s\n", path, parse.line,
                     ticks, parse.reason.c_str());
        return PlayDamaged;
    case TRunProof::Cut:
        std::fprintf(stderr,
                     "trels-play: %s: ends after tick %llu without its end record; its figures "
                     "are not proved\n",
                     path, ticks);
        return PlayNotProved;
    case TRunProof::NoLastCheck:
        std::fprintf(stderr,
                     "trels-play: %s: no check at its last tick %llu; its figures are not "
                     "proved\n",
                     path, ticks);
        return PlayNotProved;
    case TRunProof::NotRead:
        break;
    }
    return 2; // the caller has turned away what cannot be read
}

// True when out names the file at path, under any name.
bool SameFile(const char* path, const char* out) {
    // Device and inode are compared instead of the paths, so a symbolic or hard link to the
    // recording is recognised too. If either file cannot be examined, as with an output that does
    // not exist yet, or if out is null, the answer is false.
    struct stat a = {};
    struct stat b = {};
    return out && ::stat(path, &a) == 0 && ::stat(out, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

int PlayRecording(const char* path, const char* mapPath, const char* scriptPath,
                  TPlayOutput output) {
    // Tested before anything is read or written, since both outputs replace their target and would
    // destroy the recording being replayed.
    for (const char* out : {mapPath, scriptPath})
        if (SameFile(path, out)) {
            std::fprintf(stderr, "trels-play: %s is the recording itself; it is not overwritten\n",
                         out);
            return 2;
        }
    std::string reason;
    TRecordingParse parse;
    switch (ReadRecordingFile(path, parse, reason)) {
    case TFileRead::Read:
        break;
    case TFileRead::Missing:
        std::fprintf(stderr, "trels-play: %s: no such file\n", path);
        return 2;
    // A file over the size limit gets the status of a damaged recording, not the 2 of the other
    // read failures.
    case TFileRead::TooLarge:
        std::fprintf(stderr, "trels-play: %s: larger than a recording may be\n", path);
        return PlayDamaged;
    default:
        std::fprintf(stderr, "trels-play: %s: cannot read: %s\n", path, reason.c_str());
        return 2;
    }
    // Only these two results of parsing end the run here. A damaged or cut recording goes on with
    // the ticks that were read, and is reported after they have been replayed.
    if (parse.status == TRecordingRead::NotRecording) {
        std::fprintf(stderr, "trels-play: %s: not a recording (a key script needs a SEED)\n", path);
        return 2;
    }
    if (parse.status == TRecordingRead::UnknownVersion) {
        std::fprintf(stderr,
                     "trels-play: %s: a recording of format version %d; this trels-play reads "
                     "versions %d to %d\n",
                     path, parse.foundVersion, RecordingFirstVersion, RecordingFormatVersion);
        return PlayUnknownVersion;
    }
    const TRecording& r = parse.recording;
    // The script comes from the parsed events alone, so it is written before the replay and is
    // there even when a check later fails.
    if (scriptPath) {
        TReplaceError error;
        if (!ReplaceFile(
                scriptPath, [&](FILE* out) { return WriteScript(out, r, path); }, error, true)) {
            std::fprintf(stderr, "trels-play: %s\n", error.message.c_str());
            return 1;
        }
    }

    TGameSession session;
    // The figures have a replay of their own, so this branch leaves before the one below is set up
    // in the same session.
    if (output == TPlayOutput::Figures) return PrintFigures(session, parse, path, mapPath);
    TReplay replay(session, r);
    replay.Begin();
    const TPlayer* const Player = session.Player();
    const auto printState = [&] {
        std::printf("%llu %d %d %d %d %d\n", static_cast<unsigned long long>(replay.Tick()),
                    Player->FposX, Player->FposY, static_cast<int>(Player->Facing()),
                    Player->Magic(), Player->SwagCount());
    };
    // The state is printed after a step that succeeded, so the state before the first tick never
    // appears.
    while (replay.Step())
        if (output == TPlayOutput::Ticks) printState();
    if (output == TPlayOutput::Final) {
        const auto checks = static_cast<unsigned long long>(r.checks.size());
        printState();
        std::printf("checks %llu of %llu held\n",
                    static_cast<unsigned long long>(replay.ChecksPassed()), checks);
    }
    // Flushed before any verdict goes to standard error, so lost output ends the run with 1
    // instead of a status about the recording.
    if (!StandardOutputWritten("trels-play") ||
        (mapPath && !WriteMapFile(session.Level().CharMap, "trels-play", mapPath)))
        return 1;

    // The first problem found keeps the status, though each one is reported. A failed check in a
    // damaged recording prints both messages and returns 3, not 4.
    int status = 0;
    if (const auto& failure = replay.Failure()) {
        std::fprintf(stderr, "trels-play: %s: the check at tick %llu does not hold\n", path,
                     static_cast<unsigned long long>(failure->tick));
        PrintDigest("recorded", failure->recorded);
        PrintDigest("replayed", failure->replayed);
        status = PlayCheckFailed;
    }
    if (parse.status == TRecordingRead::Damaged) {
        std::fprintf(stderr, "trels-play: %s:%zu: damaged after tick %llu: %s\n", path, parse.line,
                     static_cast<unsigned long long>(r.ticks), parse.reason.c_str());
        if (status == 0) status = PlayDamaged;
    } else if (parse.status == TRecordingRead::Cut) {
        // The status stays as it is here: a cut recording whose checks held returns 0, whereas the
        // figures return PlayNotProved for it.
        std::fprintf(stderr,
                     "trels-play: %s: ends after tick %llu without its end record (the game "
                     "did not close); every check up to there was replayed\n",
                     path, static_cast<unsigned long long>(r.ticks));
    }
    return status;
}

} // namespace trels::tools
