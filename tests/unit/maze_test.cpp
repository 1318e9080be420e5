/*
 * Checks the maze from its seeded random draws to the characters drawn for it. Cells are reset,
 * rooms are marked as blocked areas, a walk carves the remaining cells, and the drawing code turns
 * cell sides into wall codes that depend on their neighbours. Each side is stored twice, once in
 * each of the two cells it separates, and the tests watch that both halves agree. Where two ways
 * of doing the same work exist, one serves as the reference for the other, byte for byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "world/maze.h"
#include "world/maze_drawing.h"
#include "world/rooms.h"
#include "world_fixture.h"

namespace trels {
namespace {

class Maze : public test::LevelTest {};
class MazeDrawing : public test::LevelTest {};

using test::ScopedOptions;
using test::SeedAsTheGameDoes;

// Run with and without rooms by the structure, hunt and drawing tests. The strings vary in length
// and include digits, outer spaces and characters beyond ASCII.
const char* const kSeeds[] = {
    "Case Nightmare Green",     "",      "a",          "Pain Scent Gold (3J9C-2B7F)",
    "caf\xC3\xA9 \xE2\x98\x83", "12345", "  spaces  ", "Region"};

TEST_F(Maze, DefaultSeedWithoutRoomsStartsAtCell99_95) {
    ScopedOptions options(W, false);
    SeedAsTheGameDoes(W, "Case Nightmare Green");
    InitMazeCells(W);
    EXPECT_EQ(PlaceRooms(W), 0);
    int x = 0, y = 0;
    // The start cell is drawn from the seeded generator, so a change in the seeding or in the
    // number of draws taken before this point would move it.
    PickStartCell(W, x, y);
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 95);
}

TEST_F(Maze, DefaultSeedPlacesItsFirstThreeRooms) {
    ScopedOptions options(W, true);
    SeedAsTheGameDoes(W, "Case Nightmare Green");
    InitMazeCells(W);
    const int area = PlaceRooms(W);
    EXPECT_GE(area, 6400);
    EXPECT_LE(area, 6760);
    // (w, h, x, y): (13, 13, 39, 115), (7, 5, 81, 73), (5, 15, 108, 59).
    struct {
        // Width and height count steps, not cells: a room covers x to x + w inclusive. The first
        // one spans columns 39 to 52, which is 14 cells for w = 13.
        int x, y, w, h;
    } rooms[] = {{39, 115, 13, 13}, {81, 73, 7, 5}, {108, 59, 5, 15}};
    for (const auto& r : rooms) {
        for (int i = r.x; i <= r.x + r.w; ++i)
            for (int j = r.y; j <= r.y + r.h; ++j) {
                ASSERT_TRUE(MazeCells[i][j].bRoom) << i << "," << j;
                ASSERT_TRUE(MazeCells[i][j].bBlocked);
                // This holds for the room's top row and left column too, so the room is open to
                // the cells around it and not just within itself.
                EXPECT_EQ(MazeCells[i][j].SideN, skOpen);
                EXPECT_EQ(MazeCells[i][j].SideW, skOpen);
            }
        // The neighbours outside open onto the room.
        EXPECT_EQ(MazeCells[r.x - 1][r.y].SideE, skOpen);
        EXPECT_EQ(MazeCells[r.x][r.y + r.h + 1].SideN, skOpen);
    }
}

TEST_F(Maze, RoomAttemptLimits) {
    ScopedOptions options(W, true);
    InitMazeCells(W);
    // RoomAreaFree takes two inclusive corners, while MarkRoom takes a corner and the steps from
    // it. The area 15,10 to 20,14 below is therefore the same as the room 15,10,5,4.
    EXPECT_TRUE(RoomAreaFree(W, 150, 10, 157, 14));
    MarkRoom(W, 10, 10, 4, 4); // 25 cells
    int cells = 0;
    // The array has a border ring around the maze, at indices 0 and MazeSize + 1, and the count
    // includes it to catch cells marked there.
    for (int i = 0; i < MazeSize + 2; ++i)
        for (int j = 0; j < MazeSize + 2; ++j)
            cells += MazeCells[i][j].bRoom;
    EXPECT_EQ(cells, 25);
    EXPECT_FALSE(RoomAreaFree(W, 14, 14, 20, 20)); // corner overlaps
    EXPECT_TRUE(RoomAreaFree(W, 15, 10, 20, 14));  // touching is allowed
    MarkRoom(W, 15, 10, 5, 4);
    EXPECT_EQ(MazeCells[14][12].SideE, skOpen); // the two rooms form one area
    EXPECT_EQ(MazeCells[15][12].SideW, skOpen);
}

TEST_F(Maze, StructureOverManySeeds) {
    for (bool rooms : {false, true}) {
        ScopedOptions options(W, rooms);
        for (const char* seed : kSeeds) {
            SeedAsTheGameDoes(W, seed);
            GenerateMaze(W);
            int visited = 0, roomCells = 0;
            for (int x = 1; x <= MazeSize; ++x) {
                for (int y = 1; y <= MazeSize; ++y) {
                    const TMazeCell& c = MazeCells[x][y];
                    visited += c.bVisited;
                    roomCells += c.bRoom;
                    // Both halves of every side agree.
                    ASSERT_EQ(c.SideE, MazeCells[x + 1][y].SideW) << seed;
                    ASSERT_EQ(c.SideS, MazeCells[x][y + 1].SideN) << seed;
                    if (c.bRoom) {
                        // Room cells are blocked, so the carving walk must never enter them.
                        EXPECT_FALSE(c.bVisited);
                        EXPECT_GE(x, 2);
                        EXPECT_LE(x, 157);
                    }
                }
                // Sides facing the border ring stay walls.
                ASSERT_EQ(MazeCells[1][x].SideW, skWall);
                ASSERT_EQ(MazeCells[MazeSize][x].SideE, skWall);
                ASSERT_EQ(MazeCells[x][1].SideN, skWall);
                ASSERT_EQ(MazeCells[x][MazeSize].SideS, skWall);
            }
            if (!rooms) {
                // Without rooms nothing is blocked and the hunt must reach each cell. With rooms
                // the test asks only that some cells were carved.
                EXPECT_EQ(visited, MazeSize * MazeSize) << seed;
            } else {
                EXPECT_GT(roomCells, 6400) << seed;
                EXPECT_GT(visited, 0) << seed;
            }
        }
    }
}

TEST_F(Maze, IncrementalHuntCarvesTheSameMazeAsTheDirectScan) {
    // Static, because a copy of the whole cell array is large for the stack.
    static TMazeCell direct[MazeSize + 2][MazeSize + 2];
    for (bool rooms : {false, true}) {
        ScopedOptions options(W, rooms);
        for (const char* seed : kSeeds) {
            SeedAsTheGameDoes(W, seed);
            GenerateMaze(W, THuntMethod::DirectScan);
            std::memcpy(direct, MazeCells, sizeof(direct));
            // One more draw after the maze shows where the generator stands. Equal mazes with a
            // different number of draws would still change everything generated afterwards.
            const std::uint32_t nextDirect = GameRandomNext(W.GameRandom);
            SeedAsTheGameDoes(W, seed);
            GenerateMaze(W, THuntMethod::Incremental);
            EXPECT_EQ(std::memcmp(direct, MazeCells, sizeof(direct)), 0) << seed;
            EXPECT_EQ(GameRandomNext(W.GameRandom), nextDirect) << seed << ": draws differ";
        }
    }
}

TEST_F(Maze, HuntedCellWithOneVisitedNeighbourCarvesItsSideTwice) {
    // A pocket of one ordinary cell whose only neighbour is visited: the walk
    // takes four draws (direction, kind, direction, kind).
    InitMazeCells(W);
    // East, west and south of cell 5,5 are closed off, which leaves the visited cell to the north
    // as the only one to join.
    MazeCells[6][5].bBlocked = MazeCells[4][5].bBlocked = MazeCells[5][6].bBlocked = true;
    MazeCells[5][4].bVisited = true;
    SeedGameFromValue(W.GameRandom, 1);
    std::vector<std::uint32_t> expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back(GameRandomNext(W.GameRandom));
    // Back to the same start after listing the first five values. If the walk takes four, the next
    // value is the one at index 4.
    SeedGameFromValue(W.GameRandom, 1);
    CarveWalk(W, 5, 5);
    EXPECT_EQ(GameRandomNext(W.GameRandom), expected[4]); // exactly four draws were taken
    EXPECT_TRUE(MazeCells[5][5].bVisited);
    // Both halves must hold the kind carved last; updating only one of them the second time would
    // show here.
    EXPECT_EQ(MazeCells[5][5].SideN, MazeCells[5][4].SideS);
    EXPECT_NE(MazeCells[5][5].SideN, skWall);
}

TEST_F(MazeDrawing, TheJoinedDrawingEqualsDrawingThenJoining) {
    static TMapCode plain[MapSize][MapSize];
    for (bool rooms : {false, true}) {
        ScopedOptions options(W, rooms);
        for (const char* seed : kSeeds) {
            SeedAsTheGameDoes(W, seed);
            GenerateMaze(W);
            ClearCharMap(CharMap);
            DrawMazeCells(W);
            DrawBorder(W);
            // Joining comes last because a wall's code depends on which neighbours are walls, so
            // all of them must already be drawn.
            JoinWalls(W);
            std::memcpy(plain, CharMap, sizeof(plain));
            // Whatever the map held before is drawn over.
            for (int x = 0; x < MapSize; ++x)
                for (int y = 0; y < MapSize; ++y)
                    CharMap[x][y] = static_cast<TMapCode>((x * 31 + y * 17) % 256);
            // The map now holds a pattern instead of zeros, so a floor position that this call
            // failed to write would show up in the comparison.
            DrawJoinedMaze(W);
            EXPECT_EQ(std::memcmp(plain, CharMap, sizeof(plain)), 0) << seed;
        }
    }
}

TEST_F(MazeDrawing, LinesAndJoinedCodes) {
    ClearCharMap(CharMap);
    // A horizontal door line away from the border, from x = 70 on row 70.
    DrawPostLine(W, 70, 70, 77, 70, true);
    // The last argument chooses what fills the middle: door characters when true, nothing when
    // false. Both forms keep two wall positions at each end.
    DrawPostLine(W, 70, 77, 77, 77, false);
    DrawSolidLine(W, 70, 84, 77, 84);
    DrawSolidLine(W, 90, 70, 90, 77);
    DrawSolidLine(W, 0, 5, 3, 6); // slanted: nothing
    JoinWalls(W);
    // A door does not count as a wall when joining. Position 0 has a wall only to its east and
    // becomes 145; position 1 has one only to its west and becomes 146.
    const std::uint32_t door[] = {145, 146, 144, 144, 144, 144, 145, 146};
    const std::uint32_t gap[] = {145, 146, 0, 0, 0, 0, 145, 146};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CharMap[70 + i][70], door[i]) << i;
        EXPECT_EQ(CharMap[70 + i][77], gap[i]) << i;
        // The end positions are left out, since they have one wall neighbour instead of two and
        // join differently.
        if (i > 0 && i < 7) {
            EXPECT_EQ(CharMap[70 + i][84], 147u);
            EXPECT_EQ(CharMap[90][70 + i], 156u);
        }
    }
    EXPECT_EQ(CharMap[0][5], 0u);
    EXPECT_EQ(CharMap[3][6], 0u);
    // Outside the map: a line reaching 1120 stores the rest.
    ClearCharMap(CharMap);
    DrawSolidLine(W, 1113, 50, 1120, 50);
    // JoinWalls has not run since this line was drawn, so the plain wall code 159 is still there.
    EXPECT_EQ(CharMap[1119][50], 159u);
    EXPECT_FALSE(IsWallAt(W, 1120, 50));
    EXPECT_FALSE(IsWallAt(W, -1, 0));
}

} // namespace
} // namespace trels
