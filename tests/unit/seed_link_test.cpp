/*
 * Checks the links that carry a game's seed and its rooms option, from text to values and back.
 * ParseSeedLink is given good links and must return the decoded seed, then bad ones and must
 * return no link and the expected error. What FormatSeedLink writes goes back through
 * ParseSeedLink, so writer and reader are held to one another. TakeSeedLinks runs on a made-up
 * argv and must lift the links out while the other arguments close up. The tests share no state:
 * the cases sit in local tables walked by a loop, so a new case is one more row.
 */
#include "text/seed_link.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace trels {
namespace {

// A link and what must be read from it. The seed is the decoded text, so "%2541" is paired with
// "%41" and not with "A".
struct GoodLink {
    std::string link;
    std::string seed;
    bool bRooms;
};

TEST(SeedLink, ReadsGoodLinks) {
    // The last row is the upper bound: a seed of 1024 characters is still read, and the next test
    // refuses one of 1025.
    const GoodLink cases[] = {
        {"trels:?seed=Case%20Nightmare%20Green&rooms=1", "Case Nightmare Green", true},
        {"trels:?rooms=0&seed=abc", "abc", false}, // either order
        {"TRELS:?seed=x&rooms=1", "x", true},      // the scheme in any case
        {"trels:?seed=&rooms=1", "", true},        // the empty seed is a seed
        {"trels:?seed=%e6%9d%b1%E4%BA%AC&rooms=1", "\xE6\x9D\xB1\xE4\xBA\xAC", true},
        {"trels:?seed=%2541&rooms=1", "%41", true}, // decoded once
        {"trels:?seed=%26rooms%3D0&rooms=1", "&rooms=0", true},
        // What looks like an option or a path is only a seed's text.
        {"trels:?seed=-platform&rooms=1", "-platform", true},
        {"trels:?seed=--&rooms=0", "--", false},
        {"trels:?seed=-stylesheet%3Dfile:///tmp/x.qss&rooms=1", "-stylesheet=file:///tmp/x.qss",
         true},
        {"trels:?seed=/etc/passwd&rooms=1", "/etc/passwd", true},
        {"trels:?seed=Bob's(1)!&rooms=1", "Bob's(1)!", true},
        {"trels:?seed=" + std::string(1024, 'a') + "&rooms=1", std::string(1024, 'a'), true},
    };
    for (const GoodLink& c : cases) {
        const TSeedLinkRead read = ParseSeedLink(c.link);
        // ASSERT and not EXPECT, because the lines below dereference the link. It leaves the whole
        // test, so after a failure the later rows are not tried.
        ASSERT_TRUE(read.link) << c.link << ": " << SeedLinkErrorName(read.error);
        EXPECT_EQ(read.link->seedUtf8, c.seed) << c.link;
        EXPECT_EQ(read.link->bRooms, c.bRooms) << c.link;
    }
}

// A link that must be refused, with the exact error to report. A link can be wrong in more than
// one way, so a row also fixes which fault wins.
struct BadLink {
    std::string link;
    TSeedLinkError error;
};

TEST(SeedLink, RefusesHostileLinks) {
    const std::string max = std::string(1024, 'a');
    // 1025 escapes of three characters make 3075 characters that decode to 1025 letters, one too
    // many. The plain seed of 1025 letters gives a link of only 12 + 1025 + 8 = 1045 characters,
    // so there it is the seed's own length that must be counted, not the link's.
    std::string allEscaped;
    for (int i = 0; i < 1025; ++i)
        allEscaped += "%41";
    // Some rows pin the order of the checks: the link with 100000 letters at its end also has an
    // unknown key, yet must be TooLong, and "rooms=%" must be BadEscape before it is BadRooms. The
    // row with a raw NUL passes its length, 23, since a std::string made from the literal alone
    // would end at the NUL.
    const BadLink cases[] = {
        // Too long, after decoding, however it is written; and past any
        // link's length at all.
        {"trels:?seed=" + max + "a&rooms=1", TSeedLinkError::TooLong},
        {"trels:?seed=" + allEscaped + "&rooms=1", TSeedLinkError::TooLong},
        {"trels:?seed=a&rooms=1&" + std::string(100000, 'x'), TSeedLinkError::TooLong},
        // Not UTF-8: a stray byte, a cut sequence, an overlong "/", a surrogate.
        {"trels:?seed=%FF&rooms=1", TSeedLinkError::BadUtf8},
        {"trels:?seed=%E6%9D&rooms=1", TSeedLinkError::BadUtf8},
        {"trels:?seed=%C0%AF&rooms=1", TSeedLinkError::BadUtf8},
        {"trels:?seed=%ED%A0%80&rooms=1", TSeedLinkError::BadUtf8},
        // Control characters, escaped: NUL, a newline, ESC, DEL, a C1 control.
        {"trels:?seed=a%00b&rooms=1", TSeedLinkError::ControlCharacter},
        {"trels:?seed=a%0Aplay%20/etc/passwd&rooms=1", TSeedLinkError::ControlCharacter},
        {"trels:?seed=%1B%5B2J&rooms=1", TSeedLinkError::ControlCharacter},
        {"trels:?seed=%7F&rooms=1", TSeedLinkError::ControlCharacter},
        {"trels:?seed=%C2%85&rooms=1", TSeedLinkError::ControlCharacter},
        // ... and raw, with the other characters that a link must escape.
        {"trels:?seed=a\nb&rooms=1", TSeedLinkError::BadCharacter},
        {std::string("trels:?seed=a\0b&rooms=1", 23), TSeedLinkError::BadCharacter},
        {"trels:?seed=a b&rooms=1", TSeedLinkError::BadCharacter},
        {"trels:?seed=a+b&rooms=1", TSeedLinkError::BadCharacter},
        {"trels:?seed=a\"b&rooms=1", TSeedLinkError::BadCharacter},
        {"trels:?seed=a#b&rooms=1", TSeedLinkError::BadCharacter},
        {"trels:?seed=\xC3\xA9&rooms=1", TSeedLinkError::BadCharacter},
        {"trels:?seed=-stylesheet=file:///tmp/x.qss&rooms=1", TSeedLinkError::BadCharacter},
        // Bad escapes.
        {"trels:?seed=%&rooms=1", TSeedLinkError::BadEscape},
        {"trels:?seed=%4&rooms=1", TSeedLinkError::BadEscape},
        {"trels:?seed=%G1&rooms=1", TSeedLinkError::BadEscape},
        {"trels:?seed=%%41&rooms=1", TSeedLinkError::BadEscape},
        {"trels:?seed=a&rooms=%", TSeedLinkError::BadEscape},
        // Keys: doubled, missing, unknown, empty parts.
        {"trels:?seed=a&seed=b&rooms=1", TSeedLinkError::DoubledKey},
        {"trels:?seed=a&rooms=1&rooms=0", TSeedLinkError::DoubledKey},
        {"trels:?seed=a", TSeedLinkError::MissingKey},
        {"trels:?rooms=1", TSeedLinkError::MissingKey},
        {"trels:?", TSeedLinkError::MissingKey},
        {"trels:?seed=a&rooms=1&file=/etc/passwd", TSeedLinkError::UnknownKey},
        {"trels:?seed=a&rooms=1&play=x.trelsrec", TSeedLinkError::UnknownKey},
        {"trels:?Seed=a&rooms=1", TSeedLinkError::UnknownKey},
        {"trels:?s%65ed=a&rooms=1", TSeedLinkError::UnknownKey},
        {"trels:?seed&rooms=1", TSeedLinkError::UnknownKey},
        {"trels:?seed=a&&rooms=1", TSeedLinkError::UnknownKey},
        {"trels:?seed=a&rooms=1&", TSeedLinkError::UnknownKey},
        {"trels:?&seed=a&rooms=1", TSeedLinkError::UnknownKey},
        // The rooms option.
        {"trels:?seed=a&rooms=2", TSeedLinkError::BadRooms},
        {"trels:?seed=a&rooms=", TSeedLinkError::BadRooms},
        {"trels:?seed=a&rooms=01", TSeedLinkError::BadRooms},
        {"trels:?seed=a&rooms=true", TSeedLinkError::BadRooms},
        // Not a link to a game: another scheme, a path, a host, a file.
        {"-platform", TSeedLinkError::NotALink},
        {"--", TSeedLinkError::NotALink},
        {"-stylesheet=trels:?seed=a&rooms=1", TSeedLinkError::NotALink},
        {"file:///home/me/walk.trelsrec", TSeedLinkError::NotALink},
        {"trels", TSeedLinkError::NotALink},
        {"trels:", TSeedLinkError::NotALink},
        {"trels:/etc/passwd", TSeedLinkError::NotALink},
        {"trels:///tmp/walk.trelsrec?seed=a&rooms=1", TSeedLinkError::NotALink},
        {"trels://host/?seed=a&rooms=1", TSeedLinkError::NotALink},
        {"trels:seed=a&rooms=1", TSeedLinkError::NotALink},
        {" trels:?seed=a&rooms=1", TSeedLinkError::NotALink},
    };
    for (const BadLink& c : cases) {
        const TSeedLinkRead read = ParseSeedLink(c.link);
        EXPECT_FALSE(read.link) << c.link;
        // Names are compared instead of enum values so that a failure prints words, and the
        // std::string makes it a comparison of text. The message is cut to 80 characters because
        // one link is over 100000 long.
        EXPECT_EQ(SeedLinkErrorName(read.error), std::string(SeedLinkErrorName(c.error)))
            << c.link.substr(0, 80);
    }
}

TEST(SeedLink, FormatsWhatItReadsBack) {
    // The 95 characters from space to "~". Among them are "%", "&" and "=", which would change the
    // link's meaning if they were written unescaped.
    std::string everyByteButControls;
    for (int b = 0x20; b < 0x7F; ++b)
        everyByteButControls += static_cast<char>(b);
    const std::string seeds[] = {"",
                                 "Case Nightmare Green",
                                 everyByteButControls,
                                 "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80",
                                 "%41 & rooms=0 + #x",
                                 std::string(1024, '~')};
    for (const std::string& seed : seeds)
        for (const bool bRooms : {false, true}) {
            // The check below skips the six characters of "trels:", as the colon is not in its
            // list of allowed characters.
            const std::string link = FormatSeedLink(seed, bRooms);
            // Nothing in a link that a shell, a chat or a form would change.
            for (const char ch : link.substr(6))
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) ||
                            std::string_view("-._~%?=&").find(ch) != std::string_view::npos)
                    << link;
            const TSeedLinkRead read = ParseSeedLink(link);
            ASSERT_TRUE(read.link) << link;
            EXPECT_EQ(read.link->seedUtf8, seed);
            EXPECT_EQ(read.link->bRooms, bRooms);
        }
    // The second check works out as 12 characters for "trels:?seed=", 1024 spaces at three
    // characters each and 8 for "&rooms=0", 3092 in all. SeedLinkMaxLength has to follow if the
    // seed's limit or the link's form changes.
    EXPECT_EQ(FormatSeedLink("Case Nightmare Green", true),
              "trels:?seed=Case%20Nightmare%20Green&rooms=1");
    // The longest seed escaped throughout is the longest link.
    EXPECT_EQ(FormatSeedLink(std::string(1024, ' '), false).size(), SeedLinkMaxLength);
}

