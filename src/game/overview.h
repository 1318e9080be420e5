#pragma once
// The overview map's picture: every map position sorted into a class (fog,
// floor, wall, monster, door, magic, treasure, hero), counted, and drawn as
// 32-bit 0xAARRGGBB pixels either whole steps per position or shrunk to fit.
// When a shrunk pixel covers several positions the most important class wins,
// so a door, a potion, a treasure or the hero is never lost.
#include <array>
#include <cstdint>
#include <vector>

#include "game/explored.h"
#include "world/char_map.h"

namespace trels {

// In rising importance: a pixel shows the highest class among its positions.
enum class TMapClass : std::uint8_t { Fog, Floor, Wall, Monster, Door, Magic, Treasure, Hero };
constexpr int MapClassCount = 8;

// The class of a glyph code on an explored position.
TMapClass MapClassOf(std::uint32_t code);

// The colour of each class, and of the parts of a picture beyond the map.
std::uint32_t MapClassColour(TMapClass c);
constexpr std::uint32_t OverviewBackground = 0xFF000000u;

// What the map holds, as the overview counts it.
struct TOverviewCounts {
    int treasuresSeen = 0; // on explored positions
    int potionsSeen = 0;
    int monstersSeen = 0;
    int treasuresOnMap = 0; // anywhere, seen or not
    int potionsOnMap = 0;
    int explored = 0; // positions
};

class TOverviewMap {
  public:
    // Sorts the map into classes. Positions that explored does not hold show
    // as fog unless wholeLevel is set; what counts as seen is what explored
    // holds, either way.
    void Build(const TCharMap& map, const TExploredBits& explored, bool bWholeLevel);
    TMapClass At(int x, int y) const {
        return static_cast<TMapClass>(FClasses[static_cast<std::size_t>(y) * MapSize + x]);
    }
    const TOverviewCounts& Counts() const { return FCounts; }
    bool Built() const { return !FClasses.empty(); }

    // The whole map shrunk to side x side pixels (side below MapSize), into
    // out with stride pixels per row.
    void RenderFitted(std::uint32_t* out, int side, int stride) const;
    // width x height pixels of the map drawn zoom pixels per position, the
    // top left pixel being pixel (originX, originY) of the whole map so
    // drawn; pixels beyond the map get the background.
    void RenderZoomed(std::uint32_t* out, int width, int height, int stride, int zoom, int originX,
                      int originY) const;

  private:
    std::vector<std::uint8_t> FClasses; // row after row
    TOverviewCounts FCounts;
};

} // namespace trels
