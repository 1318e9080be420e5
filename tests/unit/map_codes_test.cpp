// Every glyph code that the game stores in the map fits in one byte: over many
// seeds, with and without rooms, through the level build and a long walk of
// every control, in ghost mode and out. A map of one byte a position rests on
// this.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "actors/player.h"
#include "controls/key_bindings.h"
#include "game/level.h"
#include "world/char_map.h"
#include "world/host.h"
#include "world_fixture.h"

namespace trels {
namespace {

class MapCodes : public test::LevelTest {};

// A view over the whole map: SetMapChar shows it every code it is asked to
// store, before the map narrows it to a position's width.
class WholeMapView : public MapView {
  public:
    unsigned highest = 0;
    int ViewXStart() const override { return 0; }
    int ViewYStart() const override { return 0; }
    int ViewWidth() const override { return MapSize; }
    int ViewHeight() const override { return MapSize; }
    void DrawChar(int, int, unsigned c) override { highest = std::max(highest, c); }
    void RecentreView(bool, bool) override {}
};

unsigned HighestInMap(const TCharMap& CharMap) {
    unsigned highest = 0;
    for (int x = 0; x < MapSize; ++x)
        for (int y = 0; y < MapSize; ++y)
            highest = std::max<unsigned>(highest, CharMap[x][y]);
    return highest;
}

TEST_F(MapCodes, EveryStoredCodeFitsInAByte) {
    WholeMapView view;
    TControlFlags ControlFlags;
    W.View = (&view);
    constexpr TControl Held[] = {TControl::Left, TControl::Right, TControl::Up,    TControl::Down,
                                 TControl::Drop, TControl::Align, TControl::Light, TControl::Fire};
    std::uint32_t pick = 12345;
    for (int s = 0; s < 16; ++s) {
        const bool rooms = s % 2 == 0;
        test::ScopedOptions options(W, rooms, s % 4 == 1);
        test::SeedAsTheGameDoes(W, "seed " + std::to_string(s));
        BuildLevel(W);
        // Most of the level is stored straight into the map.
        EXPECT_LT(HighestInMap(CharMap), 256u) << "seed " << s;
        for (int tick = 0; tick < 20000; ++tick) {
            if (tick % 40 == 0) {
                ControlFlags = {};
                for (int k = 0; k < 2; ++k) {
                    pick = pick * 1103515245u + 12345u;
                    ControlFlags[Held[(pick >> 16) % std::size(Held)]] = true;
                }
            }
            if (tick % 5000 == 0) options.options().ghost = !options.options().ghost;
            if (Player->Delay > 0) {
                --Player->Delay;
                continue;
            }
            Player->Move(W, ControlFlags, PrevAlign);
        }
        ControlFlags = {};
        EXPECT_LT(view.highest, 256u) << "seed " << s;
    }
    W.View = (nullptr);
}

} // namespace
} // namespace trels
