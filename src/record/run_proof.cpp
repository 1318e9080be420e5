/*
 * Replays a parsed recording on a session and grades the figures it comes to, and turns grades
 * into words and back. ReplayFigures judges only after the last step, because a failed check shows
 * up during the replay.
 */
#include "record/run_proof.h"

#include "game/session.h"
#include "record/replay.h"

namespace trels {

namespace {
// One table serves both directions. The words are stored in the runs index, so a changed word
// makes ParseEntry drop the old lines that hold it.
constexpr struct {
    TRunProof proof;
    const char* word;
} kProofWords[] = {
    {TRunProof::Proved, "proved"},
    {TRunProof::CheckFailed, "check-failed"},
    {TRunProof::Damaged, "damaged"},
    {TRunProof::Cut, "cut"},
    {TRunProof::NoLastCheck, "no-last-check"},
    {TRunProof::NotRead, "not-read"},
};
// Ticks between two questions whether a replay is to stop.
constexpr std::uint64_t kStopAskedEvery = 4096;
} // namespace

const char* RunProofWord(TRunProof proof) {
    for (const auto& p : kProofWords)
        if (p.proof == proof) return p.word;
    return "not-read";
}

std::optional<TRunProof> RunProofOfWord(std::string_view word) {
    for (const auto& p : kProofWords)
        if (word == p.word) return p.proof;
    return std::nullopt;
}

TRecordingFigures ReplayFigures(TGameSession& session, const TRecordingParse& parse,
                                const std::function<bool()>& bStop) {
    TRecordingFigures out;
    if (parse.status == TRecordingRead::UnknownVersion ||
        parse.status == TRecordingRead::NotRecording)
        return out;
    const TRecording& r = parse.recording;
    out.seedUtf8 = r.start.seedUtf8;
    out.parent = parse.parent;

    TReplay replay(session, r);
    replay.Begin();
    // A stopped replay gives back neither seed nor parent, the same result as for an unknown
    // version.
    while (replay.Step())
        if (bStop && replay.Tick() % kStopAskedEvery == 0 && bStop()) return TRecordingFigures{};
    out.figures = session.Figures();

    // The recorder ends every game with a check at its last tick, so the
    // last ticks are covered too; a file without one has been changed.
    const bool bLastChecked = !r.checks.empty() && r.checks.back().tick == r.ticks;
    // The first reason that applies wins: a cut file with a failed check is CheckFailed, not Cut.
    // Proved is left only when no other applies.
    if (const auto& failure = replay.Failure()) {
        out.proof = TRunProof::CheckFailed;
        out.failedTick = failure->tick;
    } else if (parse.status == TRecordingRead::Damaged) {
        out.proof = TRunProof::Damaged;
    } else if (parse.status == TRecordingRead::Cut) {
        out.proof = TRunProof::Cut;
    } else if (!bLastChecked) {
        out.proof = TRunProof::NoLastCheck;
    } else {
        out.proof = TRunProof::Proved;
    }
    return out;
}

} // namespace trels
