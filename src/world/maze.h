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
using TMazeCells = TMazeCell[MazeSize + 2][MazeSize + 2];

// The world that holds the cells and the generator that carves them.
struct TWorldState;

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

void GenerateMaze(TWorldState& w, THuntMethod method = THuntMethod::Incremental);
void InitMazeCells(TWorldState& w);
// The steps of the plain carving.
TDirList UnvisitedNeighbours(const TWorldState& w, int x, int y);
TDirList VisitedNeighbours(const TWorldState& w, int x, int y);
TCarveDir PickDirection(TWorldState& w, const TDirList& list);
TSideKind PickSideKind(TWorldState& w);
void CarvePassage(TWorldState& w, int x, int y, TCarveDir d);
void CarveWalk(TWorldState& w, int x, int y);
void PickStartCell(TWorldState& w, int& x, int& y);
bool HuntNextStart(TWorldState& w, int& x, int& y);
void CarveMaze(TWorldState& w, THuntMethod method = THuntMethod::Incremental);

} // namespace trels
