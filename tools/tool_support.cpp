#include "tool_support.h"

#include <vector>

#include "game/session.h"
#include "random/general_random.h"
#include "text/windows1252.h"
#include "world/char_map.h"

namespace trels::tools {

void BuildSeedLevel(const char* utf8Seed, const ToolOptions& options) {
    GameSession.SetGhostMode(options.ghost);
    GameSession.Start(Utf8ToAnsi(utf8Seed), options.rooms, GeneralRandom32());
}

bool WriteMapRows(FILE* out) {
    std::vector<unsigned char> row(MapSize);
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x)
            row[x] = static_cast<unsigned char>(CharMap[x][y]);
        if (std::fwrite(row.data(), 1, row.size(), out) != row.size()) return false;
    }
    return true;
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
