#pragma once
// A recorded run's figures, proved by replaying it: the recording is the
// proof, so the figures are those the replay comes to, and they stand only
// when every check the recording holds agrees with the replay, to its end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/run_figures.h"
#include "record/recording.h"

namespace trels {

enum class TRunProof : std::uint8_t {
    Proved,      // whole, every check held, and one stands at its last tick
    CheckFailed, // a check did not hold (failedTick)
    Damaged,     // a line breaks the format: only what came before it was replayed
    Cut,         // no end record: the game did not close
    NoLastCheck, // whole, but no check covers its last ticks
    NotRead,     // another format version, or no recording: nothing was replayed
};

struct TRecordingFigures {
    TRunProof proof = TRunProof::NotRead;
    std::uint64_t failedTick = 0; // with CheckFailed: the first check that did not hold
    std::string seedUtf8;         // the seed as typed
    // What the replay came to; they prove nothing unless Proved() says so.
    TRunFigures figures;
    std::string parent; // the file it goes on from, as its parse names it
    bool Proved() const { return proof == TRunProof::Proved; }
};

// The proof's word in the figures' text form and in the runs index, and back.
const char* RunProofWord(TRunProof proof);
std::optional<TRunProof> RunProofOfWord(std::string_view word);

class TGameSession;

// Replays what was read of a recording on session, from its start to its
// last tick, and gives its figures. bStop, when given, is asked now and then
// during a long replay: when it says so, the replay ends there and proves
// nothing (NotRead).
TRecordingFigures ReplayFigures(TGameSession& session, const TRecordingParse& parse,
                                const std::function<bool()>& bStop = {});

} // namespace trels