// The loop needs the enum's values to run without gaps from NotALink to BadRooms. An error added
// after BadRooms is not visited until the end of the loop is moved.
TEST(SeedLink, ErrorNamesGoBothWays) {
    for (int e = static_cast<int>(TSeedLinkError::NotALink);
         e <= static_cast<int>(TSeedLinkError::BadRooms); ++e) {
        const auto error = static_cast<TSeedLinkError>(e);
        EXPECT_EQ(SeedLinkErrorFromName(SeedLinkErrorName(error)), error) << e;
    }
    // A text that is no error's name comes back as NotALink, so a caller cannot tell it from the
    // real name of that error.
    EXPECT_EQ(SeedLinkErrorFromName("seed=a"), TSeedLinkError::NotALink);
}

// The links are taken out of the command line before anything reads its
// options; the rest stays, in its order.
TEST(SeedLink, TakesLinksOutOfTheCommandLine) {
    // The arguments before the call, program name first, then those that must stay and the links
    // that must be returned, both in their first order.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rest;
        std::vector<std::string> links;
    };
    // Being taken out does not depend on being a good link: "TRELS:-stylesheet=x" goes by its
    // scheme alone, and links go even after "--". In the "-platform" row the option and its value
    // "xcb" end up side by side again.
    const Case cases[] = {
        {{"trels"}, {"trels"}, {}},
        {{"trels", "walk.trelsrec"}, {"trels", "walk.trelsrec"}, {}},
        {{"trels", "trels:?seed=a&rooms=1"}, {"trels"}, {"trels:?seed=a&rooms=1"}},
        {{"trels", "-platform", "trels:?seed=-platform&rooms=1", "xcb"},
         {"trels", "-platform", "xcb"},
         {"trels:?seed=-platform&rooms=1"}},
        {{"trels", "--", "TRELS:-stylesheet=x", "trels:?seed=-style=windows&rooms=1"},
         {"trels", "--"},
         {"TRELS:-stylesheet=x", "trels:?seed=-style=windows&rooms=1"}},
        // An option that merely holds a link is no link.
        {{"trels", "-stylesheet=trels:?seed=a"}, {"trels", "-stylesheet=trels:?seed=a"}, {}},
    };
    for (const Case& c : cases) {
        // The argv pointers lead into these strings, so storage must outlive the call and must not
        // grow or be reassigned once they are taken.
        std::vector<std::string> storage = c.args;
        std::vector<char*> argv;
        for (std::string& arg : storage)
            argv.push_back(arg.data());
        // As in main, a null pointer follows the last argument and argc does not count it.
        argv.push_back(nullptr);
        int argc = static_cast<int>(c.args.size());
        // Both argc and the argv array are changed in place, and the links come back as strings.
        const std::vector<std::string> links = TakeSeedLinks(argc, argv.data());
        EXPECT_EQ(links, c.links);
        // Must hold before the loop, which uses argc to index the expected arguments.
        ASSERT_EQ(argc, static_cast<int>(c.rest.size()));
        for (int i = 0; i < argc; ++i)
            EXPECT_EQ(argv[i], c.rest[i]);
        // The null has to move down with the arguments: for "trels" and one link argc goes from 2
        // to 1, and argv[1] must now be null.
        EXPECT_EQ(argv[argc], nullptr);
    }
}

} // namespace
} // namespace trels
