// A run's figures: counted as the player takes and drops, the same from a
// recording replayed and from trels-play, and what was put down and taken
// again counted once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "actors/player.h"
#include "controls/control_letters.h"
#include "game/level.h"
#include "game/session.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/replay.h"
#include "record/run_proof.h"
#include "session_fixture.h"

namespace trels {
namespace {

namespace fs = std::filesystem;

TControlFlags Held(std::string_view letters) {
    TControlFlags held;
    for (const char c : letters) {
        const auto control = ScriptControlOfLetter(c);
        EXPECT_TRUE(control) << "no control " << c;
        if (control) held[*control] = true;
    }
    return held;
}

// "30R 60D 10-": thirty ticks of Right, sixty of Down, ten of nothing.
std::vector<TControlFlags> Script(std::string_view text) {
    std::vector<TControlFlags> out;
    std::istringstream in{std::string(text)};
    std::string run;
    while (in >> run) {
        const std::size_t letters = run.find_first_not_of("0123456789");
        const int n = std::stoi(run.substr(0, letters));
        const std::string what = run.substr(letters);
        out.insert(out.end(), n, Held(what == "-" ? "" : what));
    }
    return out;
}

// What a look at the map alone says was taken from the level: every
// position that held a treasure (a potion) as built and has since been seen
// without it. The player's reach after each tick is all that can change.
struct TMapWatch {
    const TCharMap& built;
    std::set<std::pair<int, int>> treasures, potions;
    std::uint64_t lastTreasureTick = 0; // the tick after which a treasure was last missed

