#include "random/game_random.h"

namespace trels {

std::uint32_t Crc32Table[256];

void BuildCrc32Table() {
    for (std::uint32_t j = 0; j < 256; ++j) {
        std::uint32_t c = j;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        Crc32Table[j] = c;
    }
}

std::uint32_t TextCrc32(std::string_view bytes) {
    std::uint32_t c = ~static_cast<std::uint32_t>(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        c = Crc32Table[(c ^ b) & 0xFFu] ^ (c >> 8);
    }
    return c;
}

void SeedGameFromValue(std::uint32_t v) {
    GameRandomSeed(v);
    GameRandomMix(GameSeedMixValue);
}

void SeedGameFromText(std::string_view bytes) {
    SeedGameFromValue(TextCrc32(bytes));
}

std::uint32_t GameRandomFromClock() {
    GameRandomSeedFromClock();
    return GameRandomNext();
}

} // namespace trels
