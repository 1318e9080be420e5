// Golden replays of whole games through the command-line player: a change to
// any of these outputs changes how saved seeds play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSeed = "Case Nightmare Green";

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (const char c : arg) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TrelsPlayTest : public ::testing::Test {
  protected:
    fs::path dir;
    int scripts = 0;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "trels-play-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Script(const std::string& text) {
        const fs::path path = dir / ("script" + std::to_string(++scripts) + ".txt");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A file of text with its first from made to.
    std::string Edited(std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return Script(text).string();
    }

    ToolRun Play(const std::vector<std::string>& args) {
        // A hang is a failure, not a test that never ends.
        std::string command = "timeout 60 ";
        command += TRELS_PLAY_TOOL;
        for (const std::string& a : args) {
            // Appended piece by piece: GCC 12 at -O3 misreads " " + string as
            // an overlapping copy (-Wrestrict).
            command += ' ';
            command += Quote(a);
        }
        command += " 2>" + Quote((dir / "stderr.txt").string());
        ToolRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.out.append(buffer, n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = ReadAll(dir / "stderr.txt");
        return run;
    }
};

// Ticks of "R": a step, the first-step pause, then a step a tick. At (6, 4) a
// one-unit potion in front of the feet is drunk in one blocked tick; the wall at
// column 21 ends the walk, head and feet both blocked, so there is no jink.
const char* const kEastAlongTheTopRow = R"(1 4 3 2 128 0
2 4 3 2 128 0
3 4 3 2 128 0
4 4 3 2 128 0
5 4 3 2 128 0
6 5 3 2 128 0
7 5 3 2 129 0
8 6 3 2 129 0
9 7 3 2 129 0
10 8 3 2 129 0
11 9 3 2 129 0
12 10 3 2 129 0
13 11 3 2 129 0
14 12 3 2 129 0
15 13 3 2 129 0
16 14 3 2 129 0
17 15 3 2 129 0
18 16 3 2 129 0
19 17 3 2 129 0
20 18 3 2 129 0
21 19 3 2 129 0
22 20 3 2 129 0
23 20 3 2 129 0
24 20 3 2 129 0
)";

// The same walk in ghost mode: through the potion without drinking it, and
// through the wall.
const char* const kEastInGhostMode = R"(1 4 3 2 128 0
2 4 3 2 128 0
3 4 3 2 128 0
4 4 3 2 128 0
5 4 3 2 128 0
6 5 3 2 128 0
7 6 3 2 128 0
8 7 3 2 128 0
9 8 3 2 128 0
10 9 3 2 128 0
11 10 3 2 128 0
12 11 3 2 128 0
13 12 3 2 128 0
14 13 3 2 128 0
15 14 3 2 128 0
16 15 3 2 128 0
17 16 3 2 128 0
18 17 3 2 128 0
19 18 3 2 128 0
20 19 3 2 128 0
21 20 3 2 128 0
22 21 3 2 128 0
23 22 3 2 128 0
24 23 3 2 128 0
)";

// Down to row 6, then east: the wall that starts at (7, 7) blocks only the feet,
// so the player jinks up and over to (7, 5); the monster at (9, 6) stops it.
const char* const kDownThenEast = R"(1 3 3 4 128 0
2 3 3 4 128 0
3 3 3 4 128 0
4 3 3 4 128 0
5 3 4 4 128 0
6 3 4 4 128 0
7 3 4 4 128 0
8 3 4 4 128 0
9 3 4 4 128 0
10 3 5 4 128 0
11 3 6 4 128 0
12 3 6 2 128 0
13 3 6 2 128 0
14 3 6 2 128 0
15 3 6 2 128 0
16 4 6 2 128 0
17 5 6 2 128 0
18 6 6 2 128 0
19 7 5 2 128 0
20 8 5 2 128 0
21 8 5 2 128 0
)";

// Without rooms: down, then east into the treasure at (4, 7) in front of the
// feet, which is taken; one step on, then the Drop key puts it down in front.
const char* const kTakeAndDropScript = "# down three steps\n"
                                       "D\nD\nD\nD\nD\nD\nD\nD\nD\nD\nD\n"
                                       "# east into the treasure\r\n"
                                       "R\r\nR\r\nR\nR\nR\nR\n"
                                       "\n"
                                       "P";
