/*
 * Reduces a seed text to 32 bits and fills the game generator from them.
 */
#include "random/game_random.h"

namespace trels {

std::uint32_t TextCrc32(std::string_view bytes) {
    std::uint32_t c = ~static_cast<std::uint32_t>(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        c = Crc32Table[(c ^ b) & 0xFFu] ^ (c >> 8);
    }
    // An empty text gives 0xFFFFFFFF.
    return c;
}

void SeedGameFromValue(TGameRandom& r, std::uint32_t v) {
    GameRandomSeed(r, v);
    // The mix xors into the state, so it must follow the fill that overwrites it.
    GameRandomMix(r, GameSeedMixValue);
}

void SeedGameFromText(TGameRandom& r, std::string_view bytes) {
    SeedGameFromValue(r, TextCrc32(bytes));
}

std::uint32_t GameRandomFromClock(TGameRandom& r) {
    GameRandomSeedFromClock(r);
    return GameRandomNext(r);
}

} // namespace trels
