#pragma once
// Replacing a file whole or not at all: the one way the game and its tools
// write a file. Plain POSIX, so that the tools can use it without Qt.
#include <cstdio>
#include <functional>
#include <string>

namespace trels {

struct TReplaceError {
    std::string message; // what went wrong, naming the path it went wrong with
    std::string reason;  // the cause alone, such as "No space left on device"
};

// Writes a new file beside path through write, which gets the open file and
// says whether all went in, then flushes it to the disk and renames it over
// path, so a failed write leaves any older file whole. A link at path is
// written through and stays; a folder, device, pipe or socket there is
// refused, and so is a file that we may not write. The new file keeps the
// old one's permission bits, or gets what a new file would. While it is
// written the new file is named path.part-XXXXXX, never an existing name;
// on failure it is removed. With bRemoveOnSignal, SIGINT, SIGTERM and SIGHUP
// remove it too and then end the program as they would have (for programs
// that do not handle those signals themselves).
bool ReplaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write,
                 TReplaceError& error, bool bRemoveOnSignal = false);

// Over a file size limit (ulimit -f) a write raises SIGXFSZ, which by default
// ends the program in the middle of it and leaves the temporary file behind.
// Every program that writes files calls this first: the write then fails,
// and ReplaceFile removes what it wrote and reports "File too large".
void FailWritesOverSizeLimit();

} // namespace trels
