#pragma once
// A cleared map with a few glyphs, fakes for the window's view, options and
// magic bar, on a fresh level for every test.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "actors/player.h"
#include "controls/control_letters.h"
#include "controls/key_bindings.h"
#include "world/char_map.h"
#include "world/host.h"
#include "world_fixture.h"

namespace trels::testing {

struct Cell {
    int x;
    int y;
    std::uint32_t code;
};

// Memberwise equality lets a test compare whole vectors of draws at once. GoogleTest finds PrintTo
// by argument lookup, so a mismatch prints as (3,4:65).
struct DrawnChar {
    int vx;
    int vy;
    unsigned c;
    bool operator==(const DrawnChar&) const = default;
    friend void PrintTo(const DrawnChar& d, std::ostream* os) {
        *os << "(" << d.vx << "," << d.vy << ":" << d.c << ")";
    }
};

class RecordingView : public MapView {
  public:
    int xStart = 0;
    int yStart = 0;
    int width = 200;
    int height = 200;
    std::vector<DrawnChar> drawn;
    std::vector<std::pair<bool, bool>> recentred;

    int ViewXStart() const override { return xStart; }
    int ViewYStart() const override { return yStart; }
    int ViewWidth() const override { return width; }
    int ViewHeight() const override { return height; }
    // Appends even when the same cell is drawn again, so a test interested in one step clears the
    // vector first.
    void DrawChar(int vx, int vy, unsigned c) override { drawn.push_back({vx, vy, c}); }
    void RecentreView(bool bInX, bool bInY) override { recentred.emplace_back(bInX, bInY); }
};

class SwitchableOptions : public GameOptions {
  public:
    bool rooms = true;
    bool ghost = false;
    bool MazeRooms() const override { return rooms; }
    bool GhostMode() const override { return ghost; }
};

class RecordingGauge : public MagicGauge {
  public:
    std::vector<int> shown;
    void ShowMagic(int value) override { shown.push_back(value); }
};

// Sets exactly the controls named by letters, as a key script names them: L R
// U D for the directions, A for Align, P for Drop.
inline void HoldKeys(TControlFlags& ControlFlags, std::string_view keys) {
    ControlFlags = {};
    for (const char k : keys) {
        if (const auto control = ScriptControlOfLetter(k))
            ControlFlags[*control] = true;
        else
            ADD_FAILURE() << "unknown key letter " << k;
    }
}

class ActorTest : public test::LevelTest {
  protected:
    RecordingView view;
    SwitchableOptions options;
    RecordingGauge gauge;
    // The controls held, handed to every Move.
    TControlFlags ControlFlags;

    void SetUp() override {
        W.View = &view;
        W.Options = &options;
        W.Gauge = &gauge;
    }

    void Put(const std::vector<Cell>& cells) {
        for (const Cell& c : cells)
            CharMap[c.x][c.y] = c.code;
    }
};

} // namespace trels::testing
