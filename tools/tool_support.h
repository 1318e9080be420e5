#pragma once
// What the command-line tools share: options without a window, building a
// seed's level as the game does, and writing the map's bytes.
#include <cstdio>
#include <functional>
#include <string>

#include "world/host.h"

namespace trels::tools {

struct ToolOptions : GameOptions {
    bool rooms = true;
    bool ghost = false;
    bool MazeRooms() const override { return rooms; }
    bool GhostMode() const override { return ghost; }
};

// Seeds the game generator from a UTF-8 seed, converted as the game converts
// it, and builds its level with the options that are attached.
void BuildSeedLevel(const char* utf8Seed);

// The map as 1120 x 1120 bytes, row by row: y outer, x inner.
bool WriteMapRows(FILE* out);

// Writes beside target and renames over it, so a failed write leaves any
// older file whole.
bool ReplaceFile(const std::string& target, const std::function<bool(FILE*)>& write);

} // namespace trels::tools
