#pragma once
// The runs of the recordings folder: each file's figures as its replay proved
// them, the small index that keeps them between starts, the records of each
// seed, and which old runs may go when the folder holds more than the player
// keeps.
//
// The index is a cache of replays, and as outside input as the recordings
// are: an entry stands for the file only while the file has the size and the
// modification time it names, and a line that does not read back exactly
// (a damaged or hand-edited index) is dropped, so its file is replayed anew.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/run_figures.h"
#include "record/run_proof.h"

namespace trels {

// The name of the index in the recordings folder. A leading dot keeps it out
// of a file manager's sight and out of the folder's "*.trelsrec" listing.
constexpr const char* RunsIndexName = ".runs-index";
constexpr int RunsIndexVersion = 1;

// What a file looked like when its figures were proved.
struct TRunFileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // last change, in nanoseconds since the epoch
    bool operator==(const TRunFileStamp&) const = default;
};

// One run: a file of the folder with what its replay came to.
struct TRunEntry {
    std::string name; // the file's name in the folder, as its bytes
    TRunFileStamp stamp;
    // False while the file waits for its replay: then nothing below counts,
    // it holds no record and it is never pruned.
    bool bKnown = false;
    TRunProof proof = TRunProof::NotRead;
    std::uint64_t failedTick = 0;
    std::string seedUtf8;
    TRunFigures figures;
    // The file of the folder that this one goes on from (a continuation),
    // by its name; empty when it starts its game. While this run stays, so
    // does that one.
    std::string parent;
    // When the run began, in milliseconds since the epoch (from its name, or
    // its file's time): the order of the runs. Not kept in the index.
    std::int64_t startedMs = 0;
    bool operator==(const TRunEntry&) const = default;
};

// The entry of a file from what its replay came to.
TRunEntry RunEntryOf(std::string name, TRunFileStamp stamp, const TRecordingFigures& proved);

// "Daily YYYY-MM-DD", the seeds of Today's Game.
bool IsDailySeed(std::string_view seedUtf8);

// The index's text: a first line naming it and its version, then one line
// for each known entry.
std::string FormatRunsIndex(const std::vector<TRunEntry>& entries);
// The entries of an index's text. Lines that do not read back exactly are
// left out; a text of another version, or none, gives none.
std::vector<TRunEntry> ParseRunsIndex(std::string_view text);

// The records a run holds among the proved runs of its seed and rooms
// option. A sprint competes with sprints only, by treasure and then by the
// earlier last treasure; other runs hold the most treasure and the most
// explored apart. Between equal runs the one that came first keeps it.
enum TRunRecord : std::uint8_t {
    RecordNone = 0,
    RecordTreasure = 1, // the most treasure (for a sprint: the best sprint)
    RecordExplored = 2, // the most explored
};
// The records of each entry, by its index in entries.
std::vector<std::uint8_t> RunRecords(const std::vector<TRunEntry>& entries);

// The entries (by index) to take out of the folder so that it keeps the
// newest keep runs: of the older ones, every known one that holds no record
// and that no run kept goes on from. Runs not yet known stay, and count among
// those kept; so do the files they go on from, as far as known.
std::vector<std::size_t> RunsToPrune(const std::vector<TRunEntry>& entries,
                                     const std::vector<std::uint8_t>& records, std::size_t keep);

} // namespace trels
