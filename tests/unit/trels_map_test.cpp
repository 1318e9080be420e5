/*
 * Runs the map tool as a separate process and checks its standard output, its exit codes and the
 * files it leaves. RunTool goes through a shell and gathers output and status; the level test then
 * builds the same seed in the fixture's world and compares cell by cell. The interruption test
 * starts the tool with fork and execl instead, because it needs the tool's own process id to
 * signal it.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/level.h"
#include "world_fixture.h"

namespace trels {
namespace {

class TrelsMap : public test::LevelTest {};

struct ToolRun {
    int status;
    std::string out;
};

// The shell parses args as they stand, so callers do the quoting. A status of -1 means the pipe
// did not open or the command did not exit normally.
ToolRun RunTool(const std::string& args) {
    const std::string command = std::string(TRELS_MAP_TOOL) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, {}};
    std::string out;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        out.append(buffer, n);
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST_F(TrelsMap, WritesTheLevelRowByRow) {
    struct {
        const char* args;
        const char* seed;
        bool rooms;
    } cases[] = {{"'Case Nightmare Green'", "Case Nightmare Green", true},
                 {"--no-rooms 'caf\xC3\xA9'", "caf\xC3\xA9", false},
                 {"''", "", true},
                 // after "--" a seed may look like an option
                 {"--no-rooms -- --no-rooms", "--no-rooms", false},
                 {"-- -x", "-x", true}};
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        ASSERT_EQ(run.status, 0) << c.args;
        // One byte per cell, 1120 x 1120. The assertion also guards the indexing below.
        ASSERT_EQ(run.out.size(), 1254400u) << c.args;
        // Options and seed go in before BuildLevel. W is shared by the cases, so each build runs
        // over the level the last one left.
        test::ScopedOptions options(W, c.rooms);
        test::SeedAsTheGameDoes(W, c.seed);
        BuildLevel(W);
        int mismatches = 0;
        for (int y = 0; y < MapSize; ++y)
            for (int x = 0; x < MapSize; ++x) {
                // Output is row by row but CharMap is [x][y]: cell (4, 6) is byte 6 * 1120 + 4 =
                // 6724. Without the cast, a glyph such as 149 could read as negative and never
                // match.
                const auto byte = static_cast<unsigned char>(run.out[y * MapSize + x]);
                const std::uint32_t c = CharMap[x][y];
                // Things' looks differ between runs; everything else is the seed's.
                if (IsThingGlyph(c) ? !IsThingGlyph(byte) : byte != c) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.args;
    }
}

TEST_F(TrelsMap, WritesAPictureAndRejectsBadArguments) {
    const auto dir = std::filesystem::temp_directory_path() / "trels-map-test";
    std::filesystem::create_directories(dir);
    const auto png = dir / "level.png";
    ASSERT_EQ(RunTool("--png '" + png.string() + "' Region").status, 0);
    std::ifstream in(png, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(RunTool("--png '" + (dir / "missing" / "x.png").string() + "' Region").status, 1);
    // A pipe in the picture's place is refused and stays a pipe.
    const auto pipe = dir / "pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // Opening a pipe for writing blocks until a reader comes, so the tool has to refuse before it
    // opens, or this call would hang.
    EXPECT_EQ(RunTool("--png '" + pipe.string() + "' Region").status, 1);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    std::filesystem::remove_all(dir);

    EXPECT_EQ(RunTool("").status, 2);
    EXPECT_EQ(RunTool("--").status, 2);
    EXPECT_EQ(RunTool("-- one two").status, 2);
    EXPECT_EQ(RunTool("--bogus seed").status, 2);
    EXPECT_EQ(RunTool("one two").status, 2);
    EXPECT_EQ(RunTool("--png").status, 2);
    const ToolRun help = RunTool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: trels-map"), std::string::npos);
}

// Ctrl-C or a kill while the picture is written leaves no temporary file
// beside it. The signal is sent as soon as the temporary file shows.
TEST_F(TrelsMap, InterruptedPictureLeavesNothingBehind) {
    namespace fs = std::filesystem;
    const auto dir = fs::temp_directory_path() / "trels-map-interrupt-test";
    // A leftover part file would trigger the signal too early.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string png = (dir / "level.png").string();
    int caught = 0;
    for (int attempt = 0; attempt < 20 && caught < 3; ++attempt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(TRELS_MAP_TOOL, TRELS_MAP_TOOL, "--png", png.c_str(), "Region", nullptr);
            // Reached only if execl fails; _exit skips the exit handlers and buffers copied from
            // the test process.
            _exit(127);
        }
        bool bSent = false;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            for (const auto& entry : fs::directory_iterator(dir))
                if (!bSent && entry.path().filename().string().rfind("level.png.part-", 0) == 0) {
                    kill(child, attempt % 2 ? SIGTERM : SIGINT);
                    bSent = true;
                }
        }
        // Only death by the signal counts, not an ordinary exit after it.
        if (!bSent || !WIFSIGNALED(status)) continue; // it finished first
        ++caught;
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos)
                << entry.path();
    }
    fs::remove_all(dir);
    if (caught == 0) GTEST_SKIP() << "the picture was always written before the signal came";
}

} // namespace
} // namespace trels
