#pragma once
// What the command-line tools share: options without a window, building a
// seed's level as the game does, and writing the map's bytes.
#include <cstdio>
#include <string>

#include "world/char_map.h"

namespace trels {
class TGameSession;
}

namespace trels::tools {

struct ToolOptions {
    bool rooms = true;
    bool ghost = false;
};

// Starts the game of a UTF-8 seed, converted as the game converts it, with
// these options; the things' looks differ from run to run, as in the game.
void BuildSeedLevel(TGameSession& session, const char* utf8Seed, const ToolOptions& options);

// The map as 1120 x 1120 bytes, row by row: y outer, x inner.
bool WriteMapRows(const TCharMap& map, FILE* out);

// Replaces the file at path with the map's bytes. On failure says why on
// standard error, after "tool: ", and returns false; no part of the new file
// is left behind and an older file there stays whole.
bool WriteMapFile(const TCharMap& map, const char* tool, const char* path);

// Flushes standard output, which held everything if bWritten; when either
// failed, says so on standard error, after "tool: ", and returns false.
bool StandardOutputWritten(const char* tool, bool bWritten = true);

// --help prints help and --version the tool's name and version, both to
// standard output. True when arg was one of the two.
bool PrintedHelpOrVersion(const std::string& arg, const char* tool, const char* help);

} // namespace trels::tools
