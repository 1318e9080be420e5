#pragma once
// What the core needs from the window around it. The game window implements
// these; tests and the command-line tools supply their own or none at all.
// A world holds the ones it draws to and reads (world_state.h).

namespace trels {

// The visible rectangle of the map and the drawing into it.
struct MapView {
    virtual ~MapView() = default;
    virtual int ViewXStart() const = 0; // map column at the view's left edge
    virtual int ViewYStart() const = 0; // map row at the view's top edge
    virtual int ViewWidth() const = 0;  // in positions
    virtual int ViewHeight() const = 0;
    virtual void DrawChar(int vx, int vy, unsigned c) = 0;
    virtual void RecentreView(bool bInX, bool bInY) = 0;
};

// The game options, read at the moment they matter: rooms at each level build,
// ghost mode at every move test.
struct GameOptions {
    virtual ~GameOptions() = default;
    virtual bool MazeRooms() const = 0;
    virtual bool GhostMode() const = 0;
};

// The magic bar of the status strip.
struct MagicGauge {
    virtual ~MagicGauge() = default;
    virtual void ShowMagic(int value) = 0;
};

// What an actor takes from the map and puts down on it: told after the map
// holds the change. code is the cell's code before; left is what a take
// leaves there (a potion with units in it, or the floor).
struct ItemLog {
    virtual ~ItemLog() = default;
    virtual void ItemTaken(int x, int y, unsigned code, unsigned left) = 0;
    virtual void ItemDropped(int x, int y, unsigned code) = 0;
};

// Where a view of viewSize positions starts so that pos lies in its middle,
// kept inside the map (the lower bound first).
int RecentredViewStart(int pos, int viewSize);

} // namespace trels
