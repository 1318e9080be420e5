/*
 * Builds the level of a seed, writes the bytes of a map and checks that standard output got
 * through. The file writer hands the row writer to ReplaceFile as a callback, so both produce the
 * same bytes. Failures come back as false, and the functions given a tool name also explain them
 * on standard error.
 */
#include "tool_support.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/replace_file.h"
#include "game/session.h"
#include "random/general_random.h"
#include "text/windows1252.h"
#include "world/char_map.h"

namespace trels::tools {

void BuildSeedLevel(TGameSession& session, const char* utf8Seed, const ToolOptions& options) {
    session.SetGhostMode(options.ghost);
    TGeneralRandom clock;
    session.Start(Utf8ToAnsi(utf8Seed), options.rooms, clock.Next32());
}

bool WriteMapRows(const TCharMap& map, FILE* out) {
    // The map is indexed by x first, so a row is not contiguous there and is gathered here before
    // it is written.
    std::vector<unsigned char> row(MapSize);
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x)
            row[x] = static_cast<unsigned char>(map[x][y]);
        if (std::fwrite(row.data(), 1, row.size(), out) != row.size()) return false;
    }
    return true;
}

bool WriteMapFile(const TCharMap& map, const char* tool, const char* path) {
    TReplaceError error;
    const auto write = [&map](FILE* out) { return WriteMapRows(map, out); };
    if (ReplaceFile(path, write, error, true)) return true;
    std::fprintf(stderr, "%s: %s\n", tool, error.message.c_str());
    return false;
}

bool StandardOutputWritten(const char* tool, bool bWritten) {
    // A write that failed on the way leaves its mark on the stream, however
    // the last flush goes.
    if (bWritten && !std::ferror(stdout)) {
        // Cleared so that a leftover value from an earlier call is not reported as the cause of a
        // failed flush.
        errno = 0;
        if (std::fflush(stdout) == 0) return true;
    }
    const int cause = errno;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", tool,
                 cause ? std::strerror(cause) : "the data could not be written");
    return false;
}

bool PrintedHelpOrVersion(const std::string& arg, const char* tool, const char* help) {
    if (arg == "--help") {
        std::fputs(help, stdout);
    } else if (arg == "--version") {
        std::printf("%s %s\n", tool, TRELS_VERSION);
    } else {
        return false;
    }
    return true;
}

} // namespace trels::tools
