#include "game/overview.h"

#include <algorithm>
#include <cstring>

namespace trels {

namespace {

constexpr std::array<std::uint32_t, MapClassCount> ClassColours = {
    0xFF14161Cu, // fog: nearly the background, a shade bluer
    0xFF3A3A44u, // floor
    0xFFA8A8B4u, // wall
    0xFFE0342Cu, // monster
    0xFFFF8A00u, // door
    0xFF2E9BFFu, // magic
    0xFFFFD700u, // treasure
    0xFFFFFFFFu, // hero
};

// Classes by the low eight bits of a code, which are all the game looks at.
constexpr std::array<std::uint8_t, 256> ClassTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::uint32_t c = 0; c < 256; ++c) {
        TMapClass k = TMapClass::Wall; // anything the player cannot walk into
        if (c == glyph::Floor)
            k = TMapClass::Floor;
        else if (c == glyph::Door)
            k = TMapClass::Door;
        else if (IsWallGlyph(c))
            k = TMapClass::Wall;
        else if (IsPlayerGlyph(c) || (c >= glyph::SwordNE_SW && c <= glyph::SwordE_W))
            k = TMapClass::Hero;
        else if (IsTreasureGlyph(c))
            k = TMapClass::Treasure;
        else if (IsMagicGlyph(c))
            k = TMapClass::Magic;
        else if (IsThingGlyph(c))
            k = TMapClass::Monster;
        table[c] = static_cast<std::uint8_t>(k);
    }
    return table;
}();

constexpr int Strip = 32; // columns sorted together, so each column is read in order

} // namespace

TMapClass MapClassOf(std::uint32_t code) {
    return static_cast<TMapClass>(ClassTable[Low8(code)]);
}

std::uint32_t MapClassColour(TMapClass c) {
    return ClassColours[static_cast<std::size_t>(c)];
}

void TOverviewMap::Build(const TCharMap& map, const TExploredBits& explored, bool bWholeLevel) {
    FClasses.resize(static_cast<std::size_t>(MapSize) * MapSize);
    std::array<int, MapClassCount> seen{};
    std::array<int, MapClassCount> anywhere{};
    // The map lies column after column and the classes row after row: a strip
    // of columns at a time keeps both sides of the copy in the cache.
    for (int x0 = 0; x0 < MapSize; x0 += Strip) {
        const int x1 = std::min(MapSize, x0 + Strip);
        for (int y = 0; y < MapSize; ++y) {
            std::uint8_t* out = &FClasses[static_cast<std::size_t>(y) * MapSize];
            const std::uint64_t* bits = explored.Row(y);
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t k = ClassTable[map[x][y] & 0xFFu];
                ++anywhere[k];
                const bool bSeen = ((bits[x / 64] >> (x % 64)) & 1u) != 0;
                ++seen[bSeen ? k : std::uint8_t{0}];
                out[x] = bSeen || bWholeLevel ? k : std::uint8_t{0};
            }
        }
    }
    const auto of = [](const std::array<int, MapClassCount>& h, TMapClass c) {
        return h[static_cast<std::size_t>(c)];
    };
    FCounts.treasuresSeen = of(seen, TMapClass::Treasure);
    FCounts.potionsSeen = of(seen, TMapClass::Magic);
    FCounts.monstersSeen = of(seen, TMapClass::Monster);
    FCounts.treasuresOnMap = of(anywhere, TMapClass::Treasure);
    FCounts.potionsOnMap = of(anywhere, TMapClass::Magic);
    FCounts.explored = explored.Count();
}

void TOverviewMap::RenderFitted(std::uint32_t* out, int side, int stride) const {
    if (!Built() || side <= 0) return;
    side = std::min(side, MapSize);
    // Position x lands on pixel x * side / MapSize: every pixel gets one
    // position or more, and keeps the most important.
    std::vector<int> pixelOf(MapSize);
    for (int x = 0; x < MapSize; ++x)
        pixelOf[x] = x * side / MapSize;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(side));
    int row = 0;
    const auto flush = [&] {
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(row) * stride;
        for (int p = 0; p < side; ++p)
            target[p] = ClassColours[line[p]];
        std::fill(line.begin(), line.end(), std::uint8_t{0});
    };
    for (int y = 0; y < MapSize; ++y) {
        const int r = y * side / MapSize;
        if (r != row) {
            flush();
            row = r;
        }
        const std::uint8_t* source = &FClasses[static_cast<std::size_t>(y) * MapSize];
        for (int x = 0; x < MapSize; ++x) {
            std::uint8_t& p = line[pixelOf[x]];
            p = std::max(p, source[x]);
        }
    }
    flush();
}

void TOverviewMap::RenderZoomed(std::uint32_t* out, int width, int height, int stride, int zoom,
                                int originX, int originY) const {
    if (!Built() || width <= 0 || height <= 0 || zoom <= 0) return;
    const long long mapPixels = static_cast<long long>(MapSize) * zoom;
    // The columns of the picture that lie on the map: [first, last).
    const int first = static_cast<int>(std::clamp<long long>(-originX, 0, width));
    const int last = static_cast<int>(std::clamp<long long>(mapPixels - originX, first, width));
    int previous = -2;
    for (int j = 0; j < height; ++j) {
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(j) * stride;
        const long long py = static_cast<long long>(originY) + j;
        const int y = py >= 0 && py < mapPixels ? static_cast<int>(py / zoom) : -1;
        if (j > 0 && y == previous) {
            // The same map row as the line above: a plain copy.
            std::memcpy(target, target - stride, static_cast<std::size_t>(width) * 4);
            continue;
        }
        previous = y;
        if (y < 0 || first == last) {
            std::fill_n(target, width, OverviewBackground);
            continue;
        }
        std::fill_n(target, first, OverviewBackground);
        std::fill_n(target + last, width - last, OverviewBackground);
        const std::uint8_t* source = &FClasses[static_cast<std::size_t>(y) * MapSize];
        // Position by position, each zoom pixels wide; the first may be cut.
        long long px = static_cast<long long>(originX) + first;
        int x = static_cast<int>(px / zoom);
        int i = first;
        int run = zoom - static_cast<int>(px % zoom);
        while (i < last) {
            const std::uint32_t colour = ClassColours[source[x]];
            const int n = std::min(run, last - i);
            std::fill_n(target + i, n, colour);
            i += n;
            ++x;
            run = zoom;
        }
    }
}

} // namespace trels
