#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "random/game_random.h"
#include "random/general_random.h"
#include "random/random_test.h"

namespace trels {
namespace {

std::vector<std::uint32_t> Draws(TGameRandom& GameRandom, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(GameRandomNext(GameRandom));
    return out;
}

class GameRandomTest : public ::testing::Test {
  protected:
    TGameRandom GameRandom{};
};

TEST_F(GameRandomTest, CrcVariantAndTable) {
    EXPECT_EQ(Crc32Table[1], 0x77073096u);
    EXPECT_EQ(Crc32Table[255], 0x2D02EF8Du);
    struct {
        const char* text;
        std::uint32_t crc;
    } cases[] = {{"123456789", 0x98A87082u},
                 {"abc", 0xC89D0064u},
                 {"", 0xFFFFFFFFu},
                 {"Case Nightmare Green", 0x55AD7205u}};
    for (const auto& c : cases)
        EXPECT_EQ(TextCrc32(c.text), c.crc) << c.text;
}

TEST_F(GameRandomTest, KnownOutputsForEachWayOfSeeding) {
    // A fresh, never seeded generator seeds itself with 4357 on the first draw.
    GameRandom.index = MtIndexUnseeded;
    EXPECT_EQ(Draws(GameRandom, 3),
              (std::vector<std::uint32_t>{2867219139u, 1585203162u, 3113124129u}));

    GameRandomSeed(GameRandom, 0x55AD7205u); // no mixing pass
    EXPECT_EQ(Draws(GameRandom, 3),
              (std::vector<std::uint32_t>{2771584551u, 1883318311u, 994128096u}));

    SeedGameFromText(GameRandom, "Case Nightmare Green");
    EXPECT_EQ(Draws(GameRandom, 5),
              (std::vector<std::uint32_t>{2657141315u, 2543985723u, 1020851319u, 3116529471u,
                                          874435604u}));

    SeedGameFromText(GameRandom, "");
    EXPECT_EQ(Draws(GameRandom, 3),
              (std::vector<std::uint32_t>{1904218292u, 2883702831u, 2142072738u}));

    SeedGameFromValue(GameRandom, 0);
    EXPECT_EQ(Draws(GameRandom, 3),
              (std::vector<std::uint32_t>{656802733u, 1031095769u, 2205910898u}));
}

TEST_F(GameRandomTest, SeedFillsStateFromTheLinearGenerator) {
    GameRandomSeed(GameRandom, 1);
    EXPECT_EQ(GameRandom.state[0], 0x00000001u);
    EXPECT_EQ(GameRandom.state[1], 0x1C59C359u);
    EXPECT_EQ(GameRandom.index, 624);
}

TEST_F(GameRandomTest, RangeIsMultiplyHighAndAlwaysConsumesOneDraw) {
    SeedGameFromText(GameRandom, "Case Nightmare Green");
    std::vector<std::uint32_t> picks;
    for (int i = 0; i < 5; ++i)
        picks.push_back(GameRandomRange(GameRandom, 160));
    EXPECT_EQ(picks, (std::vector<std::uint32_t>{98, 94, 38, 116, 32}));

    SeedGameFromText(GameRandom, "Case Nightmare Green");
    EXPECT_EQ(GameRandomRange(GameRandom, 0), 0u);
    EXPECT_EQ(GameRandomRange(GameRandom, 1), 0u);
    EXPECT_EQ(GameRandomNext(GameRandom), 1020851319u); // the third output
}

// Regeneration and tempering across many blocks agree with the standard
// library's engine started from the same state words.
TEST_F(GameRandomTest, BlocksMatchTheStandardEngineFromTheSameState) {
    for (const char* seed : {"Case Nightmare Green", "", "x"}) {
        SeedGameFromText(GameRandom, seed);
        std::ostringstream words;
        for (std::uint32_t w : GameRandom.state)
            words << w << ' ';
        words << 624; // the engine's position: regenerate before the first draw
        std::mt19937 reference;
        std::istringstream(words.str()) >> reference;
        for (int i = 0; i < 624 * 3 + 5; ++i)
            ASSERT_EQ(GameRandomNext(GameRandom), reference()) << seed << " draw " << i;
    }
}

TEST_F(GameRandomTest, SameBytesSameSequence) {
    SeedGameFromText(GameRandom, "Case Nightmare Green");
    const auto first = Draws(GameRandom, 1300);
    SeedGameFromText(GameRandom, "Case Nightmare Green");
    EXPECT_EQ(Draws(GameRandom, 1300), first);
    SeedGameFromText(GameRandom, "Case Nightmare Green ");
    EXPECT_NE(Draws(GameRandom, 1300), first);
}

TEST_F(GameRandomTest, MixStartWordsWrapNearTheTop) {
    // The mix's start words are a+1..a+5; for a = 0xFFFFFFFD three of them
    // wrap past zero (0xFFFFFFFE, 0xFFFFFFFF, 0, 1, 2). The first word was
    // worked out by hand from those; the others are the ones that come with
    // it. 64-bit arithmetic or a signed shift gives other words.
    GameRandomSeed(GameRandom, 7);
    GameRandomMix(GameRandom, 0xFFFFFFFDu);
    EXPECT_EQ(GameRandom.state[0], 0x00006005u);
    EXPECT_EQ(GameRandom.state[1], 0x35932D57u);
    EXPECT_EQ(GameRandom.state[623], 0x672B1B69u);
}

TEST_F(GameRandomTest, ClockDrawLeavesTheGeneralGeneratorAlone) {
    TGeneralRandom general(99);
    std::vector<std::uint32_t> plain;
    for (int i = 0; i < 8; ++i)
        plain.push_back(general.Range(1000));
    general.Seed(99);
    std::vector<std::uint32_t> withClock;
    for (int i = 0; i < 8; ++i) {
        if (i == 3) GameRandomFromClock(GameRandom);
        withClock.push_back(general.Range(1000));
    }
    EXPECT_EQ(withClock, plain);
    // The clock draw reseeds without the mixing pass and hands out one value.
    EXPECT_EQ(GameRandom.index, 1);
}

TEST_F(GameRandomTest, RangeTestCountsExactlyWhatTheDrawsGive) {
    // Start part-way into a block so that the count crosses regenerations.
    for (std::uint64_t draws : {0ull, 1ull, 3ull, 1000ull, 5000ull}) {
        SeedGameFromText(GameRandom, "range");
        for (int i = 0; i < 101; ++i)
            GameRandomNext(GameRandom);
        std::uint32_t counts[13] = {};
        RunRangeTest(GameRandom, counts, draws);
        const std::uint32_t after = GameRandomNext(GameRandom);

        SeedGameFromText(GameRandom, "range");
        for (int i = 0; i < 101; ++i)
            GameRandomNext(GameRandom);
        std::uint32_t expected[13] = {};
        for (std::uint64_t i = 0; i < draws; ++i)
            ++expected[GameRandomRange(GameRandom, 13)];
        EXPECT_EQ(GameRandomNext(GameRandom), after) << draws;
        for (int b = 0; b < 13; ++b)
            EXPECT_EQ(counts[b], expected[b]) << draws << " bucket " << b;
    }
}

} // namespace
} // namespace trels
