#pragma once
// Seeding the game generator from a game seed, and the clock draw for random games.
#include <array>
#include <cstdint>
#include <string_view>

#include "random/mt19937.h"

namespace trels {

constexpr std::uint32_t GameSeedMixValue = 4660; // 0x1234

// The reflected CRC-32 table (polynomial 0xEDB88320), made by the compiler.
constexpr std::array<std::uint32_t, 256> Crc32Table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t j = 0; j < 256; ++j) {
        std::uint32_t c = j;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[j] = c;
    }
    return table;
}();

// The game's CRC variant: starts from NOT length and is not complemented at the
// end. It is not the standard CRC-32.
std::uint32_t TextCrc32(std::string_view bytes);
void SeedGameFromValue(TGameRandom& r, std::uint32_t v);
// bytes: the seed text already converted to Windows-1252.
void SeedGameFromText(TGameRandom& r, std::string_view bytes);
std::uint32_t GameRandomFromClock(TGameRandom& r);

} // namespace trels
