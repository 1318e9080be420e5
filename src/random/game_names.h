#pragma once
// Names of random games: three words and an ID code. The name is the game's seed,
// so every constant here is part of every random game ever played.
#include <cstdint>
#include <string>

namespace trels {

extern const char* const FirstNameWords[16];
extern const char* const SecondNameWords[16];
extern const char* const ColourNameWords[16];

constexpr std::uint32_t IdWhiteningMask = 0x5A3C96;
// Sixteen symbols without the look-alikes 0/O and 1/I.
constexpr char IdAlphabet[17] = "23456789BCDFGHJK";

std::uint8_t IdCheckByte(std::uint32_t w);
std::string EncodeIdCode(std::uint32_t a);
std::string MakeGameName(std::uint32_t v);

} // namespace trels
