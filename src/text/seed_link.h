#pragma once
// Seeds shared as links: trels:?seed=<the seed as UTF-8, percent-encoded>&rooms=<0 or 1>.
// A link comes from outside (a web page, a chat, another program), so it is
// read strictly: it carries a seed and the rooms option and nothing else, its
// escapes are decoded once, and the seed must be UTF-8 text without control
// characters. Nothing in a link can name a file, a command or an option.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trels {

// The most bytes of seed (UTF-8, after decoding) that a link may carry.
constexpr std::size_t SeedLinkMaxSeedBytes = 1024;
// The longest link that can carry such a seed: every byte escaped.
constexpr std::size_t SeedLinkMaxLength = 12 + 3 * SeedLinkMaxSeedBytes + 8;

struct TSeedLink {
    std::string seedUtf8;
    bool bRooms = true;
};

enum class TSeedLinkError {
    None,
    NotALink,         // not trels:?..., or something stands between the scheme and the query
    TooLong,          // the seed is longer than SeedLinkMaxSeedBytes
    BadCharacter,     // a character that a link cannot hold as it stands (a space, a quote ...)
    BadEscape,        // a % that is not followed by two hexadecimal digits
    BadUtf8,          // the seed is not UTF-8 text
    ControlCharacter, // the seed holds a control character (C0, DEL or C1)
    UnknownKey,       // something other than seed and rooms, or a part without "="
    DoubledKey,       // seed or rooms given twice
    MissingKey,       // seed or rooms not given
    BadRooms,         // rooms is neither 0 nor 1
};

struct TSeedLinkRead {
    std::optional<TSeedLink> link;
    TSeedLinkError error = TSeedLinkError::None;
};

// True when text is meant as a link: it begins with the scheme "trels:" (in
// any case), whether or not the rest can be read.
bool IsSeedLink(std::string_view text);

TSeedLinkRead ParseSeedLink(std::string_view text);

// The link of a seed: every byte but letters, digits and "-._~" escaped, so
// that it survives a chat, a mail or a shell unchanged.
std::string FormatSeedLink(std::string_view seedUtf8, bool bRooms);

// What the player is told about a link that cannot be read: the end of a
// sentence that begins "This link ...".
const char* SeedLinkErrorText(TSeedLinkError error);
// A short stable name for an error, for passing it between two starts of
// the game, and the error again from it (NotALink for an unknown name).
const char* SeedLinkErrorName(TSeedLinkError error);
TSeedLinkError SeedLinkErrorFromName(std::string_view name);

// Takes every link out of the command line (argv[1] on), before any library
// reads it as options, and returns them in their order; argv keeps the rest
// in theirs, with argc counting them and argv[argc] a null pointer.
std::vector<std::string> TakeSeedLinks(int& argc, char** argv);

} // namespace trels
