#pragma once
// The general-purpose generator: only the looks of the things come from it.
// It is seeded from the clock at start and never from a game seed.
#include <cstdint>

namespace trels {

void SeedGeneralRandom(std::uint32_t seed);
// A whole number in 0..n-1 (n >= 1), uniform.
std::uint32_t GeneralRandomRange(std::uint32_t n);

} // namespace trels
