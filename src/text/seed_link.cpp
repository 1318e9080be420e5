/*
 * Reads and writes links such as trels:?seed=a%20b&rooms=1. Reading is strict: the query is cut at
 * each ampersand, each part is matched to a key, its value is unescaped and checked, and the first
 * fault found gives an error code and no partial result. Writing escapes more than reading
 * demands, so other spellings of the same link are read too. One table ties the error codes to
 * names and messages, and links are picked out of a command line by their scheme alone.
 */
#include "text/seed_link.h"

#include <array>
#include <cstdint>

#include "text/windows1252.h"

namespace trels {
namespace {

// Must stay in lower case: StartsWithScheme lowers the text it is given, but not this.
constexpr std::string_view Scheme = "trels:";
constexpr std::string_view SeedKey = "seed";
constexpr std::string_view RoomsKey = "rooms";

bool IsUnreserved(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '.' || ch == '_' || ch == '~';
}

// What a value may hold unescaped: a URI's query characters, less "&" and
// "=", which part it, and "+", which a form's encoding makes of a space: a
// link that holds one would name one world to us and another to its maker.
bool MayStandInValue(char ch) {
    if (IsUnreserved(ch)) return true;
    constexpr std::string_view Others = "!$'()*,;:@/?";
    return Others.find(ch) != std::string_view::npos;
}

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Decodes a value's escapes, once: "%2541" is the text "%41".
TSeedLinkError Decode(std::string_view raw, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            if (!MayStandInValue(raw[i])) return TSeedLinkError::BadCharacter;
            out += raw[i];
            continue;
        }
        // Both digits must lie inside raw: for "%4", i + 2 equals the size, so high is -1 and
        // raw[i + 2] is not read. For "%2B", 2 * 16 + 11 gives 43, a plus sign.
        const int high = i + 2 < raw.size() ? HexValue(raw[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(raw[i + 2]) : -1;
        if (low < 0) return TSeedLinkError::BadEscape;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return TSeedLinkError::None;
}

// C0, DEL and C1: nothing a seed is typed with, and what would break a line
// of the seeds file or of a recording.
bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// Takes the unescaped bytes, so "%20" counts as one towards the limit. ReadUtf8 moves i on, hence
// the loop without a step. A control character is noted rather than returned at once, so that
// broken UTF-8 after it is still the error reported. An empty seed passes.
TSeedLinkError CheckSeed(std::string_view seed) {
    if (seed.size() > SeedLinkMaxSeedBytes) return TSeedLinkError::TooLong;
    bool bControl = false;
    for (std::size_t i = 0; i < seed.size();) {
        char32_t cp = 0;
        if (!ReadUtf8(seed, i, cp)) return TSeedLinkError::BadUtf8;
        bControl = bControl || IsControl(cp);
    }
    return bControl ? TSeedLinkError::ControlCharacter : TSeedLinkError::None;
}

bool StartsWithScheme(std::string_view text) {
    if (text.size() < Scheme.size()) return false;
    for (std::size_t i = 0; i < Scheme.size(); ++i) {
        const char ch = text[i];
        const char lower = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        if (lower != Scheme[i]) return false;
    }
    return true;
}

TSeedLinkRead Refused(TSeedLinkError error) {
    return {std::nullopt, error};
}

struct TErrorInfo {
    TSeedLinkError error;
    const char* name;
    const char* text;
};
// NotALink must stay first: InfoOf falls back to that row, also for None, which has none of its
// own. The size must match the rows, since a spare one would hold null pointers that
// SeedLinkErrorFromName compares with.
constexpr std::array<TErrorInfo, 10> Errors = {{
    {TSeedLinkError::NotALink, "not-a-link", "is not a link to a Trels game"},
    {TSeedLinkError::TooLong, "too-long", "holds a seed longer than 1,024 bytes"},
    {TSeedLinkError::BadCharacter, "bad-character",
     "holds a character that a link must escape (such as a space or a plus sign)"},
    {TSeedLinkError::BadEscape, "bad-escape",
     "holds a % that is not followed by two hexadecimal digits"},
    {TSeedLinkError::BadUtf8, "bad-utf8", "holds a seed that is not UTF-8 text"},
    {TSeedLinkError::ControlCharacter, "control-character",
     "holds a seed with a control character in it"},
    {TSeedLinkError::UnknownKey, "unknown-key",
     "holds something other than a seed and the rooms option"},
    {TSeedLinkError::DoubledKey, "doubled-key", "gives the seed or the rooms option twice"},
    {TSeedLinkError::MissingKey, "missing-key", "lacks the seed or the rooms option"},
    {TSeedLinkError::BadRooms, "bad-rooms", "gives the rooms option as neither 0 nor 1"},
}};

const TErrorInfo& InfoOf(TSeedLinkError error) {
    for (const TErrorInfo& info : Errors)
        if (info.error == error) return info;
    return Errors.front();
}

} // namespace

bool IsSeedLink(std::string_view text) {
    return StartsWithScheme(text);
}

TSeedLinkRead ParseSeedLink(std::string_view text) {
    if (!StartsWithScheme(text)) return Refused(TSeedLinkError::NotALink);
    // No link that holds a seed of the greatest length is longer: past it
    // nothing need be read.
    if (text.size() > SeedLinkMaxLength) return Refused(TSeedLinkError::TooLong);
    std::string_view query = text.substr(Scheme.size());
    // Nothing between the scheme and the query: no host, no path.
    if (query.empty() || query.front() != '?') return Refused(TSeedLinkError::NotALink);
    query.remove_prefix(1);

    std::optional<std::string> seed;
    std::optional<bool> rooms;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Without this test "seed=a&rooms=1&" would end the loop as if its last "&" were not
        // there. An empty part elsewhere, as in "&&", has no "=" and is refused below.
        if (amp != std::string_view::npos && query.empty())
            return Refused(TSeedLinkError::UnknownKey); // a trailing "&"
        // A second "=" stays in the value, where Decode refuses it.
        const std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) return Refused(TSeedLinkError::UnknownKey);
        const std::string_view key = part.substr(0, eq);
        if (key != SeedKey && key != RoomsKey) return Refused(TSeedLinkError::UnknownKey);
        // Asks whether a value was set, not whether it is empty, so "seed=&seed=a" counts as
        // doubled.
        if (key == SeedKey ? seed.has_value() : rooms.has_value())
            return Refused(TSeedLinkError::DoubledKey);
        std::string value;
        if (const TSeedLinkError error = Decode(part.substr(eq + 1), value);
            error != TSeedLinkError::None)
            return Refused(error);
        if (key == SeedKey) {
            if (const TSeedLinkError error = CheckSeed(value); error != TSeedLinkError::None)
                return Refused(error);
            seed = std::move(value);
        } else {
            // Tested after decoding, so "%31" is taken as "1".
            if (value != "0" && value != "1") return Refused(TSeedLinkError::BadRooms);
            rooms = value == "1";
        }
    }
    if (!seed || !rooms) return Refused(TSeedLinkError::MissingKey);
    return {TSeedLink{std::move(*seed), *rooms}, TSeedLinkError::None};
}

