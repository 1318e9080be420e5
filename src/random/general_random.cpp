/*
 * Keeps two generators apart from the game's own, so drawing looks never shifts a level.
 */
#include "random/general_random.h"

#include <chrono>
#include <random>

namespace trels {
namespace {
// Built on first use, so SeedGeneralRandom replaces the clock seed.
std::mt19937& Engine() {
    static std::mt19937 engine(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return engine;
}

// std::mt19937's output is fixed by the standard; a distribution's is not.
std::mt19937 gLooks;
} // namespace

void SeedGeneralRandom(std::uint32_t seed) {
    Engine().seed(seed);
}

std::uint32_t GeneralRandomRange(std::uint32_t n) {
    std::uniform_int_distribution<std::uint32_t> dist(0, n - 1);
    return dist(Engine());
}

std::uint32_t GeneralRandom32() {
    return static_cast<std::uint32_t>(Engine()());
}

void SeedThingLooks(std::uint32_t looksSeed) {
    gLooks.seed(looksSeed);
}

// The high half of the product: with n = 3, a draw of 0x80000000 gives 1.
std::uint32_t ThingLooksRange(std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(gLooks()) * n) >> 32);
}

} // namespace trels
