#pragma once
// Seeding the game generator from a game seed, and the clock draw for random games.
#include <cstdint>
#include <string_view>

#include "random/mt19937.h"

namespace trels {

constexpr std::uint32_t GameSeedMixValue = 4660; // 0x1234

extern std::uint32_t Crc32Table[256];

void BuildCrc32Table();
// The game's CRC variant: starts from NOT length and is not complemented at the
// end. It is not the standard CRC-32.
std::uint32_t TextCrc32(std::string_view bytes);
void SeedGameFromValue(std::uint32_t v);
// bytes: the seed text already converted to Windows-1252.
void SeedGameFromText(std::string_view bytes);
std::uint32_t GameRandomFromClock();

} // namespace trels
