#pragma once
// The game's seeded generator: MT19937 with the 69069 state filling and a
// mixing pass for game seeds. Levels depend on every bit of it.
#include <cstdint>

namespace trels {

constexpr int MtN = 624;
constexpr int MtM = 397;
constexpr std::uint32_t MtDefaultSeed = 4357;
constexpr std::uint32_t MtIndexRegenerate = 624;
constexpr std::uint32_t MtIndexUnseeded = 625;

struct TGameRandom {
    std::uint32_t state[MtN];
    // Next word to hand out: 0..623 ready, 624 regenerate first, 625 never seeded.
    std::int32_t index = MtIndexUnseeded;
    // The tempered outputs of the current state block. Tempering a whole block at
    // regeneration keeps a draw down to one load.
    std::uint32_t tempered[MtN];
};

extern TGameRandom GameRandom;

void GameRandomSeed(std::uint32_t seed);
void GameRandomMix(std::uint32_t a);
void GameRandomRegenerate(); // renews the block; used by GameRandomNext

inline std::uint32_t GameRandomNext() {
    if (GameRandom.index >= MtN) GameRandomRegenerate();
    return GameRandom.tempered[GameRandom.index++];
}

// An integer in 0..n-1 by multiply-high. Always consumes exactly one draw,
// also for n = 0 and n = 1 (both give 0).
inline std::uint32_t GameRandomRange(std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(GameRandomNext()) * n) >> 32);
}

// Seeds from the low 32 bits of the steady clock, with no mixing pass.
void GameRandomSeedFromClock();

// The tempering of one state word.
constexpr std::uint32_t MtTemper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

} // namespace trels
