// trels-map: writes the level of a seed as raw glyph codes or as an overview picture.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/replace_file.h"
#include "game/level.h"
#include "game/session.h"
#include "world/char_map.h"
#include "world/host.h"

#include "tool_support.h"

namespace {

using namespace trels;
using namespace trels::tools;

#define TRELS_MAP_USAGE "usage: trels-map [--no-rooms] [--png FILE] [--] SEED\n"
const char* const kUsage = TRELS_MAP_USAGE;
const char* const kHelp = TRELS_MAP_USAGE
    "Builds the level of SEED as the game does and writes its map: 1120 x 1120\n"
    "glyph codes, one byte each, row by row, to standard output.\n"
    "\n"
    "  --no-rooms  build the maze without rooms\n"
    "  --png FILE  write an overview picture, one pixel a position, to FILE instead\n"
    "  --          the next argument is the seed, even if it starts with -\n"
    "  --help      show this help\n"
    "  --version   show the version\n";

struct Rgb {
    unsigned char r, g, b;
};

// The first test that matches decides the colour, so the order of the tests matters wherever two
// glyph classes overlap. Magenta at the end makes an unexpected code stand out in the picture.
Rgb ColourOf(std::uint32_t c) {
    if (c == glyph::Floor) return {18, 18, 26};
    if (c == glyph::Door) return {176, 112, 48};
    if (IsWallGlyph(c)) return {150, 150, 165};
    if (IsPlayerGlyph(c)) return {60, 255, 90};
    if (IsTreasureGlyph(c)) return {250, 205, 40};
    if (IsMagicGlyph(c)) return {70, 120, 255};
    if (IsThingGlyph(c)) return {230, 40, 40};
    return {255, 0, 255}; // nothing else belongs in a level
}

// libpng's own error text ("Write Error") would stand before the caller's
// message, which names the file and the cause.
[[noreturn]] void LeaveQuietly(png_structp png, png_const_charp) {
    // Jumps back to the setjmp in EncodePng. libpng requires that an error handler never returns
    // to it.
    png_longjmp(png, 1);
}

// libpng reports errors by longjmp, so this keeps nothing in locals that
// changes after the jump point.
bool EncodePng(const TCharMap& CharMap, FILE* file) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveQuietly, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // One row, reused for the whole picture at three bytes a pixel. It is built before the setjmp,
    // so a jump back doesn't skip its construction and both ways out free it.
    std::vector<png_byte> row(MapSize * 3);
    // setjmp gives 0 on the first pass. An error in a png call below lands here again with a
    // non-zero value, and the structs are then freed.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, MapSize, MapSize, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x) {
            // The map is indexed column first, while PNG wants whole rows from the top, hence y in
            // the outer loop. The pixel at x = 2 fills bytes 6, 7 and 8.
            const Rgb c = ColourOf(CharMap[x][y]);
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    FailWritesOverSizeLimit();
    ToolOptions options;
    const char* pngPath = nullptr;
    const char* seed = nullptr;
    bool bOptions = true; // until "--": whatever follows it is the seed
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (bOptions && PrintedHelpOrVersion(arg, "trels-map", kHelp)) return 0;
        // Only a double dash marks an option: -5 is taken as a seed, but --5 needs a -- before it.
        // A second seed is a usage error.
        if (!bOptions || (arg != "--" && arg.rfind("--", 0) != 0)) {
            if (seed) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            // Points into argv, because arg is gone after this turn of the loop.
            seed = argv[i];
        } else if (arg == "--") {
            bOptions = false;
        } else if (arg == "--no-rooms") {
            options.rooms = false;
        } else if (arg == "--png" && i + 1 < argc) {
            // Takes the next argument whatever it looks like. With --png as the last argument, the
            // branch fails and usage is printed.
            pngPath = argv[++i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // An empty argument is still a seed, as its pointer is not null.
    if (!seed) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    TGameSession session;
    BuildSeedLevel(session, seed, options);
    const TCharMap& map = session.Level().CharMap;

    if (pngPath) {
        TReplaceError error;
        if (!ReplaceFile(
                pngPath, [&map](FILE* file) { return EncodePng(map, file); }, error, true)) {
            std::fprintf(stderr, "trels-map: %s\n", error.message.c_str());
            return 1;
        }
        return 0;
    }
    // The map is written first, as the argument of the check. Exit status 1 means failed output, 2
    // a usage error.
    return StandardOutputWritten("trels-map", WriteMapRows(map, stdout)) ? 0 : 1;
}
