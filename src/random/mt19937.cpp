#include "random/mt19937.h"

#include <chrono>

namespace trels {

namespace {
constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr std::uint32_t kMag01[2] = {0, kMatrixA};

inline std::uint32_t Twist(std::uint32_t a, std::uint32_t b, std::uint32_t far) {
    const std::uint32_t y = (a & kUpperMask) | (b & kLowerMask);
    return far ^ (y >> 1) ^ kMag01[y & 1u];
}
} // namespace

void GameRandomSeed(TGameRandom& r, std::uint32_t seed) {
    std::uint32_t x = seed;
    for (int i = 0; i < MtN; ++i) {
        std::uint32_t w = x & 0xFFFF0000u;
        x = 69069u * x + 1u;
        w |= x >> 16;
        x = 69069u * x + 1u;
        r.state[i] = w;
    }
    r.index = MtIndexRegenerate;
}

void GameRandomMix(TGameRandom& r, std::uint32_t a) {
    std::uint32_t m0 = a + 1, m1 = a + 2, m2 = a + 3, m3 = a + 4, m4 = a + 5;
    for (int i = 0; i < MtN; ++i) {
        m0 = m0 + (m3 >> 5);
        m1 = (m1 ^ m2) + m0;
        m2 = m0 + (m1 << 13);
        m3 = (m3 ^ m4) + m0;
        m4 = m4 + m0;
        r.state[i] ^= (m1 ^ m2 ^ m3);
    }
}

void GameRandomRegenerate(TGameRandom& r) {
    if (r.index == static_cast<std::int32_t>(MtIndexUnseeded)) GameRandomSeed(r, MtDefaultSeed);
    std::uint32_t* s = r.state;
    // Split into the three ranges of the in-place pass so that the inner loops
    // need no modulo; the result equals the word-by-word pass.
    int k = 0;
    for (; k < MtN - MtM; ++k)
        s[k] = Twist(s[k], s[k + 1], s[k + MtM]);
    for (; k < MtN - 1; ++k)
        s[k] = Twist(s[k], s[k + 1], s[k + MtM - MtN]);
    s[MtN - 1] = Twist(s[MtN - 1], s[0], s[MtM - 1]);
    for (int i = 0; i < MtN; ++i)
        r.tempered[i] = MtTemper(s[i]);
    r.index = 0;
}

void GameRandomSeedFromClock(TGameRandom& r) {
    // The general-purpose generator (thing shapes) is a separate object, so
    // reading the clock here leaves its sequence untouched.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    GameRandomSeed(r, static_cast<std::uint32_t>(ticks));
}

} // namespace trels
