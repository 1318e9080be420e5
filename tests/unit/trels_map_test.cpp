#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "game/level.h"
#include "world_fixture.h"

namespace trels {
namespace {

struct ToolRun {
    int status;
    std::string out;
};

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

TEST(TrelsMap, WritesTheLevelRowByRow) {
    struct {
        const char* args;
        const char* seed;
        bool rooms;
    } cases[] = {{"'Case Nightmare Green'", "Case Nightmare Green", true},
                 {"--no-rooms 'caf\xC3\xA9'", "caf\xC3\xA9", false},
                 {"''", "", true}};
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args);
        ASSERT_EQ(run.status, 0) << c.args;
        ASSERT_EQ(run.out.size(), 1254400u) << c.args;
        test::ScopedOptions options(c.rooms);
        test::SeedAsTheGameDoes(c.seed);
        BuildLevel();
        int mismatches = 0;
        for (int y = 0; y < MapSize; ++y)
            for (int x = 0; x < MapSize; ++x) {
                const auto byte = static_cast<unsigned char>(run.out[y * MapSize + x]);
                const std::uint32_t c = CharMap[x][y];
                // Things' looks differ between runs; everything else is the seed's.
                if (IsThingGlyph(c) ? !IsThingGlyph(byte) : byte != c) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.args;
    }
}

TEST(TrelsMap, WritesAPictureAndRejectsBadArguments) {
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
    EXPECT_EQ(RunTool("--png '" + pipe.string() + "' Region").status, 1);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    std::filesystem::remove_all(dir);

    EXPECT_EQ(RunTool("").status, 2);
    EXPECT_EQ(RunTool("--bogus seed").status, 2);
    EXPECT_EQ(RunTool("one two").status, 2);
    EXPECT_EQ(RunTool("--png").status, 2);
    const ToolRun help = RunTool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: trels-map"), std::string::npos);
}

} // namespace
} // namespace trels
