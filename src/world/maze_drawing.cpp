#include "world/maze_drawing.h"

#include <algorithm>

#include "world/char_map.h"

namespace trels {

namespace {
constexpr int kLast = MapSize - 1;

// Lines of the last column and row reach position 1120, beyond the map: only
// the part inside is stored.
inline void StoreLinePoint(int x, int y, std::uint32_t c) {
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
    const std::uint32_t c = CharMap[x][y];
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

void JoinMazeWalls() {
    // Maze lines lie on every seventh column and row, the border on the first
    // and last: elsewhere in a column only those rows can hold a wall. The
    // join's result does not depend on the order in which positions are
    // rewritten, so visiting fewer of them gives the same map.
    for (int x = 0; x <= kLast; ++x) {
        if (x % CellPitch == 0 || x == kLast) {
            for (int y = 0; y <= kLast; ++y)
                if (IsWallAt(x, y)) JoinWallGlyph(x, y);
            continue;
        }
        for (int y = 0; y <= kLast; y += CellPitch)
            if (IsWallAt(x, y)) JoinWallGlyph(x, y);
        if (IsWallAt(x, kLast)) JoinWallGlyph(x, kLast);
    }
}

} // namespace trels
