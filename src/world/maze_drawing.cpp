#include "world/maze_drawing.h"

#include <algorithm>
#include <array>

#include "world/char_map.h"

namespace trels {

namespace {
constexpr int kLast = MapSize - 1;

// Lines of the last column and row reach position 1120, beyond the map: only
// the part inside is stored.
inline void StoreLinePoint(int x, int y, TMapCode c) {
    if (x < 0 || y < 0 || x >= MapSize || y >= MapSize) return;
    CharMap[x][y] = c;
}

// Calls put(p) for every position p from a to c along a horizontal line (row
// fixed) or a vertical one (column fixed).
template <typename Put> bool ForLine(int x1, int y1, int x2, int y2, Put put) {
    if (y1 == y2) {
        put(std::min(x1, x2), std::max(x1, x2), [y1](int p) { return std::pair{p, y1}; });
        return true;
    }
    if (x1 == x2) {
        put(std::min(y1, y2), std::max(y1, y2), [x1](int p) { return std::pair{x1, p}; });
        return true;
    }
    return false; // slanted lines draw nothing
}
} // namespace

void DrawSolidLine(int x1, int y1, int x2, int y2) {
    ForLine(x1, y1, x2, y2, [](int a, int c, auto at) {
        for (int p = a; p <= c; ++p) {
            const auto [x, y] = at(p);
            StoreLinePoint(x, y, glyph::RawWall);
        }
    });
}

void DrawPostLine(int x1, int y1, int x2, int y2, bool withDoor) {
    ForLine(x1, y1, x2, y2, [withDoor](int a, int c, auto at) {
        for (int p : {a, a + 1, c - 1, c}) {
            const auto [x, y] = at(p);
            StoreLinePoint(x, y, glyph::RawWall);
        }
        if (!withDoor) return;
        for (int p = a + 2; p <= c - 2; ++p) {
            const auto [x, y] = at(p);
            StoreLinePoint(x, y, glyph::Door);
        }
    });
}

void DrawWallLine(int x1, int y1, int x2, int y2, TSideKind kind) {
    switch (kind) {
    case skWall:
        DrawSolidLine(x1, y1, x2, y2);
        break;
    case skDoor:
        DrawPostLine(x1, y1, x2, y2, true);
        break;
    case skGap:
        DrawPostLine(x1, y1, x2, y2, false);
        break;
    default:
        break;
    }
}

void DrawCellWalls(int x, int y) {
    const int east = CellPitch * x;
    const int south = CellPitch * y;
    DrawWallLine(east, south - CellPitch, east, south, MazeCells[x][y].SideE);
    DrawWallLine(east - CellPitch, south, east, south, MazeCells[x][y].SideS);
}

void DrawMazeCells() {
    for (int y = 1; y <= MazeSize; ++y)
        for (int x = 1; x <= MazeSize; ++x)
            DrawCellWalls(x, y);
}

void DrawBorder() {
    DrawSolidLine(0, 0, kLast, 0);
    DrawSolidLine(0, kLast, kLast, kLast);
    DrawSolidLine(0, 0, 0, kLast);
    DrawSolidLine(kLast, 0, kLast, kLast);
}

bool IsWallAt(int x, int y) {
    if (x < 0 || y < 0 || x > kLast || y > kLast) return false;
    const TMapCode c = CharMap[x][y];
    return c >= glyph::WallFirst && c <= glyph::RawWall;
}

void JoinWallGlyph(int x, int y) {
    std::uint32_t code = glyph::Door; // 144: the base of every joined piece
    if (IsWallAt(x - 1, y)) code += glyph::JoinWest;
    if (IsWallAt(x + 1, y)) code += glyph::JoinEast;
    if (IsWallAt(x, y - 1)) code += glyph::JoinNorth;
    if (IsWallAt(x, y + 1)) code += glyph::JoinSouth;
    CharMap[x][y] = code;
}

void JoinWalls() {
    for (int x = 0; x <= kLast; ++x)
        for (int y = 0; y <= kLast; ++y)
            if (IsWallAt(x, y)) JoinWallGlyph(x, y);
}

namespace {

// The joined drawing. Every pair of neighbouring wall positions in a built
// level lies on one line: parallel lines stand seven positions apart, lines
// meet only at their end positions, and every line that writes anything
// writes walls at both ends. So a wall's joined code is 144 plus the bits of
// its neighbours along each line through it, OR-ed over those lines, and a
// line can leave them as it draws. While drawing, the map holds only 0, 144
// and 144 plus bits, and the middle of a door line is reached by no other
// line, so OR-ing a line's codes into the map stores it.

constexpr int kSideLength = CellPitch + 1;
using TSidePattern = std::array<TMapCode, kSideLength>;

// The codes one side ORs into its eight positions, by kind; toward is the bit
// of the next position along the line, back the bit of the one before.
constexpr std::array<TSidePattern, 4> SidePatterns(TMapCode toward, TMapCode back) {
    const TMapCode w = glyph::Door;
    std::array<TSidePattern, 4> p{};
    p[skWall] = {TMapCode(w | toward), 0, 0, 0, 0, 0, 0, TMapCode(w | back)};
    for (int i = 1; i < kSideLength - 1; ++i)
        p[skWall][i] = TMapCode(w | toward | back);
    p[skDoor] = {TMapCode(w | toward), TMapCode(w | back), w, w, w, w,
                 TMapCode(w | toward), TMapCode(w | back)};
    p[skGap] = {TMapCode(w | toward), TMapCode(w | back), 0, 0, 0, 0,
                TMapCode(w | toward), TMapCode(w | back)};
    return p; // skOpen: nothing
}
// Down a column (rows next to each other in memory) and along a row.
constexpr auto kColumnPatterns = SidePatterns(glyph::JoinSouth, glyph::JoinNorth);
constexpr auto kRowPatterns = SidePatterns(glyph::JoinEast, glyph::JoinWest);

inline TSideKind KnownKind(TSideKind kind) {
    return kind <= skOpen ? kind : skOpen; // anything else draws nothing
}

// Lines through the last cells reach position 1120, beyond the map: their
// seventh position, 1119, gets no bit towards it, and the eighth is dropped.
constexpr int kCutAt = kLast - (CellPitch * MazeSize - CellPitch);
constexpr auto kLastRowPatterns = [] {
    auto patterns = kRowPatterns;
    for (auto& side : patterns)
        side[kCutAt] &= TMapCode(~glyph::JoinEast);
    return patterns;
}();

// The border's code at position p of a line along it: joined to the previous
// and the next position, where there is one.
constexpr TMapCode BorderCode(int p, TMapCode previous, TMapCode next) {
    return TMapCode(glyph::Door | (p > 0 ? previous : 0) | (p < kLast ? next : 0));
}

// East sides of cell column x down its map column: a run of eight positions
// per cell; the last run stops at the map's edge.
void OrEastSides(TMapCode* column, const TMazeCell* cells) {
    for (int y = 1; y < MazeSize; ++y) {
        const TSidePattern& side = kColumnPatterns[KnownKind(cells[y].SideE)];
        TMapCode* at = column + CellPitch * (y - 1);
        for (int i = 0; i < kSideLength; ++i)
            at[i] |= side[i];
    }
    TSidePattern last = kColumnPatterns[KnownKind(cells[MazeSize].SideE)];
    last[kCutAt] &= TMapCode(~glyph::JoinSouth);
    TMapCode* at = column + CellPitch * (MazeSize - 1);
    for (int i = 0; i <= kCutAt; ++i)
        at[i] |= last[i];
}

} // namespace

void DrawJoinedMaze() {
    // Column by column, each written whole while it sits in the first-level
    // cache: cleared, crossed by the south sides' lines (rows 7y), run down
    // by the east sides' line where there is one, and given its border.
    // Cell column x owns map columns 7(x - 1) .. 7(x - 1) + 6; the first of
    // them also takes the eighth position of column x - 1's south sides and
    // column x - 1's east sides.
    const TSidePattern* south[MazeSize];
    const TSidePattern* previousSouth[MazeSize];
    for (int x = 1; x <= MazeSize; ++x) {
        const TMazeCell* cells = MazeCells[x];
        const auto& patterns = x < MazeSize ? kRowPatterns : kLastRowPatterns;
        for (int y = 1; y < MazeSize; ++y)
            south[y] = &patterns[KnownKind(cells[y].SideS)];
        const int west = CellPitch * (x - 1);
        for (int i = 0; i < CellPitch && west + i < MapSize; ++i) {
            const int mapX = west + i;
            TMapCode* column = CharMap[mapX];
            std::fill_n(column, MapSize, TMapCode{0});
            if (i == 0 && x > 1) {
                for (int y = 1; y < MazeSize; ++y)
                    column[CellPitch * y] = TMapCode((*south[y])[0] | (*previousSouth[y])[CellPitch]);
                OrEastSides(column, MazeCells[x - 1]);
            } else {
                for (int y = 1; y < MazeSize; ++y)
                    column[CellPitch * y] = (*south[y])[i];
            }
            if (mapX == 0 || mapX == kLast)
                for (int p = 0; p <= kLast; ++p)
                    column[p] |= BorderCode(p, glyph::JoinNorth, glyph::JoinSouth);
            const TMapCode across = BorderCode(mapX, glyph::JoinWest, glyph::JoinEast);
            column[0] |= across;
            column[kLast] |= across;
        }
        std::copy(south, south + MazeSize, previousSouth);
    }
}

} // namespace trels
