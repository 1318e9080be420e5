#pragma once
// The logical maze: 160 x 160 cells whose sides are walls, doors, gaps or open,
// carved by a hunt-and-kill walk with a second opening at every dead end.
#include <cstdint>

namespace trels {

constexpr int MazeSize = 160;

enum TSideKind : std::uint8_t { skWall = 0, skDoor = 1, skGap = 2, skOpen = 3 };
enum TCarveDir : std::uint8_t { cdNone = 0, cdNorth = 1, cdSouth = 2, cdWest = 3, cdEast = 4 };

struct TMazeCell {
    TSideKind SideW;
    TSideKind SideE;
    TSideKind SideN;
    TSideKind SideS;
    bool bRoom;
    bool bBlocked;
    bool bVisited;
};

// [x][y], 0..161: the inner cells 1..160 and a blocked border ring.
extern TMazeCell MazeCells[MazeSize + 2][MazeSize + 2];

struct TDirList {
    TCarveDir dir[4];
    int count = 0;
};

// How carving runs. Both take the same draws and give the same maze.
// DirectScan is the plain reading: the steps below, one after another, with a
// hunt that scans every cell after each walk; it is the reference that the
// game's carver (Incremental, which keeps the hunt's candidates as it goes) is
// checked and measured against.
enum class THuntMethod { Incremental, DirectScan };

void GenerateMaze(THuntMethod method = THuntMethod::Incremental);
void InitMazeCells();
// The steps of the plain carving.
TDirList UnvisitedNeighbours(int x, int y);
TDirList VisitedNeighbours(int x, int y);
TCarveDir PickDirection(const TDirList& list);
TSideKind PickSideKind();
void CarvePassage(int x, int y, TCarveDir d);
void CarveWalk(int x, int y);
void PickStartCell(int& x, int& y);
bool HuntNextStart(int& x, int& y);
void CarveMaze(THuntMethod method = THuntMethod::Incremental);

} // namespace trels
