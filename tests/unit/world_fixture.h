#pragma once
// Shared pieces of the world tests: a fresh level for every test under the
// names the game uses, options that a test sets, seeding as the game does,
// and a hash of a whole level.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/level_state.h"
#include "random/game_random.h"
#include "text/windows1252.h"
#include "world/char_map.h"
#include "world/host.h"
#include "world/world_state.h"

namespace trels::test {

struct TestOptions : GameOptions {
    bool rooms = true;
    bool ghost = false;
    bool MazeRooms() const override { return rooms; }
    bool GhostMode() const override { return ghost; }
};

// Attaches options to a world for the life of the object and detaches them after.
// The options live on the heap: g++ 14 takes the address of a local's member,
// kept in the world until the destructor takes it back, for a dangling pointer.
class ScopedOptions {
  public:
    ScopedOptions(TWorldState& w, bool rooms, bool ghost = false)
        : world_(w), options_(std::make_unique<TestOptions>()) {
        options_->rooms = rooms;
        options_->ghost = ghost;
        world_.Options = options_.get();
    }
    ~ScopedOptions() { world_.Options = nullptr; }
    ScopedOptions(const ScopedOptions&) = delete;
    ScopedOptions& operator=(const ScopedOptions&) = delete;
    TestOptions& options() { return *options_; }

  private:
    TWorldState& world_;
    std::unique_ptr<TestOptions> options_;
};

inline void SeedAsTheGameDoes(TWorldState& w, const std::string& utf8Seed) {
    SeedGameFromText(w.GameRandom, Utf8ToAnsi(utf8Seed));
}

// FNV-1a over the map, x outer, with every thing's random look masked to the first.
inline std::uint64_t LevelHash(const TCharMap& CharMap) {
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

// A level of its own for every test, its parts under the game's names.
class LevelTest : public ::testing::Test {
  protected:
    TLevelState W;
    TCharMap& CharMap = W.CharMap;
    TMazeCells& MazeCells = W.MazeCells;
    TGameRandom& GameRandom = W.GameRandom;
    std::unique_ptr<TPlayer>& Player = W.Player;
    std::array<TThing*, MaxThings>& Things = W.Things;
    int& ThingCount = W.ThingCount;
    bool& PrevAlign = W.PrevAlign;
};

} // namespace trels::test
