// The runs list's logic without a window: the index as outside input, the
// records of each seed, and which old runs may go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/run_list.h"

namespace trels {
namespace {

TRunEntry Proved(const char* name, std::int64_t started, const char* seed, std::uint32_t treasures,
                 std::uint32_t explored, bool bRooms = true) {
    TRunEntry e;
    e.name = name;
    e.stamp = {1000u + static_cast<std::uint64_t>(started), started * 1000000};
    e.bKnown = true;
    e.proof = TRunProof::Proved;
    e.seedUtf8 = seed;
    e.figures.seedBytes = seed;
    e.figures.bRooms = bRooms;
    e.figures.ticks = 500;
    e.figures.treasures = treasures;
    e.figures.explored = explored;
    e.startedMs = started;
    return e;
}

TRunEntry Sprint(const char* name, std::int64_t started, std::uint32_t treasures,
                 std::uint64_t lastTreasure) {
    TRunEntry e = Proved(name, started, "Fast", treasures, 0);
    e.figures.bSprint = true;
    e.figures.ticks = 18000;
    e.figures.lastTreasureTick = lastTreasure;
    return e;
}

TEST(RunsIndex, KeepsEveryFieldOfEveryKnownRun) {
    TRunEntry odd =
        Proved("2026-01-02_03-04-05_Seed \xc3\xa9 -2.trelsrec", -7, "Seed \\x\n", 3, 99);
    odd.proof = TRunProof::CheckFailed;
    odd.failedTick = 4000;
    odd.figures.seedBytes = std::string("S\0\xe9", 3);
    odd.figures.potions = 4294967295u;
    odd.figures.bagItems = 12;
    odd.figures.bRooms = false;
    odd.parent = "2026-01-02_03-00-00_Seed \xc3\xa9.trelsrec"; // a continuation
    TRunEntry sprint = Sprint("b.trelsrec", 20, 7, 17999);
    TRunEntry waiting = Proved("c.trelsrec", 30, "Not yet", 0, 0);
    waiting.bKnown = false;
    const std::string text = FormatRunsIndex({odd, sprint, waiting});
    std::vector<TRunEntry> back = ParseRunsIndex(text);
    ASSERT_EQ(back.size(), 2u); // a run not yet known is not kept
    // The start time comes from the file's name, not the index.
    odd.startedMs = sprint.startedMs = 0;
    EXPECT_EQ(back[0], odd);
    EXPECT_EQ(back[1], sprint);
}

// A damaged or hand-edited index: each changed line is left out (and its
// file replayed again), the lines around it stand.
TEST(RunsIndex, ALineThatDoesNotReadBackExactlyIsLeftOut) {
    const std::string good = FormatRunsIndex({Proved("a.trelsrec", 1, "A", 2, 40)});
    const std::string header = good.substr(0, good.find('\n') + 1);
    const std::string line = good.substr(header.size());
    const std::string other =
        FormatRunsIndex({Proved("b.trelsrec", 2, "B", 1, 10)}).substr(header.size());
    const std::string hash = line.substr(line.size() - 17);
    auto changed = [&](const std::string& from, const std::string& to) {
        std::string edited = line;
        const std::size_t at = edited.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return edited.replace(at, from.size(), to);
    };
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"more treasure claimed", changed(" 2 0 0 40 ", " 9 0 0 40 ")},
        {"another proof", changed(" proved ", " cut ")},
        {"a field more", changed("\n", " 1\n")},
        {"a field fewer", changed(" 0 " + hash, " " + hash)},
        {"the hash changed", changed(line.substr(line.size() - 5), "0000\n")},
        {"explored beyond the map", changed(" 40 ", " 1254401 ")},
        {"two spaces", changed(" 40 ", "  40 ")},
        {"a last line cut short", line.substr(0, line.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool bLast = c.line.back() != '\n';
        const std::vector<TRunEntry> back =
            ParseRunsIndex(header + other + c.line + (bLast ? "" : other));
        ASSERT_EQ(back.size(), bLast ? 1u : 2u);
        for (const TRunEntry& e : back)
            EXPECT_EQ(e.name, "b.trelsrec");
    }
    EXPECT_TRUE(ParseRunsIndex("trels-runs-index 2\n" + line).empty());
    EXPECT_TRUE(ParseRunsIndex(line).empty());
    EXPECT_EQ(ParseRunsIndex(good).size(), 1u);
}

TEST(RunRecords, EachSeedAndRoomsOptionHasItsOwnProvedRecords) {
    std::vector<TRunEntry> runs = {
        Proved("1", 1, "A", 2, 100),       // A: first with 2 treasures
        Proved("2", 2, "A", 2, 300),       // A: as much treasure, came later; most explored
        Proved("3", 3, "A", 1, 50, false), // A without rooms: its own seed
        Proved("4", 4, "B", 0, 10),        // B's only proved run
        Proved("5", 5, "B", 9, 900),       // more of all, but its checks failed
        Proved("6", 6, "B", 9, 900),       // and this one is not replayed yet
        Sprint("7", 7, 5, 9000),           // sprints: by treasure,
        Sprint("8", 8, 5, 8000),           // then by the earlier last treasure
        Sprint("9", 9, 4, 100),
    };
    runs[4].proof = TRunProof::CheckFailed;
    runs[5].bKnown = false;
    const std::vector<std::uint8_t> want = {RecordTreasure,
                                            RecordExplored,
                                            RecordTreasure | RecordExplored,
                                            RecordTreasure | RecordExplored,
                                            RecordNone,
                                            RecordNone,
                                            RecordNone,
                                            RecordTreasure,
                                            RecordNone};
    EXPECT_EQ(RunRecords(runs), want);
    // Whatever order they are listed in.
    std::vector<TRunEntry> reversed(runs.rbegin(), runs.rend());
    const std::vector<std::uint8_t> back(want.rbegin(), want.rend());
    EXPECT_EQ(RunRecords(reversed), back);
}

TEST(RunsToPrune, TheOldestBeyondTheLimitGoUnlessTheyHoldARecordOrWaitForTheirReplay) {
    std::vector<TRunEntry> runs = {
        Proved("old record", 1, "A", 5, 500), Proved("old", 2, "A", 1, 10),
        Proved("old waiting", 3, "A", 0, 0),  Proved("old damaged", 4, "A", 9, 999),
        Proved("older", 0, "A", 1, 10),       Proved("new", 10, "A", 0, 0),
        Proved("newer", 11, "A", 0, 0),
    };
    runs[2].bKnown = false;
    runs[3].proof = TRunProof::Damaged;
    const std::vector<std::uint8_t> records = RunRecords(runs);
    ASSERT_EQ(records[0], RecordTreasure | RecordExplored);
    // Oldest first.
    EXPECT_EQ(RunsToPrune(runs, records, 2), (std::vector<std::size_t>{4, 1, 3}));
    EXPECT_EQ(RunsToPrune(runs, records, 4), (std::vector<std::size_t>{4, 1}));
    EXPECT_TRUE(RunsToPrune(runs, records, 7).empty());
    EXPECT_TRUE(RunsToPrune(runs, records, 100).empty());
}

// A chain of files stays whole or goes whole: a file that a run kept goes on
// from is kept, and so on back to the game's first file, whatever their age;
// once the runs that go on from it go, it may go too. Names that point to
// each other, or to no run, keep nothing else and stop nothing.
TEST(RunsToPrune, AFileThatAKeptRunGoesOnFromStays) {
    const auto chain = [](std::vector<std::pair<const char*, const char*>> links) {
        std::vector<TRunEntry> runs;
        std::int64_t started = 0;
        for (const auto& [name, parent] : links) {
            runs.push_back(Proved(name, ++started, "A", 0, 0));
            runs.back().parent = parent;
        }
        runs.push_back(Proved("record", 0, "A", 9, 999)); // holds the records, never goes
        return runs;
    };
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> runs; // oldest first
        std::size_t keep;
        std::vector<std::size_t> gone;
    } cases[] = {
        {"a kept continuation keeps its chain",
         {{"a", ""}, {"b", "a"}, {"c", "b"}, {"d", ""}, {"e", "c"}},
         1,
         {3}},
        {"a chain kept by a run not yet known",
         {{"a", ""}, {"b", "a"}, {"c", ""}, {"d", ""}},
         1,
         {2}},
        {"a chain that goes whole", {{"a", ""}, {"b", "a"}, {"c", ""}, {"d", ""}}, 2, {0, 1}},
        {"a loop and a parent that is not there",
         {{"a", "b"}, {"b", "a"}, {"c", "gone"}, {"d", ""}, {"e", ""}},
         3,
         {0, 1}},
    };
    for (const auto& c : cases) {
        std::vector<TRunEntry> runs = chain(c.runs);
        if (c.what == cases[1].what) runs[1].bKnown = false;
        EXPECT_EQ(RunsToPrune(runs, RunRecords(runs), c.keep), c.gone) << c.what;
    }
}

TEST(DailySeed, IsTheDayOfTodaysGameOnly) {
    const struct {
        const char* seed;
        bool bDaily;
    } cases[] = {{"Daily 2026-03-14", true},  {"Daily 2026-3-14", false},
                 {"daily 2026-03-14", false}, {"Daily 2026-03-14 ", false},
                 {"Daily 2026/03/14", false}, {"Daily", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsDailySeed(c.seed), c.bDaily) << c.seed;
}

} // namespace
} // namespace trels
