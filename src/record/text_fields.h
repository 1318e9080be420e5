#pragma once
// The small pieces a recording's lines are made of: numbers within limits,
// hex words and bytes, fields split at single spaces.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "record/recording.h"

namespace trels::record_text {

inline constexpr std::uint32_t kHashDigits = 16;

inline std::string Hex64(std::uint64_t v) {
    char buffer[kHashDigits + 1];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

// Splits a line at single spaces; empty fields make the line bad.
inline std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t space = line.find(' ', from);
        out.push_back(line.substr(from, space - from));
        if (space == std::string_view::npos) break;
        from = space + 1;
    }
    return out;
}

// A number in plain decimal (or hex with base 16) within 0..max, all digits.
inline bool ReadNumber(std::string_view text, std::uint64_t max, std::uint64_t& value,
                       int base = 10) {
    if (text.empty() || text.size() > 20) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    return ec == std::errc() && ptr == end && value <= max;
}

inline bool ReadSigned(std::string_view text, std::int64_t min, std::int64_t max,
                       std::int64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= min && value <= max;
}

inline bool ReadHexBytes(std::string_view text, std::string& bytes) {
    if (text.size() % 2 != 0 || text.size() / 2 > RecordingMaxSeed) return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint64_t b = 0;
        if (!ReadNumber(text.substr(i, 2), 255, b, 16)) return false;
        bytes.push_back(static_cast<char>(b));
    }
    return true;
}

inline std::string HexBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

} // namespace trels::record_text
