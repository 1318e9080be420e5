/*
 * Turns a 32-bit value into a game name: the low 12 bits pick three words, four bits each, and the
 * upper 20 become the ID code, so no bit is lost.
 */
#include "random/game_names.h"

namespace trels {

const char* const FirstNameWords[16] = {
    "Case", "State", "Version", "Revision", "Issue",   "Claim",  "Word",     "Verb",
    "Noun", "Pain",  "Ouch",    "Hint",     "Whisper", "Outage", "Position", "Region"};
const char* const SecondNameWords[16] = {
    "Nightmare", "Dream",   "Vision", "Scene",      "Colour", "Tint",  "Shade", "Tincture",
    "Image",     "Picture", "View",   "Background", "Odour",  "Scent", "Smell", "Stench"};
const char* const ColourNameWords[16] = {"Green", "Red",   "Blue",   "Taupe",  "Yellow", "White",
                                         "Black", "Cyan",  "Purple", "Orange", "Gold",   "Silver",
                                         "Aqua",  "Mauve", "Brown",  "Puce"};

// Only the low byte counts: 0x5A3C96 gives 0x2C from the sum and 0xDE from the fold, hence 0xF2.
std::uint8_t IdCheckByte(std::uint32_t w) {
    const std::uint32_t sum = w + (w >> 8) + (w >> 16);
    const std::uint32_t fold = (w >> 3) ^ (w >> 11) ^ (w >> 19);
    return static_cast<std::uint8_t>((sum & 0xFFu) ^ (fold & 0xFFu));
}

// Bits of a above the 24th are dropped. For a = 0 the code is 0xF25A3C96, written "K47D-5GC8",
// check byte first.
std::string EncodeIdCode(std::uint32_t a) {
    const std::uint32_t w = (a & 0xFFFFFFu) ^ IdWhiteningMask;
    const std::uint32_t code = (static_cast<std::uint32_t>(IdCheckByte(w)) << 24) | w;
    std::string out;
    out.reserve(9);
    for (int nibble = 7; nibble >= 0; --nibble) {
        if (nibble == 3) out += '-';
        out += IdAlphabet[(code >> (4 * nibble)) & 0xFu];
    }
    return out;
}

// For example, 0x21 gives "State Vision Green (K47D-5GC8)".
std::string MakeGameName(std::uint32_t v) {
    std::string name = FirstNameWords[v & 15u];
    name += ' ';
    name += SecondNameWords[(v >> 4) & 15u];
    name += ' ';
    name += ColourNameWords[(v >> 8) & 15u];
    name += " (";
    name += EncodeIdCode(v >> 12);
    name += ')';
    return name;
}

} // namespace trels
