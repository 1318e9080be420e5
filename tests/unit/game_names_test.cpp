/*
 * Pins the names that MakeGameName gives to fixed numbers and checks how a number is divided: the
 * low 12 bits choose the words, and the high 20 bits become the code in parentheses that
 * EncodeIdCode produces. One test holds whole names, one varies a single part at a time, and one
 * samples many numbers for length, ASCII and distinct codes.
 */
#include <gtest/gtest.h>

#include <set>

#include "random/game_names.h"

namespace trels {
namespace {

// Random games are replayed from their names: these must never change.
TEST(GameNames, PinnedNames) {
    struct {
        std::uint32_t v;
        const char* name;
    } cases[] = {
        {0u, "Case Nightmare Green (K47D-5GC8)"},
        {0xFFFFFFFFu, "Region Stench Puce (7J77-G58C)"},
        {0x12345678u, "Noun Tincture Black (HK7F-3KH5)"},
        {0xDEADBEEFu, "Region Smell Brown (6579-H86H)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeGameName(c.v), c.name) << std::hex << c.v;
}

TEST(GameNames, WordsComeFromTheLowBitsAndTheCodeFromTheRest) {
    EXPECT_EQ(MakeGameName(0).substr(0, 21), "Case Nightmare Green ");
    // Same low 12 bits: same words, different codes.
    const std::string a = MakeGameName(0x00001ABCu);
    const std::string b = MakeGameName(0x7FFFFABCu);
    EXPECT_EQ(a.substr(0, a.find('(')), b.substr(0, b.find('(')));
    EXPECT_NE(a.substr(a.find('(')), b.substr(b.find('(')));
    // Same high 20 bits: same code.
    const std::string c = MakeGameName(0x12345000u);
    const std::string d = MakeGameName(0x12345FFFu);
    EXPECT_EQ(c.substr(c.find('(')), d.substr(d.find('(')));
}

TEST(GameNames, ShapeOfEveryName) {
    std::set<std::string> codes;
    for (std::uint32_t v = 0; v < (1u << 20); v += 4099) {
        // The product wraps modulo 2^32, which spreads the samples over both the word bits and the
        // code bits.
        const std::uint32_t value = v * 2654435761u;
        const std::string name = MakeGameName(value);
        EXPECT_GE(name.size(), 25u);
        EXPECT_LE(name.size(), 38u);
        for (char ch : name)
            EXPECT_TRUE(static_cast<unsigned char>(ch) < 128) << name;
        const std::string code = EncodeIdCode(value >> 12);
        ASSERT_EQ(code.size(), 9u);
        EXPECT_EQ(code[4], '-');
        EXPECT_EQ(name.substr(name.size() - 11), "(" + code + ")");
        // Encodes v itself, not value >> 12: the sampled v are distinct and below 2^20, so 256
        // samples must leave 256 codes in the set.
        codes.insert(EncodeIdCode(v));
    }
    // Different 20-bit numbers never share a code.
    EXPECT_EQ(codes.size(), (1u << 20) / 4099 + 1);
}

} // namespace
} // namespace trels
