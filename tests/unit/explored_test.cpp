// What the player has seen: marks, clearing, and comparing.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "game/explored.h"

namespace trels {
namespace {

// Clearing reaches every row that any mark touched since the last clear, from
// marks far apart, at the map's edges and partly outside it.
TEST(ExploredBits, ClearLeavesNoMarkWhereverTheMarksLay) {
    const struct {
        int x, y, width, height;
        int counted; // positions inside the map
    } marks[] = {
        {100, 5, 30, 6, 180},
        {1000, 1100, 200, 50, 120 * 20},
        {-10, -10, 12, 11, 2 * 1},
        {60, 600, 10, 1, 10},
    };
    auto bits = std::make_unique<TExploredBits>();
    for (int round = 0; round < 2; ++round) {
        int expected = 0;
        for (const auto& m : marks) {
            bits->MarkRect(m.x, m.y, m.width, m.height);
            expected += m.counted;
        }
        EXPECT_EQ(bits->Count(), expected);
        bits->Clear();
        EXPECT_EQ(bits->Count(), 0) << "round " << round;
    }
    // A mark after a clear is kept, and the next clear takes it too.
    bits->MarkRect(500, 500, 3, 3);
    EXPECT_TRUE(bits->Explored(502, 502));
    EXPECT_FALSE(bits->Explored(503, 502));
    bits->Clear();
    EXPECT_FALSE(bits->Explored(502, 502));
}

// Two sets with the same bits are equal however they came about.
TEST(ExploredBits, EqualBitsCompareEqualWhateverWasMarkedBefore) {
    auto fresh = std::make_unique<TExploredBits>();
    auto cleared = std::make_unique<TExploredBits>();
    cleared->MarkRect(0, 0, 1120, 1120);
    cleared->Clear();
    EXPECT_TRUE(*fresh == *cleared);
    fresh->MarkRect(7, 900, 1, 1);
    EXPECT_FALSE(*fresh == *cleared);
    cleared->MarkRect(7, 900, 1, 1);
    EXPECT_TRUE(*fresh == *cleared);
}

// The box around what was seen: across words, to the map's last column, and
// clipped where a view stood partly off the map.
TEST(ExploredBits, BoxHoldsEveryMarkAndNothingMore) {
    const struct {
        std::vector<std::array<int, 4>> marks; // x, y, width, height
        TExploredBox box;
    } cases[] = {
        {{}, {}},
        {{{5, 7, 10, 3}}, {5, 7, 15, 10}},
        {{{60, 300, 10, 1}, {1100, 200, 20, 5}}, {60, 200, 1120, 301}},
        {{{-5, -5, 10, 10}}, {0, 0, 5, 5}},
        {{{1110, 1115, 30, 30}, {127, 40, 2, 2}}, {127, 40, 1120, 1120}},
    };
    for (const auto& c : cases) {
        auto bits = std::make_unique<TExploredBits>();
        for (const auto& [x, y, width, height] : c.marks)
            bits->MarkRect(x, y, width, height);
        const TExploredBox box = bits->Box();
        EXPECT_EQ(box, c.box) << box.left << "," << box.top << " " << box.right << ","
                              << box.bottom;
    }
}

// A snapshot keeps the bits packed; unpacked over any other bits they are
// the same bits again, and a map seen in large patches packs in a
// quarter of the room or less.
TEST(ExploredBits, PackedBitsUnpackToTheSameOverAnyOthers) {
    const std::vector<std::array<int, 4>> cases[] = {
        {},
        {{0, 0, 1120, 1120}},
        {{5, 7, 10, 3}, {1110, 1115, 30, 30}},
        {{60, 300, 58, 47}, {100, 320, 58, 47}, {-5, 1000, 200, 47}},
    };
    auto other = std::make_unique<TExploredBits>();
    other->MarkRect(0, 500, 1120, 20);
    for (const auto& marks : cases) {
        auto bits = std::make_unique<TExploredBits>();
        for (const auto& [x, y, width, height] : marks)
            bits->MarkRect(x, y, width, height);
        const std::vector<std::uint64_t> packed = bits->Pack();
        EXPECT_LT(packed.size(), 5000u); // a quarter of the 20,160 words unpacked
        other->Unpack(packed);
        EXPECT_TRUE(*other == *bits);
        EXPECT_EQ(other->Box(), bits->Box());
    }
}

// A copy, made anew or over other bits, holds the same bits and no others,
// and what is marked in it later leaves the original as it was.
TEST(ExploredBits, ACopyHoldsTheSameBitsAndGoesItsOwnWay) {
    auto bits = std::make_unique<TExploredBits>();
    bits->MarkRect(60, 300, 58, 47);
    bits->MarkRect(1110, 1115, 30, 30);
    const int count = bits->Count();
    auto over = std::make_unique<TExploredBits>();
    over->MarkRect(0, 0, 1120, 20);    // above the rows that bits marked
    over->MarkRect(0, 1000, 1120, 20); // between them
    *over = *bits;
    const auto made = std::make_unique<TExploredBits>(*bits);
    for (const TExploredBits* copy : {over.get(), made.get()}) {
        EXPECT_TRUE(*copy == *bits);
        EXPECT_EQ(copy->Count(), count);
        EXPECT_EQ(copy->Box(), bits->Box());
        EXPECT_FALSE(copy->Explored(5, 5));
    }
    over->MarkRect(500, 500, 3, 3);
    EXPECT_FALSE(bits->Explored(500, 500));
    EXPECT_EQ(bits->Count(), count);
    EXPECT_FALSE(*over == *bits);
}

} // namespace
} // namespace trels
