#pragma once
// The general-purpose generator, seeded from the clock when it is made and
// never from a game seed, and the generator of one game's looks that each
// game start seeds from it. Only the things' looks come from these. The
// window and each tool own a general generator of their own.
#include <cstdint>
#include <random>

namespace trels {

class TGeneralRandom {
  public:
    // Seeded from the clock.
    TGeneralRandom();
    explicit TGeneralRandom(std::uint32_t seed) : FEngine(seed) {}

    void Seed(std::uint32_t seed) { FEngine.seed(seed); }
    // A whole number in 0..n-1 (n >= 1), uniform.
    std::uint32_t Range(std::uint32_t n);
    // A whole 32-bit draw: what a game start takes as its looks seed.
    std::uint32_t Next32() { return static_cast<std::uint32_t>(FEngine()); }

  private:
    std::mt19937 FEngine;
};

// The things' looks of one game come from a generator of their own, seeded
// with the game's looks seed, so that the same seed shows the same monsters
// again (a recording played back, a snapshot restored).
// std::mt19937's output is fixed by the standard; a distribution's is not.
struct TThingLooks {
    std::mt19937 engine;
};
void SeedThingLooks(TThingLooks& looks, std::uint32_t looksSeed);
// A whole number in 0..n-1 by multiply-high: the same on every standard library.
std::uint32_t ThingLooksRange(TThingLooks& looks, std::uint32_t n);

} // namespace trels
