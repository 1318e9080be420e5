/*
 * Places rooms by trial: PlaceRooms draws a size and a corner, drops the attempt if it ends too
 * near the far edges or RoomAreaFree finds a taken cell, and otherwise has MarkRoom claim it.
 * Later attempts are tested against the bRoom flags MarkRoom sets, so flags left from an earlier
 * level would block cells.
 */
#include "world/rooms.h"

#include "random/mt19937.h"
#include "world/host.h"
#include "world/maze.h"
#include "world/world_state.h"

namespace trels {

namespace {
constexpr std::uint32_t kExtentChoices = 16; // extents 4..19
constexpr int kMinExtent = 4;
constexpr std::uint32_t kCornerChoices = 156; // corners 2..157
constexpr int kMinCorner = 2;
// A room must end before the last three columns and rows of the maze.
constexpr int kEdgeLimit = MazeSize;
} // namespace

// Both corners are inclusive. Only the area's own cells are tested, so rooms may lie side by side.
bool RoomAreaFree(const TWorldState& w, int x1, int y1, int x2, int y2) {
    const TMazeCells& MazeCells = w.MazeCells;
    for (int i = x1; i <= x2; ++i)
        for (int j = y1; j <= y2; ++j)
            if (MazeCells[i][j].bRoom) return false;
    return true;
}

// w and h are added to the corner: x = 2 with w = 4 takes the five columns 2..6. A side is stored
// in both cells it parts, so both copies are opened, reaching one cell beyond the room.
void MarkRoom(TWorldState& world, int x, int y, int w, int h) {
    TMazeCells& MazeCells = world.MazeCells;
    for (int j = y; j <= y + h; ++j) {
        for (int i = x; i <= x + w; ++i) {
            TMazeCell& cell = MazeCells[i][j];
            cell.bBlocked = true;
            cell.bRoom = true;
            cell.SideN = skOpen;
            MazeCells[i][j - 1].SideS = skOpen;
            cell.SideW = skOpen;
            MazeCells[i - 1][j].SideE = skOpen;
            cell.SideE = skOpen;
            MazeCells[i + 1][j].SideW = skOpen;
            cell.SideS = skOpen;
            MazeCells[i][j + 1].SideN = skOpen;
        }
    }
}

int PlaceRooms(TWorldState& world) {
    if (!OptionMazeRooms(world)) return 0;
    TGameRandom& random = world.GameRandom;
    int total = 0;
    for (;;) {
        // Four draws on every attempt, in this order.
        const int w = static_cast<int>(GameRandomRange(random, kExtentChoices)) + kMinExtent;
        const int h = static_cast<int>(GameRandomRange(random, kExtentChoices)) + kMinExtent;
        const int x = static_cast<int>(GameRandomRange(random, kCornerChoices)) + kMinCorner;
        const int y = static_cast<int>(GameRandomRange(random, kCornerChoices)) + kMinCorner;
        if (x + w + 2 >= kEdgeLimit) continue;
        if (y + h + 2 >= kEdgeLimit) continue;
        if (!RoomAreaFree(world, x, y, x + w, y + h)) continue;
        MarkRoom(world, x, y, w, h);
        // Extents 4 and 4 count 16 here, though 25 cells are marked.
        total += w * h;
        if (total >= RoomAreaTarget) return total;
    }
}

} // namespace trels
