/*
 * Draws bounded numbers from a general engine, clock-seeded by default, and from a repeatable
 * looks engine.
 */
#include "random/general_random.h"

#include <chrono>
#include <random>

namespace trels {
TGeneralRandom::TGeneralRandom()
    : FEngine(
          static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
}

std::uint32_t TGeneralRandom::Range(std::uint32_t n) {
    // With n = 0 the upper bound wraps to 0xFFFFFFFF.
    std::uniform_int_distribution<std::uint32_t> dist(0, n - 1);
    return dist(FEngine);
}

void SeedThingLooks(TThingLooks& looks, std::uint32_t looksSeed) {
    looks.engine.seed(looksSeed);
}

std::uint32_t ThingLooksRange(TThingLooks& looks, std::uint32_t n) {
    // A draw of 0x80000000 with n = 6 gives 3.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(looks.engine()) * n) >> 32);
}

} // namespace trels