    void After(const TLevelState& L, std::uint64_t tick) {
        const std::size_t before = treasures.size();
        const int px = L.Player->FposX;
        const int py = L.Player->FposY;
        for (int x = std::max(px - 2, 0); x <= std::min(px + 2, MapSize - 1); ++x)
            for (int y = std::max(py - 2, 0); y <= std::min(py + 3, MapSize - 1); ++y) {
                const std::uint32_t was = built[x][y];
                const std::uint32_t now = L.CharMap[x][y];
                if (IsTreasureGlyph(was) && !IsTreasureGlyph(now)) treasures.insert({x, y});
                if (IsMagicGlyph(was) && !IsMagicGlyph(now)) potions.insert({x, y});
            }
        if (treasures.size() != before) lastTreasureTick = tick;
    }
};

template <typename... A> std::string Text(const char* format, A... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

std::string Hex(std::string_view bytes) {
    std::string out;
    for (const char c : bytes)
        out += Text("%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return out;
}

// trels-play --figures FILE: its exit status and its "key value" lines.
std::pair<int, std::map<std::string, std::string>> PlayFigures(const std::string& file) {
    const std::string command =
        std::string("timeout 60 ") + TRELS_PLAY_TOOL + " --figures '" + file + "' 2>/dev/null";
    std::map<std::string, std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, lines};
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const std::size_t space = text.find(' ');
        EXPECT_TRUE(lines.emplace(text.substr(0, space), text.substr(space + 1)).second) << text;
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lines};
}

class RunFiguresTest : public test::SessionFixture {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("trels-figures-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// Key scripts on known seeds: the figures of straight play, which a look at
// the map alone confirms; the same from the recording the recorder made,
// replayed with every check; and the same from trels-play.
TEST_F(RunFiguresTest, KeyScriptsGiveTheirFiguresInPlayInReplayAndFromTrelsPlay) {
    const struct {
        const char* name;
        const char* seed;
        bool rooms;
        const char* script; // or, when null, a Walk of 3000 ticks from walkSeed
        std::uint32_t walkSeed;
        std::uint32_t treasures, potions;
        std::int32_t bag;
        std::uint32_t explored;
        std::uint64_t lastTreasureTick;
    } cases[] = {
        {"nothing held", "Case Nightmare Green", true, "50-", 0, 0, 0, 0, 2000, 0},
        {"a one-unit potion drunk on the top row", "Case Nightmare Green", true, "30R", 0, 0, 1, 0,
         2000, 0},
        {"down and east to a treasure", "Case Nightmare Green", true, "100D 100R 100D 100R", 0, 1,
         0, 1, 3400, 110},
        {"a walk that drops what it took", "Case Nightmare Green", true, nullptr, 30, 5, 2, 1, 7461,
         2955},
        {"a walk that takes five potions", "Case Nightmare Green", true, nullptr, 35, 3, 5, 0,
         10732, 2434},
        {"a walk without rooms", "Region", false, nullptr, 7, 3, 2, 2, 5558, 2379},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TControlFlags> ticks =
            c.script ? Script(c.script) : test::Walk(3000, c.walkSeed);
        FreshSession();
        TGameSession built;
        built.Start(c.seed, c.rooms, 5);
        TMapWatch watch{built.Level().CharMap, {}, {}};

        S().ResizeView(50, 40);
        const std::string path = (dir_ / "run.trelsrec").string();
        fs::remove(path);
        std::string error;
        {
            TGameRecorder recorder(S());
            ASSERT_TRUE(
                recorder.StartGame(c.seed, c.seed, c.rooms, 5, controls.ControlFlags, path, error))
                << error;
            for (const TControlFlags& held : ticks) {
                recorder.Tick(held);
                watch.After(L(), S().TickCount());
            }
        }
        const TRunFigures live = S().Figures();
        EXPECT_EQ(live.seedBytes, c.seed);
        EXPECT_EQ(live.bRooms, c.rooms);
        EXPECT_EQ(live.ticks, ticks.size());
        EXPECT_EQ(live.treasures, c.treasures);
        EXPECT_EQ(live.potions, c.potions);
        EXPECT_EQ(live.bagItems, c.bag);
        EXPECT_EQ(live.explored, c.explored);
        EXPECT_EQ(live.treasures, watch.treasures.size()) << "what the map lost";
        EXPECT_EQ(live.potions, watch.potions.size()) << "what the map lost";
        EXPECT_EQ(live.lastTreasureTick, c.lastTreasureTick);
        EXPECT_EQ(live.lastTreasureTick, watch.lastTreasureTick) << "when the map lost it";
        EXPECT_FALSE(live.bSprint);

        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const TRecordingParse parse = ParseRecording(text.str());
        ASSERT_EQ(parse.status, TRecordingRead::Whole);
        FreshSession();
        const TRecordingFigures replayed = ReplayFigures(S(), parse);
        EXPECT_EQ(replayed.proof, TRunProof::Proved);
        EXPECT_EQ(replayed.seedUtf8, c.seed);
        EXPECT_EQ(replayed.figures, live);

        const auto [status, lines] = PlayFigures(path);
        EXPECT_EQ(status, 0);
        const std::uint64_t share = c.explored * 10000ull / 1254400;
        const std::map<std::string, std::string> expected = {
            {"trels-figures", "1"},
            {"proof", "proved"},
            {"seed", c.seed},
            {"bytes", Hex(c.seed)},
            {"rooms", c.rooms ? "1" : "0"},
            {"ticks", std::to_string(ticks.size())},
            {"seconds", Text("%zu.%02zu", ticks.size() / 100, ticks.size() % 100)},
            {"treasures", std::to_string(c.treasures)},
            {"potions", std::to_string(c.potions)},
            {"bag", std::to_string(c.bag)},
            {"explored", std::to_string(c.explored)},
            {"map", "1254400"},
            {"explored-share", Text("0.%04llu", static_cast<unsigned long long>(share))},
            {"sprint", "0"},
            {"last-treasure-tick", std::to_string(c.lastTreasureTick)},
        };
        EXPECT_EQ(lines, expected);
    }
}

// A game recorded today is checked by the map's sum and proved by it, in the
// replay and in trels-play; a sum changed in one check fails that check. A
// game continued from an older file keeps the checks it copies, which hash
// the map as that file did, and goes on with sums: the file is proved whole.
TEST_F(RunFiguresTest, ChecksOfTheMapsSumProveARunAndAChangedOneFailsAtItsTick) {
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const auto write = [this](const char* name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const auto proof = [this](const std::string& text) {
        FreshSession();
        return ReplayFigures(S(), ParseRecording(text));
    };
    const std::string path = (dir_ / "today.trelsrec").string();
    std::string error;
    {
        TGameRecorder recorder(S());
        ASSERT_TRUE(
            recorder.StartGame("Region", "Region", true, 5, controls.ControlFlags, path, error))
            << error;
        for (const TControlFlags& held : test::Walk(3500, 4))
            recorder.Tick(held);
    }
    const std::string text = read(path);
    EXPECT_EQ(text.find("\nc "), std::string::npos);
    const std::size_t check = text.find("\ns 2000 ");
    ASSERT_NE(check, std::string::npos) << text;
    EXPECT_TRUE(proof(text).Proved());
    EXPECT_EQ(PlayFigures(path).second.at("proof"), "proved");

    // The map's sum of the check at tick 2000, its last digit changed.
    std::string changed = text;
    char& digit = changed[changed.find('\n', check + 1) - 1];
    digit = digit == '0' ? '1' : '0';
    const TRecordingFigures failed = proof(changed);
    EXPECT_EQ(failed.proof, TRunProof::CheckFailed);
    EXPECT_EQ(failed.failedTick, 2000u);
    const auto [status, lines] = PlayFigures(write("changed.trelsrec", changed));
    EXPECT_EQ(status, 3);
    EXPECT_EQ(lines.at("proof"), "check-failed 2000");

    // Continued at tick 1100 from a recording of the first format.
    const TRecording golden =
        ParseRecording(read(TRELS_RECORDINGS "/walk-align-drop-fullscreen.trelsrec")).recording;
    ASSERT_EQ(golden.version, 1);
    FreshSession();
    TReplay replay(S(), golden);
    replay.Begin();
    replay.SeekTo(1100);
    const std::string continued = (dir_ / "continued.trelsrec").string();
    {
        TGameRecorder recorder(S());
        ASSERT_TRUE(recorder.Continue(RecordingUpTo(golden, 1100), continued, error)) << error;
        for (const TControlFlags& held : test::Walk(2000, 8))
            recorder.Tick(held);
    }
    const std::string both = read(continued);
    EXPECT_NE(both.find("\nc 1000 "), std::string::npos) << both;
    EXPECT_NE(both.find("\ns 1100 "), std::string::npos) << both;
    EXPECT_NE(both.find("\ns 3100 "), std::string::npos) << both;
    EXPECT_TRUE(proof(both).Proved());
    EXPECT_EQ(PlayFigures(continued).second.at("proof"), "proved");
}

// A sprint recorded as the window records it, walking on past its end: its
// figures stop at tick 18000, replayed and from trels-play alike, with the
// tick of its last treasure. A file that claims a longer sprint, or whose
// end was moved past it, proves nothing; without its mark it is an ordinary
// game of the same ticks.
TEST_F(RunFiguresTest, ASprintIsProvedToEndAtItsTickAndAFileThatClaimsMoreIsNot) {
    const char* const seed = "Case Nightmare Green";
    S().ResizeView(50, 40);
    const std::string path = (dir_ / "sprint.trelsrec").string();
    std::string error;
    {
        TGameRecorder recorder(S());
        ASSERT_TRUE(
            recorder.StartGame(seed, seed, true, 5, controls.ControlFlags, path, error, true))
            << error;
        for (const TControlFlags& held : test::Walk(int(SprintTicks) + 300, 30))
            recorder.Tick(held);
    }
    const TRunFigures live = S().Figures();
    EXPECT_TRUE(live.bSprint);
    EXPECT_EQ(live.ticks, SprintTicks);
    EXPECT_GT(live.treasures, 0u);
    EXPECT_GT(live.lastTreasureTick, 0u);
    EXPECT_LE(live.lastTreasureTick, SprintTicks);

    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    const auto edited = [&](const char* name, const std::string& from, const std::string& to) {
        std::string out = text;
        const std::size_t at = out.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) out.replace(at, from.size(), to);
        const fs::path file = dir_ / (std::string(name) + ".trelsrec");
        std::ofstream(file, std::ios::binary) << out;
        return std::pair{out, file.string()};
    };
    // The last check and the end, as the recorder wrote them.
    const std::string lastCheck = text.substr(text.rfind("\ns 18000 ") + 1);
    const std::string checkFields = lastCheck.substr(8, lastCheck.find('\n') - 8);
    const struct {
        const char* name;
        std::pair<std::string, std::string> file; // the text and its path
        TRunProof proof;
        int status;
        bool bSprint;
    } cases[] = {
        {"as recorded", edited("as-recorded", "", ""), TRunProof::Proved, 0, true},
        {"its mark taken out", edited("unmarked", "\nsprint 18000\n", "\n"), TRunProof::Proved, 0,
         false},
        {"a longer sprint claimed", edited("longer", "\nsprint 18000\n", "\nsprint 18100\n"),
         TRunProof::Damaged, 4, false},
        {"its end moved on", edited("end-moved", "\nend 18000\n", "\nt 100\nend 18100\n"),
         TRunProof::Damaged, 4, true},
        {"its last check and end moved on",
         edited("check-moved", lastCheck, "t 100\ns 18100 " + checkFields + "\nend 18100\n"),
         TRunProof::Damaged, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRecordingParse parse = ParseRecording(c.file.first);
        FreshSession();
        const TRecordingFigures replayed = ReplayFigures(S(), parse);
        EXPECT_EQ(replayed.proof, c.proof);
        EXPECT_EQ(replayed.figures.bSprint, c.bSprint);
        EXPECT_LE(replayed.figures.ticks, SprintTicks);
        if (c.proof == TRunProof::Proved) {
            TRunFigures expected = live;
            expected.bSprint = c.bSprint;
            EXPECT_EQ(replayed.figures, expected);
        }

        const auto [status, lines] = PlayFigures(c.file.second);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(lines.at("proof"), c.proof == TRunProof::Proved ? "proved" : "damaged");
        EXPECT_EQ(lines.at("sprint"), c.bSprint ? "1" : "0");
        EXPECT_EQ(lines.at("ticks"), std::to_string(replayed.figures.ticks));
        EXPECT_EQ(lines.at("last-treasure-tick"),
                  std::to_string(replayed.figures.lastTreasureTick));
        if (c.proof == TRunProof::Proved) {
            EXPECT_EQ(lines.at("ticks"), "18000");
            EXPECT_EQ(lines.at("treasures"), std::to_string(live.treasures));
            EXPECT_EQ(lines.at("last-treasure-tick"), std::to_string(live.lastTreasureTick));
        }
    }
}

// Taking, putting down in front and taking again, standing in one place: a
// treasure counts as it leaves the level and never again; a potion counts
// as it leaves the map, not while units are drunk from it.
TEST_F(RunFiguresTest, WhatIsPutDownAndTakenAgainCountsOnce) {
    S().Start("Case Nightmare Green", true, 5);
    const int fx = PlayerStartX + 1; // in front of the head, facing east
    const int fy = PlayerStartY;
    ASSERT_EQ(L().CharMap[fx][fy], glyph::Floor);
    SetMapChar(L(), fx, fy, glyph::TreasureFirst + 2);
    const struct {
        const char* held;
        int setMagic;    // before the tick, when not negative
        int potionUnits; // a potion of this many units put in front first, when positive
        std::uint32_t treasures, potions;
        std::int32_t bag;
        std::uint32_t front; // the code in front after the tick
    } ticks[] = {
        {"R", -1, 0, 1, 0, 1, glyph::Floor},              // taken
        {"P", -1, 0, 1, 0, 0, glyph::TreasureFirst + 2},  // put down in front
        {"", -1, 0, 1, 0, 0, glyph::TreasureFirst + 2},   // Drop let go
        {"RP", -1, 0, 1, 0, 0, glyph::TreasureFirst + 2}, // taken and put back in one tick
        {"RP", -1, 0, 1, 0, 1, glyph::Floor},             // taken again: no new treasure
        {"", -1, 0, 1, 0, 1, glyph::Floor},
        {"R", 254, 3, 1, 0, 1, glyph::MagicFirst + 1}, // one unit drunk: still there
        {"R", -1, 0, 1, 1, 2, glyph::Floor},           // full: the rest kept whole
        {"P", -1, 0, 1, 1, 1, glyph::MagicFirst + 1},  // put down
        {"", 200, 0, 1, 1, 1, glyph::MagicFirst + 1},
        {"R", -1, 0, 1, 1, 1, glyph::MagicFirst}, // drunk from
        {"R", -1, 0, 1, 1, 1, glyph::Floor},      // drunk up: it was counted
        {"R", -1, 1, 1, 2, 1, glyph::Floor},      // a potion of the level drunk up
    };
    int i = 0;
    for (const auto& t : ticks) {
        SCOPED_TRACE(::testing::Message() << "tick " << ++i << " " << t.held);
        if (t.setMagic >= 0) L().Player->SetMagic(L(), t.setMagic);
        if (t.potionUnits > 0)
            SetMapChar(L(), fx, fy, glyph::MagicFirst + static_cast<unsigned>(t.potionUnits) - 1);
        S().Tick(Held(t.held));
        ASSERT_EQ(L().Player->FposX, PlayerStartX) << "the player stands still";
        const TRunFigures f = S().Figures();
        EXPECT_EQ(f.treasures, t.treasures);
        EXPECT_EQ(f.potions, t.potions);
        EXPECT_EQ(f.bagItems, t.bag);
        EXPECT_EQ(L().CharMap[fx][fy], t.front);
    }
    // A new game counts from nothing.
    S().Start("Case Nightmare Green", true, 5);
    EXPECT_EQ(S().Figures().treasures, 0u);
    EXPECT_EQ(S().Figures().potions, 0u);
    EXPECT_TRUE(S().Tally().dropped.empty());
}

} // namespace
} // namespace trels
