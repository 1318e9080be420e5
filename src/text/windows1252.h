#pragma once
// The game's 8-bit character set is Windows-1252. Seed texts, key names and the
// seeds file all go through these two functions, so that the same text always
// gives the same bytes (and so the same level) everywhere.
#include <string>
#include <string_view>

namespace trels {

// UTF-8 text to Windows-1252 bytes. A character that the code page lacks, or a
// malformed UTF-8 sequence, becomes '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// Windows-1252 bytes to UTF-8 text. The five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// value, so every byte string survives a round trip.
std::string AnsiToUtf8(std::string_view ansi);

// Reads the UTF-8 character at utf8[i] (i < utf8.size()) into cp and moves i
// past it. False for a malformed one (a stray or truncated sequence, an
// overlong form, a surrogate, a value past U+10FFFF); i then stands after
// the bytes that were taken for it.
bool ReadUtf8(std::string_view utf8, std::size_t& i, char32_t& cp);

} // namespace trels
