// The settings' value codec over arbitrary text: the integer reader agrees
// with a plain reference, and every integer the game writes reads back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "settings/qvr_registry.h"

using namespace trels;

namespace {

// An optional sign, then decimal digits within the signed range, or "$",
// "0x" or "0X" and up to 64 bits of hexadecimal digits taken as the bit
// pattern.
bool Reference(const std::string& text, int64_t& value) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
    int base = 10;
    if (text.compare(at, 1, "$") == 0) {
        base = 16;
        at += 1;
    } else if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
        base = 16;
        at += 2;
    }
    if (at == text.size()) return false;
    unsigned __int128 magnitude = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > (static_cast<unsigned __int128>(1) << 64)) return false;
    }
    if (base == 16) {
        if (magnitude >> 64) return false;
    } else if (magnitude > (negative ? static_cast<unsigned __int128>(1) << 63
                                     : (static_cast<unsigned __int128>(1) << 63) - 1)) {
        return false;
    }
    const auto bits = static_cast<uint64_t>(magnitude);
    value = static_cast<int64_t>(negative ? 0 - bits : bits);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int64_t parsed = 0x5EED;
    int64_t expected = 0x5EED;
    const bool ok = TryStrToInt64(text, parsed);
    FUZZ_CHECK(ok == Reference(text, expected));
    if (ok) FUZZ_CHECK(parsed == expected);

    if (size >= sizeof(int64_t)) {
        int64_t value = 0;
        std::memcpy(&value, data, sizeof value);
        const std::string stored = Int64ToSettingText(value);
        FUZZ_CHECK(stored.size() == 17 && stored[0] == '$');
        int64_t back = 0;
        FUZZ_CHECK(TryStrToInt64(stored, back) && back == value);
    }
    return 0;
}
