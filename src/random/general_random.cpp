#include "random/general_random.h"

#include <chrono>
#include <random>

namespace trels {
namespace {
std::mt19937& Engine() {
    static std::mt19937 engine(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return engine;
}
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

void SeedThingLooks(TThingLooks& looks, std::uint32_t looksSeed) {
    looks.engine.seed(looksSeed);
}

std::uint32_t ThingLooksRange(TThingLooks& looks, std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(looks.engine()) * n) >> 32);
}

} // namespace trels
