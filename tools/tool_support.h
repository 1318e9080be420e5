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

// --help prints help and --version the tool's name and version, both to
// standard output. True when arg was one of the two.
bool PrintedHelpOrVersion(const std::string& arg, const char* tool, const char* help);

// Writes a new file beside path and renames it over path, so a failed write
// leaves any older file whole. A link at path is written through and stays;
// a folder, device, pipe or socket there is refused. The new file keeps the
// old one's permissions. On failure, error says what went wrong and names
// the path it went wrong with.
bool ReplaceFile(const std::string& path, const std::function<bool(FILE*)>& write,
                 std::string& error);

} // namespace trels::tools
