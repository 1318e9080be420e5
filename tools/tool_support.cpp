#include "tool_support.h"

#include <vector>

#include "random/game_random.h"
#include "text/windows1252.h"
#include "world/char_map.h"
#include "world/level.h"

namespace trels::tools {

void BuildSeedLevel(const char* utf8Seed) {
    BuildCrc32Table();
    SeedGameFromText(Utf8ToAnsi(utf8Seed));
    BuildLevel();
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

bool ReplaceFile(const std::string& target, const std::function<bool(FILE*)>& write) {
    const std::string path = target + ".part";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = write(file);
    ok = (std::fclose(file) == 0) && ok;
    if (ok) ok = std::rename(path.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(path.c_str());
    return ok;
}

} // namespace trels::tools
