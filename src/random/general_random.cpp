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

} // namespace trels