std::string FormatSeedLink(std::string_view seedUtf8, bool bRooms) {
    constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string link = std::string(Scheme) + "?" + std::string(SeedKey) + "=";
    for (const char ch : seedUtf8) {
        if (IsUnreserved(ch)) {
            link += ch;
            continue;
        }
        // Where char is signed, 0xC3 would be negative and so would the index made from it. As a
        // byte it gives 12 and 3, written "%C3".
        const auto byte = static_cast<std::uint8_t>(ch);
        link += '%';
        link += Hex[byte >> 4];
        link += Hex[byte & 0x0F];
    }
    link += "&" + std::string(RoomsKey) + (bRooms ? "=1" : "=0");
    return link;
}

const char* SeedLinkErrorText(TSeedLinkError error) {
    return InfoOf(error).text;
}

const char* SeedLinkErrorName(TSeedLinkError error) {
    return InfoOf(error).name;
}

// An unknown name also gives NotALink, so the result alone does not tell it from "not-a-link".
TSeedLinkError SeedLinkErrorFromName(std::string_view name) {
    for (const TErrorInfo& info : Errors)
        if (name == info.name) return info.error;
    return TSeedLinkError::NotALink;
}

// Closes the gaps in argv in place: game, trels:?x, -v becomes game, -v with argc 2. The first
// entry is kept whatever it holds. As kept never passes i, no argument is overwritten before it is
// read.
std::vector<std::string> TakeSeedLinks(int& argc, char** argv) {
    std::vector<std::string> links;
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        if (IsSeedLink(argv[i]))
            links.emplace_back(argv[i]);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The shortened list needs its own null end, as C promises for argv[argc].
    argv[argc] = nullptr;
    return links;
}

} // namespace trels
