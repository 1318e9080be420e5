#include "text/windows1252.h"

#include <gtest/gtest.h>

namespace trels {
namespace {

struct AnsiCase {
    const char* utf8;
    std::string ansi;
};

TEST(Windows1252, ConvertsUtf8ToCodePageBytes) {
    const AnsiCase cases[] = {
        {"", ""},
        {"Case Nightmare Green", "Case Nightmare Green"},
        {"caf\xC3\xA9", "caf\xE9"}, // é, Latin-1 range
        {"\xE2\x82\xAC"
         "5",
         "\x80"
         "5"},                                      // euro sign
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"}, // curly quotes
        {"\xC5\x93", "\x9C"},                       // oe ligature
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},         // CJK: not in the code page
        {"\xF0\x9F\x98\x80!", "?!"},                // emoji
        {"a\xFF"
         "b",
         "a?b"},               // invalid byte
        {"\xC3", "?"},         // truncated sequence
        {"\xC0\xAF", "?"},     // overlong
        {"\xED\xA0\x80", "?"}, // surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC");
}

} // namespace
} // namespace trels
