#pragma once
// Drawing the carved maze into the character map: lines of walls, doors and
// gaps, the border, and the join that gives every wall its connected shape.
#include "world/maze.h"

namespace trels {

constexpr int CellPitch = 7;

void DrawMazeCells(TWorldState& w);
void DrawCellWalls(TWorldState& w, int x, int y);
void DrawWallLine(TWorldState& w, int x1, int y1, int x2, int y2, TSideKind kind);
void DrawSolidLine(TWorldState& w, int x1, int y1, int x2, int y2);
void DrawPostLine(TWorldState& w, int x1, int y1, int x2, int y2, bool withDoor);
void DrawBorder(TWorldState& w);
bool IsWallAt(const TWorldState& w, int x, int y);
void JoinWallGlyph(TWorldState& w, int x, int y);
void JoinWalls(TWorldState& w);
// ClearCharMap, DrawMazeCells, DrawBorder and JoinWalls in one go: every
// position of the map is written, with each wall's joined code worked out as
// its lines are drawn.
void DrawJoinedMaze(TWorldState& w);

} // namespace trels
