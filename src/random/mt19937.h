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

// Each game owns its generator (the level's GameRandom); these step the one
// they are given.
void GameRandomSeed(TGameRandom& r, std::uint32_t seed);
void GameRandomMix(TGameRandom& r, std::uint32_t a);
void GameRandomRegenerate(TGameRandom& r); // renews the block; used by GameRandomNext

inline std::uint32_t GameRandomNext(TGameRandom& r) {
    if (r.index >= MtN) GameRandomRegenerate(r);
    return r.tempered[r.index++];
}

// An integer in 0..n-1 by multiply-high. Always consumes exactly one draw,
// also for n = 0 and n = 1 (both give 0).
inline std::uint32_t GameRandomRange(TGameRandom& r, std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(GameRandomNext(r)) * n) >> 32);
}

// Seeds from the low 32 bits of the steady clock, with no mixing pass.
void GameRandomSeedFromClock(TGameRandom& r);

// The tempering of one state word.
constexpr std::uint32_t MtTemper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

} // namespace trels
