#pragma once
// Reading and replacing files without trusting what sits at their path: a
// named pipe must not block us, a link to /dev/zero must not fill memory, and
// a write must never put a file in the place of a device, a pipe, a socket or
// a folder. Plain POSIX, so that the tools can use it without Qt.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace trels {

enum class TFileRead { Read, Missing, NotRegular, TooLarge, Failed };

// Reads the file at path whole into bytes if it is a regular file (a symbolic
// link to one is fine) of at most maxBytes. Anything else is refused without
// reading it and without waiting: the file is opened non-blocking and checked
// before a byte is read, so a pipe or a device gives NotRegular at once.
// reason says why when the file exists and was not read.
TFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                          std::string& reason);

// The same, a piece at a time: take is given the file's bytes in order, at
// most a megabyte at once, and the file is never held whole. What take was
// given before a failure (or a file that grew past maxBytes) is all there is.
TFileRead ReadRegularFileInPieces(const std::string& path, std::size_t maxBytes,
                                  const std::function<void(std::string_view piece)>& take,
                                  std::string& reason);

// Where a write to path lands: path with its symbolic links followed, so that
// writing through a link updates the file it points to and keeps the link.
// A link that points nowhere gives the path it points to.
std::string WriteTargetOf(const std::string& path);

// True when something that is not a regular file (a folder, a device, a pipe,
// a socket) exists at path, after its links; reason then says what it is
// ("it is a named pipe, not a file").
bool NonRegularAt(const std::string& path, std::string* reason = nullptr);

// The permission bits of the regular file at path, or -1 when there is none.
int RegularFileMode(const std::string& path);

} // namespace trels
