#include "world/maze_drawing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

// TRELS_PORTABLE_CODE (a CMake option) forces the plain stores, so that they
// are built and tested on x86-64 too.
#if defined(__SSE2__) && !defined(TRELS_PORTABLE_CODE)
#define TRELS_SSE2_STORES 1
#include <emmintrin.h>
#endif

#include "world/char_map.h"
#include "world/world_state.h"

namespace trels {

namespace {
constexpr int kLast = MapSize - 1;

// Lines of the last column and row reach position 1120, beyond the map: only
// the part inside is stored.
inline void StoreLinePoint(TCharMap& map, int x, int y, TMapCode c) {
    if (x < 0 || y < 0 || x >= MapSize || y >= MapSize) return;
    map[x][y] = c;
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

void DrawSolidLine(TWorldState& w, int x1, int y1, int x2, int y2) {
    TCharMap& map = w.CharMap;
    ForLine(x1, y1, x2, y2, [&map](int a, int c, auto at) {
        for (int p = a; p <= c; ++p) {
            const auto [x, y] = at(p);
            StoreLinePoint(map, x, y, glyph::RawWall);
        }
    });
}

void DrawPostLine(TWorldState& w, int x1, int y1, int x2, int y2, bool withDoor) {
    TCharMap& map = w.CharMap;
    ForLine(x1, y1, x2, y2, [&map, withDoor](int a, int c, auto at) {
        for (int p : {a, a + 1, c - 1, c}) {
            const auto [x, y] = at(p);
            StoreLinePoint(map, x, y, glyph::RawWall);
        }
        if (!withDoor) return;
        for (int p = a + 2; p <= c - 2; ++p) {
            const auto [x, y] = at(p);
            StoreLinePoint(map, x, y, glyph::Door);
        }
    });
}

void DrawWallLine(TWorldState& w, int x1, int y1, int x2, int y2, TSideKind kind) {
    switch (kind) {
    case skWall:
        DrawSolidLine(w, x1, y1, x2, y2);
        break;
    case skDoor:
        DrawPostLine(w, x1, y1, x2, y2, true);
        break;
    case skGap:
        DrawPostLine(w, x1, y1, x2, y2, false);
        break;
    default:
        break;
    }
}

void DrawCellWalls(TWorldState& w, int x, int y) {
    const int east = CellPitch * x;
    const int south = CellPitch * y;
    DrawWallLine(w, east, south - CellPitch, east, south, w.MazeCells[x][y].SideE);
    DrawWallLine(w, east - CellPitch, south, east, south, w.MazeCells[x][y].SideS);
}

void DrawMazeCells(TWorldState& w) {
    for (int y = 1; y <= MazeSize; ++y)
        for (int x = 1; x <= MazeSize; ++x)
            DrawCellWalls(w, x, y);
}

void DrawBorder(TWorldState& w) {
    DrawSolidLine(w, 0, 0, kLast, 0);
    DrawSolidLine(w, 0, kLast, kLast, kLast);
    DrawSolidLine(w, 0, 0, 0, kLast);
    DrawSolidLine(w, kLast, 0, kLast, kLast);
}

bool IsWallAt(const TWorldState& w, int x, int y) {
    if (x < 0 || y < 0 || x > kLast || y > kLast) return false;
    const TMapCode c = w.CharMap[x][y];
    return c >= glyph::WallFirst && c <= glyph::RawWall;
}

void JoinWallGlyph(TWorldState& w, int x, int y) {
    std::uint32_t code = glyph::Door; // 144: the base of every joined piece
    if (IsWallAt(w, x - 1, y)) code += glyph::JoinWest;
    if (IsWallAt(w, x + 1, y)) code += glyph::JoinEast;
    if (IsWallAt(w, x, y - 1)) code += glyph::JoinNorth;
    if (IsWallAt(w, x, y + 1)) code += glyph::JoinSouth;
    w.CharMap[x][y] = code;
}

void JoinWalls(TWorldState& w) {
    for (int x = 0; x <= kLast; ++x)
        for (int y = 0; y <= kLast; ++y)
            if (IsWallAt(w, x, y)) JoinWallGlyph(w, x, y);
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

// A line column: the east sides of one cell column run down it, eight
// positions a cell, and the row lines cross it at rows 7y with codes[y]
// (row 0 is the border's); lastRow goes to the bottom border. Each cell's
// run is stored whole, then its first position gets what meets there: the
// previous run's end and the crossing row.
void WriteLineColumn(TMapCode* column, const TMazeCell* cells, const TMapCode* codes,
                     TMapCode lastRow) {
    TMapCode previousEnd = 0;
    for (int y = 1; y < MazeSize; ++y) {
        const TSidePattern& side = kColumnPatterns[KnownKind(cells[y].SideE)];
        TMapCode* at = column + CellPitch * (y - 1);
        std::memcpy(at, side.data(), sizeof(side));
        at[0] = TMapCode(side[0] | previousEnd | codes[y - 1]);
        previousEnd = side[CellPitch];
    }
    // The last run stops at the map's edge.
    TSidePattern last = kColumnPatterns[KnownKind(cells[MazeSize].SideE)];
    last[kCutAt] &= TMapCode(~glyph::JoinSouth);
    last[0] |= TMapCode(previousEnd | codes[MazeSize - 1]);
    last[kCutAt] |= lastRow;
    std::memcpy(column + CellPitch * (MazeSize - 1), last.data(), (kCutAt + 1) * sizeof(TMapCode));
}

#if defined(TRELS_SSE2_STORES)
// Sets byte At of a run of 16-byte pieces to code. SSE2 inserts 16 bits at a
// time, so the other byte of that pair is cleared: no two codes of a block
// share a pair, as they lie seven bytes apart.
template <int At> inline void InsertByte(__m128i* pieces, TMapCode code) {
    constexpr int kShift = 8 * (At % 2);
    pieces[At / 16] = _mm_insert_epi16(pieces[At / 16], code << kShift, (At % 16) / 2);
}
#endif

// Columns that only the row lines cross, all alike: at row 7y the code at
// `position` of rows[y] (rows[0] is the border's), nothing between them, and
// lastRow at the bottom border.
void WriteCrossedColumns(TMapCode* const* columns, int count, const TSidePattern* const* rows,
                         int position, TMapCode lastRow) {
    // Rows 7y repeat every 16 cells: a block of 112 rows, seven 16-byte
    // pieces, is put together once and stored into every column.
    constexpr int kBlockCells = 16;
    constexpr int kBlockRows = kBlockCells * CellPitch;
    constexpr int kBlocks = MapSize / kBlockRows;
    static_assert(MapSize % kBlockRows == 0 && kBlocks * kBlockCells == MazeSize);
    const auto codes = [rows, position](int y) { return (*rows[y])[position]; };
#if defined(TRELS_SSE2_STORES)
    // The pieces are made in registers: stored byte by byte into a buffer
    // and read back 16 bytes at a time, they would wait on every byte
    // (BM_DrawJoinedMaze, bench/README.md).
    constexpr int kPieces = kBlockRows / 16;
    for (int block = 0; block < kBlocks; ++block) {
        __m128i pieces[kPieces];
        for (__m128i& piece : pieces)
            piece = _mm_setzero_si128();
        const auto insertAll = [&]<int... K>(std::integer_sequence<int, K...>) {
            (InsertByte<CellPitch * K>(pieces, codes(kBlockCells * block + K)), ...);
        };
        insertAll(std::make_integer_sequence<int, kBlockCells>{});
        if (block == kBlocks - 1) InsertByte<kBlockRows - 1>(pieces, lastRow);
        for (int c = 0; c < count; ++c) {
            auto* out = reinterpret_cast<__m128i*>(columns[c] + kBlockRows * block);
            for (int j = 0; j < kPieces; ++j)
                _mm_storeu_si128(out + j, pieces[j]);
        }
    }
#else
    for (int block = 0; block < kBlocks; ++block) {
        TMapCode piece[kBlockRows] = {};
        for (int k = 0; k < kBlockCells; ++k)
            piece[CellPitch * k] = codes(kBlockCells * block + k);
        if (block == kBlocks - 1) piece[kBlockRows - 1] = lastRow;
        for (int c = 0; c < count; ++c)
            std::memcpy(columns[c] + kBlockRows * block, piece, sizeof piece);
    }
#endif
}

} // namespace

void DrawJoinedMaze(TWorldState& w) {
    TCharMap& CharMap = w.CharMap;
    const TMazeCells& MazeCells = w.MazeCells;
    // Column by column, each written whole and once: the south sides' lines
    // cross each at rows 7y, the east sides' line runs down it where there is
    // one, and the border goes round. Cell column x owns map columns
    // 7(x - 1) .. 7(x - 1) + 6; the first of them also takes the eighth
    // position of column x - 1's south sides, and column x - 1's east sides.
    // The south sides give their middle positions 2..5 the same codes, so
    // those four columns are written together.
    constexpr int kMiddleFirst = 2;
    constexpr int kMiddleCount = 4;
    // What crosses each column at row 7y, by y; row 0 is the border's.
    TSidePattern borderRow;
    const TSidePattern* south[MazeSize] = {&borderRow};
    const TSidePattern* previousSouth[MazeSize] = {&borderRow};
    TMapCode codes[MazeSize];
    for (int x = 1; x <= MazeSize; ++x) {
        const TMazeCell* cells = MazeCells[x];
        const auto& patterns = x < MazeSize ? kRowPatterns : kLastRowPatterns;
        for (int y = 1; y < MazeSize; ++y)
            south[y] = &patterns[KnownKind(cells[y].SideS)];
        const int west = CellPitch * (x - 1);
        for (int i = 0; i < CellPitch && west + i < MapSize; ++i) {
            if (i > kMiddleFirst && i < kMiddleFirst + kMiddleCount) continue;
            const int mapX = west + i;
            const TMapCode across = BorderCode(mapX, glyph::JoinWest, glyph::JoinEast);
            borderRow.fill(across);
            if (i == 0 && x > 1) {
                for (int y = 0; y < MazeSize; ++y)
                    codes[y] = TMapCode((*south[y])[0] | (*previousSouth[y])[CellPitch]);
                WriteLineColumn(CharMap[mapX], MazeCells[x - 1], codes, across);
                continue;
            }
            TMapCode* columns[kMiddleCount] = {CharMap[mapX]};
            int count = 1;
            if (i == kMiddleFirst)
                for (; count < kMiddleCount; ++count)
                    columns[count] = CharMap[mapX + count];
            WriteCrossedColumns(columns, count, south, i, across);
            if (mapX == 0 || mapX == kLast)
                for (int p = 0; p <= kLast; ++p)
                    CharMap[mapX][p] |= BorderCode(p, glyph::JoinNorth, glyph::JoinSouth);
        }
        std::copy(south + 1, south + MazeSize, previousSouth + 1);
    }
}

} // namespace trels
