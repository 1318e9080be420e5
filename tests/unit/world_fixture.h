#pragma once
// Shared pieces of the world tests: options that a test sets, seeding as the
// game does, and a hash of a whole level.
#include <cstdint>
#include <string>

#include "random/game_random.h"
#include "text/windows1252.h"
#include "world/char_map.h"
#include "world/host.h"

namespace trels::test {

struct TestOptions : GameOptions {
    bool rooms = true;
    bool ghost = false;
    bool MazeRooms() const override { return rooms; }
    bool GhostMode() const override { return ghost; }
};

// Attaches options for the life of the object and detaches them after.
class ScopedOptions {
  public:
    explicit ScopedOptions(bool rooms, bool ghost = false) {
        options_.rooms = rooms;
        options_.ghost = ghost;
        AttachGameOptions(&options_);
    }
    ~ScopedOptions() { AttachGameOptions(nullptr); }
    ScopedOptions(const ScopedOptions&) = delete;
    ScopedOptions& operator=(const ScopedOptions&) = delete;
    TestOptions& options() { return options_; }

  private:
    TestOptions options_;
};

inline void SeedAsTheGameDoes(const std::string& utf8Seed) {
    SeedGameFromText(Utf8ToAnsi(utf8Seed));
}

// FNV-1a over the map, x outer, with every thing's random look masked to the first.
inline std::uint64_t LevelHash() {
    std::uint64_t h = 1469598103934665603ull;
    for (int x = 0; x < MapSize; ++x) {
        for (int y = 0; y < MapSize; ++y) {
            std::uint32_t c = CharMap[x][y];
            if (IsThingGlyph(c)) c = glyph::ThingFirst;
            for (int b = 0; b < 4; ++b) {
                h ^= (c >> (8 * b)) & 0xFFu;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

} // namespace trels::test
