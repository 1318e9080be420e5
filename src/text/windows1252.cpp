/*
 * Converts text between UTF-8 and Windows-1252, one character at a time. Towards the code page,
 * ReadUtf8 decodes a character and moves the index, and each call yields one output byte, '?' when
 * it fails. The way back turns each byte into a code point and encodes that. Both directions share
 * one table for 0x80 to 0x9F, so these bytes come back unchanged.
 */
#include "text/windows1252.h"

#include <array>
#include <cstdint>

namespace trels {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char CodePointToAnsi(char32_t cp) {
    // The range 0x80 to 0x9F must go through the table: U+20AC stands at index 0 and gives 0x80,
    // while U+0080 is not in it and gives '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC: its top 4 bits, then 6 and 6.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

bool ReadUtf8(std::string_view utf8, std::size_t& i, char32_t& cp) {
    const auto b0 = static_cast<std::uint8_t>(utf8[i]);
    int extra = 0;
    if (b0 < 0x80) {
        cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i; // a stray continuation byte or an invalid lead byte
        return false;
    }
    for (std::size_t j = 1; j <= static_cast<std::size_t>(extra); ++j) {
        if (i + j >= utf8.size() || (static_cast<std::uint8_t>(utf8[i + j]) & 0xC0) != 0x80) {
            // Stops on the byte that broke the sequence, so that it is read afresh: C3 41 gives
            // '?' and then 'A'. At the end of the text i becomes utf8.size().
            i += j;
            return false;
        }
        cp = (cp << 6) | (static_cast<std::uint8_t>(utf8[i + j]) & 0x3F);
    }
    // Moved before the checks, so a complete but forbidden sequence is skipped whole: ED A0 80
    // (U+D800) gives one '?', not three.
    i += static_cast<std::size_t>(extra) + 1;
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    const bool overlong =
        (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    return !overlong && !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        out += ReadUtf8(utf8, i, cp) ? CodePointToAnsi(cp) : '?';
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 4);
    for (char ch : ansi) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table.
        const auto b = static_cast<std::uint8_t>(ch);
        const char32_t cp = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char32_t(b);
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace trels
