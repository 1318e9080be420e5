/*
 * Writes the figures of one run to a stream that the caller opened and still owns, as lines of a
 * key and its value. The seed goes out twice, escaped as text and as the hex digits of its bytes.
 * One success flag passes through each write, so the return value covers them all.
 */
#include "figures_text.h"

#include <string>

#include "record/recording.h"

namespace trels::tools {

namespace {
std::string Hex(std::string_view bytes) {
    // Indexed by a value from 0 to 15, one half of a byte at a time.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // A plain char may be negative, and its shifted value would then index before the table;
        // byte 0xE9 gives "e9".
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15u];
    }
    return out;
}
} // namespace

bool PrintRunFigures(FILE* out, const TRunFigures& f, std::string_view seedUtf8,
                     const TRecordingFigures* proof) {
    const auto ull = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    const std::uint32_t share = ExploredPerTenThousand(f);
    bool bOk = std::fputs("trels-figures 1\n", out) >= 0;
    if (proof) {
        if (proof->proof == TRunProof::CheckFailed)
            bOk = bOk && std::fprintf(out, "proof %s %llu\n", RunProofWord(proof->proof),
                                      ull(proof->failedTick)) > 0;
        else
            bOk = bOk && std::fprintf(out, "proof %s\n", RunProofWord(proof->proof)) > 0;
    }
    // Once a write has failed nothing more is printed. 12345 ticks come out as 123.45 seconds, and
    // a share of 1234 as 0.1234.
    bOk = bOk &&
          std::fprintf(out,
                       "seed %s\nbytes %s\nrooms %d\nticks %llu\nseconds %llu.%02llu\n"
                       "treasures %u\npotions %u\nbag %d\nexplored %u\nmap %u\n"
                       "explored-share %u.%04u\nsprint %d\nlast-treasure-tick %llu\n",
                       EscapeSeed(seedUtf8).c_str(), Hex(f.seedBytes).c_str(), f.bRooms ? 1 : 0,
                       ull(f.ticks), ull(f.ticks / 100), ull(f.ticks % 100), f.treasures, f.potions,
                       f.bagItems, f.explored, TRunFigures::MapPositions, share / 10000,
                       share % 10000, f.bSprint ? 1 : 0, ull(f.lastTreasureTick)) > 0;
    return bOk;
}

} // namespace trels::tools