const char* const kTakeAndDrop = R"(1 3 3 4 128 0
2 3 3 4 128 0
3 3 3 4 128 0
4 3 3 4 128 0
5 3 4 4 128 0
6 3 4 4 128 0
7 3 4 4 128 0
8 3 4 4 128 0
9 3 4 4 128 0
10 3 5 4 128 0
11 3 6 4 128 0
12 3 6 2 128 0
13 3 6 2 128 0
14 3 6 2 128 0
15 3 6 2 128 0
16 3 6 2 128 1
17 4 6 2 128 1
18 4 6 2 128 1
19 4 6 2 128 0
)";

std::string Repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line + "\n";
    return s;
}

TEST_F(TrelsPlayTest, GoldenReplays) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string script;
        const char* expected;
    } cases[] = {
        {"east along the top row", {}, Repeat("R", 24), kEastAlongTheTopRow},
        {"east in ghost mode", {"--ghost"}, Repeat("R", 24), kEastInGhostMode},
        {"down, then east round a wall end", {}, Repeat("D", 11) + Repeat("R", 10), kDownThenEast},
        {"take and drop without rooms", {"--no-rooms"}, kTakeAndDropScript, kTakeAndDrop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.options;
        args.push_back(kSeed);
        args.push_back(Script(c.script).string());
        const ToolRun run = Play(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(TrelsPlayTest, MapFileHoldsTheFinalLevelRowByRow) {
    const fs::path map = dir / "level.bin";
    const ToolRun run =
        Play({"--no-rooms", "--map", map.string(), kSeed, Script(kTakeAndDropScript).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadAll(map);
    ASSERT_EQ(bytes.size(), 1'254'400u);
    const auto at = [&](int x, int y) { return static_cast<unsigned char>(bytes[y * 1120 + x]); };
    EXPECT_EQ(at(0, 0), 149); // the border's corner, joined east and south
    EXPECT_EQ(at(4, 6), 170); // the player, facing east
    EXPECT_EQ(at(4, 7), 171); // where the treasure was
    EXPECT_EQ(at(5, 6), 180); // the dropped treasure
    EXPECT_EQ(at(3, 3), 0);   // the start, left empty
    EXPECT_FALSE(fs::exists(dir / "level.bin.part"));
}

TEST_F(TrelsPlayTest, BadScriptsAndArguments) {
    const std::string script = Script("R\n\nRX\n").string();
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string errHas;
    } cases[] = {
        {"bad letter", {kSeed, script}, 2, script + ":3: 'X' is not one of L R U D A P\n"},
        {"lower-case letter", {kSeed, Script("# fine\nr\n").string()}, 2, ":2:"},
        {"missing script", {kSeed, (dir / "none.txt").string()}, 2, (dir / "none.txt").string()},
        {"a folder for a script", {kSeed, dir.string()}, 2, dir.string() + ":1:"},
        {"no script", {kSeed}, 2, "usage: trels-play"},
        {"too many operands", {kSeed, script, "more"}, 2, "usage: trels-play"},
        {"unknown option", {"--fast", kSeed, script}, 2, "usage: trels-play"},
        {"map without a file", {kSeed, script, "--map"}, 2, "usage: trels-play"},
        {"every tick and the figures",
         {"--ticks", "--figures", kSeed, script},
         2,
         "usage: trels-play"},
        {"unwritable map",
         {"--map", (dir / "no" / "map.bin").string(), kSeed, Script("R").string()},
         1,
         (dir / "no" / "map.bin").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Play(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_EQ(run.out, "") << "nothing runs before the script is read";
        }
    }

    const ToolRun help = Play({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: trels-play", 0), 0u);

    // After "--" a seed may start with a dash, and is a seed of its own.
    const std::string walk = Script("R\n").string();
    const ToolRun dashed = Play({"--", "-dashed", walk});
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(dashed.out.rfind("1 ", 0), 0u);
    const ToolRun options = Play({"--no-rooms", "--", "--help", walk});
    EXPECT_EQ(options.status, 0) << options.err;
    EXPECT_EQ(options.out.find("usage"), std::string::npos);
}

// What the tools must never do with the files they are given: overwrite the
// script, wait on or grow with an endless script, put a file in the place of
// a pipe or a folder, or lose a link or the file's permissions.
TEST_F(TrelsPlayTest, HostileScriptsAndMapTargets) {
    const fs::path script = Script("R\nR\n");
    const std::string scriptText = ReadAll(script);
    fs::create_hard_link(script, dir / "hard.txt");
    fs::create_symlink(script.filename(), dir / "soft.txt");
    for (const char* name : {"hard.txt", "soft.txt"}) {
        SCOPED_TRACE(name);
        const ToolRun run = Play({"--map", (dir / name).string(), kSeed, script.string()});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("is the script itself"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    {
        const ToolRun run =
            Play({"--map", script.string(), kSeed, (dir / "." / script.filename()).string()});
        EXPECT_EQ(run.status, 2);
    }
    EXPECT_EQ(ReadAll(script), scriptText);

    // Endless input: a zero byte is no control, so it stops at the first one.
    {
        const ToolRun run = Play({kSeed, "/dev/zero"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("/dev/zero:1: byte 0x00"), std::string::npos) << run.err;
    }

    // A pipe or a folder where the map should go is left alone, with a
    // message that names it; a stale folder named like the old temporary file
    // does not stop the write.
    const fs::path pipe = dir / "pipe.bin";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    fs::create_directory(dir / "folder.bin");
    for (const fs::path& target : {pipe, dir / "folder.bin"}) {
        SCOPED_TRACE(target.string());
        const ToolRun run = Play({"--map", target.string(), kSeed, script.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(target.string() + ": it is a"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_directory(dir / "folder.bin"));

    const fs::path real = dir / "real.bin";
    std::ofstream(real) << "old";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real.bin", dir / "link.bin");
    fs::create_directory(dir / "link.bin.part");
    fs::create_directory(dir / "real.bin.part");
    const ToolRun run = Play({"--map", (dir / "link.bin").string(), kSeed, script.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
    EXPECT_EQ(fs::file_size(real), 1'254'400u);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace

// Games recorded by the real game under an X server: walking with a resize,
// and walking with align, a drop and full screen. Each replays with every
// check holding to the state it ended in, printed with the checks; asked
// for every tick, its ticks as a key script replay the same.
TEST_F(TrelsPlayTest, GoldenRecordingsReplayWithEveryCheckAndAsKeyScripts) {
    const struct {
        const char* file;
        const char* last;
        const char* checks;
    } cases[] = {
        {"walk-and-resize.trelsrec", "920 20 1 2 129 0\n", "checks 1 of 1 held\n"},
        {"walk-align-drop-fullscreen.trelsrec", "1186 15 36 6 128 1\n", "checks 2 of 2 held\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string recording = std::string(TRELS_RECORDINGS) + "/" + c.file;
        const ToolRun final = Play({recording});
        EXPECT_EQ(final.status, 0) << final.err;
        EXPECT_EQ(final.out, std::string(c.last) + c.checks);

        const fs::path script = dir / "ticks.txt";
        const ToolRun run = Play({"--ticks", "--script", script.string(), recording});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ASSERT_GE(run.out.size(), std::strlen(c.last));
        EXPECT_EQ(run.out.substr(run.out.size() - std::strlen(c.last)), c.last);

        const ToolRun scripted = Play({kSeed, script.string()});
        EXPECT_EQ(scripted.status, 0) << scripted.err;
        EXPECT_EQ(scripted.out, run.out);

        // The figures of both, but for the proof and what the view saw: a
        // script has a view of its own size.
        auto figures = [](std::string out) {
            for (const char* key : {"proof ", "explored ", "explored-share "}) {
                const std::size_t at = out.find(std::string("\n") + key);
                if (at != std::string::npos) out.erase(at + 1, out.find('\n', at + 1) - at);
            }
            return out;
        };
        const ToolRun recorded = Play({"--figures", recording});
        const ToolRun scriptFigures = Play({"--figures", kSeed, script.string()});
        EXPECT_EQ(scriptFigures.status, 0) << scriptFigures.err;
        EXPECT_NE(recorded.out.find("\nproof proved\n"), std::string::npos) << recorded.out;
        EXPECT_EQ(scriptFigures.out.find("\nproof "), std::string::npos) << scriptFigures.out;
        EXPECT_EQ(figures(scriptFigures.out), figures(recorded.out));
        EXPECT_NE(figures(recorded.out).find("\nticks "), std::string::npos);
    }
}

// A recording that cannot be trusted says why, with a status of its own.
TEST_F(TrelsPlayTest, FailedDamagedAndForeignRecordingsHaveTheirOwnStatus) {
    const std::string golden =
        ReadAll(std::string(TRELS_RECORDINGS) + "/walk-align-drop-fullscreen.trelsrec");
    auto edited = [&](const std::string& from, const std::string& to) {
        return Edited(golden, from, to);
    };
    const std::string beforeEnd = golden.substr(0, golden.rfind("c 1186"));
    const struct {
        const char* name;
        std::string file;
        int status;
        std::string errHas;
        bool bPlays;
    } cases[] = {
        {"a check that drifted", edited("c 1000 15 36", "c 1000 15 37"), 3, "tick 1000", true},
        {"a damaged line", edited("\nk P\n", "\nk P?\n"), 4, "damaged after tick", true},
        {"another version", edited("TRELS-RECORDING 1", "TRELS-RECORDING 7"), 5, "version 7",
         false},
        {"cut by a kill", Script(beforeEnd + "t 1").string(), 0, "without its end record", true},
        {"not a recording", Script("R\nR\n").string(), 2, "not a recording", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Play({c.file});
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
        EXPECT_EQ(run.out.empty(), !c.bPlays);
    }
    const ToolRun self = Play({"--script", TRELS_RECORDINGS "/walk-and-resize.trelsrec",
                               TRELS_RECORDINGS "/./walk-and-resize.trelsrec"});
    EXPECT_EQ(self.status, 2);
    EXPECT_NE(self.err.find("is the recording itself"), std::string::npos);
}

// Files of a few hundred bytes that claim billions of ticks, one of 64 MiB of
// held keys, and one that claims a view of the whole map: each is damaged at
// its line, told at once, with a few lines of output and a key script of the
// ticks it really holds.
TEST_F(TrelsPlayTest, HostileRecordingsAreDamagedAtTheirLineAtOnce) {
    const std::string golden = ReadAll(std::string(TRELS_RECORDINGS) + "/walk-and-resize.trelsrec");
    const std::string start = golden.substr(0, golden.find("begin\n") + 6);
    const auto times = [](const std::string& line, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += line;
        return out;
    };
    const struct {
        const char* name;
        std::string records;
        const char* line;
    } cases[] = {
        {"a run of 2^32 ticks", "t 4294967296\n", ":11:"},
        {"sixteen of them", times("t 4294967296\n", 16), ":11:"},
        {"64 MiB of held keys", times("k L\nk R\n", ((64u << 20) - start.size()) / 8), ":12:"},
        {"a view of the whole map", "t 5\nv 1120 1120\nt 5\n", ":12:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Script(start + c.records).string();
        const fs::path script = dir / "ticks.txt";
        const ToolRun run = Play({"--script", script.string(), file});
        EXPECT_EQ(run.status, 4);
        EXPECT_NE(run.err.find(file + c.line + " damaged after tick"), std::string::npos)
            << run.err;
        EXPECT_LT(run.out.size(), 100u) << run.out.substr(0, 200);
        EXPECT_NE(run.out.find("\nchecks 0 of 0 held\n"), std::string::npos) << run.out;
        EXPECT_LT(fs::file_size(script), 200u);
    }
}

// The figures stand only on a recording that replays whole, with every check
// holding to its last tick: one changed tick or check, a check taken away or
// an end cut off gives figures that say they are not proved, and the status
// says why. However long the game, the figures are a few lines.
TEST_F(TrelsPlayTest, FiguresAreProvedOnlyByAWholeRecordingThatHoldsEveryCheck) {
    const std::string golden =
        ReadAll(std::string(TRELS_RECORDINGS) + "/walk-align-drop-fullscreen.trelsrec");
    auto edited = [&](const std::string& from, const std::string& to) {
        return Edited(golden, from, to);
    };
    const std::string lastCheck = "c 1186 15 36 6 128 1 6959c3e701d5b75f ab2d8ee89fe969df\n";
    const struct {
        const char* name;
        std::string file;
        int status;
        const char* proof;
    } cases[] = {
        {"as the game wrote it", Script(golden).string(), 0, "proof proved\n"},
        {"a walk north made south", edited("\nk U\n", "\nk D\n"), 3, "proof check-failed 1000\n"},
        {"a tick more in a run", edited("\nt 99\n", "\nt 100\n"), 4, "proof damaged\n"},
        {"a check changed", edited("c 1000 15 36", "c 1000 15 37"), 3, "proof check-failed 1000\n"},
        {"the last check changed", edited("c 1186 15 36 6 128", "c 1186 15 36 6 129"), 3,
         "proof check-failed 1186\n"},
        {"the last check taken away", edited(lastCheck, ""), 6, "proof no-last-check\n"},
        {"the end cut off", edited("end 1186\n", ""), 6, "proof cut\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Play({"--figures", c.file});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out.rfind("trels-figures 1\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find(c.proof), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 15) << run.out;
        EXPECT_EQ(run.err.empty(), c.status == 0) << run.err;
    }
}
