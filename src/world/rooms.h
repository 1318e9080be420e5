#pragma once
// Open rooms placed before the carving, until their counted area reaches 6400.

namespace trels {

constexpr int RoomAreaTarget = 6400;

// Places rooms when the rooms option is on; draws nothing when it is off.
// Returns the counted area placed (0 when off).
struct TWorldState;
int PlaceRooms(TWorldState& w);
bool RoomAreaFree(const TWorldState& w, int x1, int y1, int x2, int y2);
void MarkRoom(TWorldState& world, int x, int y, int w, int h);

} // namespace trels
