/*
 * Turns run entries into the index's text and back, finds which runs hold records, and picks the
 * old runs that may go. Everything works on plain vectors with no state kept between calls:
 * ParseRunsIndex gives entries, RunRecords gives one set of flags for each, and RunsToPrune takes
 * both, matched by position. So the entries must not be reordered between the last two calls. Both
 * of them sort by startedMs, which the index does not hold and ParseRunsIndex leaves at 0, so it
 * must be filled in first.
 */
#include "record/run_list.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

#include "record/text_fields.h"

namespace trels {

using namespace record_text;

namespace {

// The version follows the trailing space directly, so the writer and the reader both build the
// first line from these same parts.
constexpr std::string_view kIndexMagic = "trels-runs-index ";
// A continuation's line has one field more, its parent's name, before the hash.
constexpr std::size_t kEntryFields = 17;

// A hash of an entry's line, so that a changed digit that still reads as a
// number is caught.
std::uint64_t LineHash(std::string_view line) {
    // The 64-bit FNV-1a hash: each byte is mixed in first and multiplied after.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : line) {
        // The cast gives bytes above 127 the same hash whether char is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// The order of the fields must match the indexes that ParseEntry reads. Names and seeds go in as
// hex, so a space or newline in them cannot split the line. An empty seed leaves an empty field
// between two spaces, which Fields keeps and ReadHexBytes accepts.
std::string EntryLine(const TRunEntry& e) {
    const TRunFigures& f = e.figures;
    std::string line = "r " + HexBytes(e.name) + " " + std::to_string(e.stamp.size) + " " +
                       std::to_string(e.stamp.modifiedNs) + " " + RunProofWord(e.proof) + " " +
                       std::to_string(e.failedTick) + " " + HexBytes(e.seedUtf8) + " " +
                       HexBytes(f.seedBytes) + " " + (f.bRooms ? "1" : "0") + " " +
                       std::to_string(f.ticks) + " " + std::to_string(f.treasures) + " " +
                       std::to_string(f.potions) + " " + std::to_string(f.bagItems) + " " +
                       std::to_string(f.explored) + " " + (f.bSprint ? "1" : "0") + " " +
                       std::to_string(f.lastTreasureTick);
    if (!e.parent.empty()) line += " " + HexBytes(e.parent);
    // The hash covers all the text before its own separating space, the parent included.
    return line + " " + Hex64(LineHash(line));
}

// Leaves flag as it was when the text is not a number of at most 1.
bool ReadFlag(std::string_view text, bool& flag) {
    std::uint64_t v = 0;
    if (!ReadNumber(text, 1, v)) return false;
    flag = v != 0;
    return true;
}

// Reads into 64 bits with the 32-bit limit, so 4294967296 is refused instead of being cut to 0 by
// the cast.
bool ReadU32(std::string_view text, std::uint32_t& value) {
    std::uint64_t v = 0;
    if (!ReadNumber(text, std::numeric_limits<std::uint32_t>::max(), v)) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

// Expects a fresh entry: parent is set only when the line has the extra field, and a refused line
// may leave e partly filled.
bool ParseEntry(std::string_view line, TRunEntry& e) {
    const std::vector<std::string_view> f = Fields(line);
    if ((f.size() != kEntryFields && f.size() != kEntryFields + 1) || f[0] != "r") return false;
    // With 18 fields, f[16] is the parent and f[17] the hash; with 17, f[16] is the hash. A parent
    // field that is there but empty is refused, since EntryLine leaves it out altogether.
    if (f.size() == kEntryFields + 1 && (!ReadHexBytes(f[16], e.parent) || e.parent.empty()))
        return false;
    std::int64_t modified = 0, bag = 0;
    std::uint64_t size = 0;
    const auto proof = RunProofOfWord(f[4]);
    TRunFigures& g = e.figures;
    // The order of the terms matters at the end: g.ticks must be read before it serves as the
    // limit of lastTreasureTick.
    const bool bRead = ReadHexBytes(f[1], e.name) && !e.name.empty() &&
                       ReadNumber(f[2], std::numeric_limits<std::uint64_t>::max(), size) &&
                       ReadSigned(f[3], std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max(), modified) &&
                       proof && ReadNumber(f[5], RecordingMaxTicks, e.failedTick) &&
                       ReadHexBytes(f[6], e.seedUtf8) && ReadHexBytes(f[7], g.seedBytes) &&
                       ReadFlag(f[8], g.bRooms) && ReadNumber(f[9], RecordingMaxTicks, g.ticks) &&
                       ReadU32(f[10], g.treasures) && ReadU32(f[11], g.potions) &&
                       ReadSigned(f[12], 0, std::numeric_limits<std::int32_t>::max(), bag) &&
                       ReadU32(f[13], g.explored) && g.explored <= TRunFigures::MapPositions &&
                       ReadFlag(f[14], g.bSprint) && ReadNumber(f[15], g.ticks, g.lastTreasureTick);
    if (!bRead) return false;
    e.stamp = {size, modified};
    e.proof = *proof;
    g.bagItems = static_cast<std::int32_t>(bag);
    e.bKnown = true;
    // Nothing but the form this game writes: a line that reads back to
    // another text, or whose hash does not match, has been changed.
    return EntryLine(e) == line;
}

} // namespace

// The entry counts as known whatever the proof, a failed one too. startedMs stays 0 for the caller
// to set.
TRunEntry RunEntryOf(std::string name, TRunFileStamp stamp, const TRecordingFigures& proved) {
    TRunEntry e;
    e.name = std::move(name);
    e.stamp = stamp;
    e.bKnown = true;
    e.proof = proved.proof;
    e.failedTick = proved.proof == TRunProof::CheckFailed ? proved.failedTick : 0;
    e.seedUtf8 = proved.seedUtf8;
    e.figures = proved.figures;
    e.parent = proved.parent;
    return e;
}

// Checks the shape only, not the calendar: "Daily 2024-99-99" passes. The length test comes first,
// so the date part has exactly ten characters.
bool IsDailySeed(std::string_view seed) {
    constexpr std::string_view kPrefix = "Daily ";
    if (seed.size() != kPrefix.size() + 10 || !seed.starts_with(kPrefix)) return false;
    const std::string_view date = seed.substr(kPrefix.size());
    for (std::size_t i = 0; i < date.size(); ++i) {
        const bool bDash = i == 4 || i == 7;
        if (bDash ? date[i] != '-' : (date[i] < '0' || date[i] > '9')) return false;
    }
    return true;
}

std::string FormatRunsIndex(const std::vector<TRunEntry>& entries) {
    std::string out = std::string(kIndexMagic) + std::to_string(RunsIndexVersion) + "\n";
    for (const TRunEntry& e : entries)
        if (e.bKnown) out += EntryLine(e) + "\n";
    return out;
}

std::vector<TRunEntry> ParseRunsIndex(std::string_view text) {
    std::vector<TRunEntry> out;
    // The newline belongs to the comparison, so version 1 does not match a first line that ends in
    // 10.
    const std::string first = std::string(kIndexMagic) + std::to_string(RunsIndexVersion) + "\n";
    if (!text.starts_with(first)) return out;
    text.remove_prefix(first.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without its newline was cut short.
        if (end == std::string_view::npos) break;
        TRunEntry e;
        if (ParseEntry(text.substr(0, end), e)) out.push_back(std::move(e));
        // Moves on whether or not the line was taken, so one bad line loses only its own entry.
        text.remove_prefix(end + 1);
    }
    return out;
}

std::vector<std::uint8_t> RunRecords(const std::vector<TRunEntry>& entries) {
    std::vector<std::uint8_t> records(entries.size(), RecordNone);
    // The runs in the order they came, so that the first of equals wins.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The name settles equal start times, so the winner does not depend on the order of the
    // entries.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(entries[a].startedMs, entries[a].name) <
               std::tie(entries[b].startedMs, entries[b].name);
    });
    struct TBest {
        std::size_t treasure = 0, explored = 0;
    };
    using TKey = std::tuple<std::string, bool, bool>; // seed bytes, rooms, sprint
    std::map<TKey, TBest> best;
    for (const std::size_t i : order) {
        const TRunEntry& e = entries[i];
        if (!e.bKnown || e.proof != TRunProof::Proved) continue;
        const TRunFigures& f = e.figures;
        // The first run of a group takes both places. Later ones must beat it strictly, which is
        // how the earlier of two equals keeps its record.
        const auto [at, bNew] =
            best.try_emplace(TKey{f.seedBytes, f.bRooms, f.bSprint}, TBest{i, i});
        if (bNew) continue;
        TBest& b = at->second;
        const TRunFigures& t = entries[b.treasure].figures;
        // For sprints, 6 treasures at tick 2000 beat 5 at tick 900, and 5 at tick 900 beat 5 at
        // tick 1200.
        if (f.bSprint) {
            // More treasure, or as much taken sooner.
            if (f.treasures > t.treasures ||
                (f.treasures == t.treasures && f.lastTreasureTick < t.lastTreasureTick))
                b.treasure = i;
            continue;
        }
        if (f.treasures > t.treasures) b.treasure = i;
        if (f.explored > entries[b.explored].figures.explored) b.explored = i;
    }
    for (const auto& [key, b] : best) {
        // Flags are joined with or, because one run can hold both records, giving 3.
        records[b.treasure] |= RecordTreasure;
        if (!std::get<2>(key)) records[b.explored] |= RecordExplored;
    }
    return records;
}

std::vector<std::size_t> RunsToPrune(const std::vector<TRunEntry>& entries,
                                     const std::vector<std::uint8_t>& records, std::size_t keep) {
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Newest first.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(entries[a].startedMs, entries[a].name) >
               std::tie(entries[b].startedMs, entries[b].name);
    });
    std::vector<bool> bGo(entries.size(), false);
    // The first keep places in the order are spared, whatever stands there. With keep 2 and five
    // runs, places 2, 3 and 4 are looked at; with keep 5 or more, none.
    for (std::size_t n = keep; n < order.size(); ++n) {
        const std::size_t i = order[n];
        if (entries[i].bKnown && records[i] == RecordNone) bGo[i] = true;
    }
    // A chain of files stays whole or goes whole: every file that a run
    // kept goes on from is kept, and the files that one goes on from.
    std::map<std::string_view, std::size_t> byName;
    // The keys are views into the names in entries, which outlive the map. Of two equal names the
    // first is found.
    for (std::size_t i = 0; i < entries.size(); ++i)
        byName.emplace(entries[i].name, i);
    std::vector<bool> bHeld(entries.size(), false);
    // An entry skipped here may still be kept by a later walk, and that walk then goes on to its
    // parents too.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (bGo[i]) continue;
        for (std::size_t at = i; !entries[at].parent.empty();) {
            const auto parent = byName.find(entries[at].parent);
            // A held parent has had its own chain walked already. Stopping there also ends the
            // walk when parents form a ring, since each step marks a file not marked before.
            if (parent == byName.end() || bHeld[parent->second]) break;
            at = parent->second;
            bHeld[at] = true;
            bGo[at] = false;
        }
    }
    std::vector<std::size_t> out;
    for (const std::size_t i : order)
        if (bGo[i]) out.push_back(i);
    // Oldest first, the order they go in.
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace trels
