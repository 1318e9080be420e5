#include "files/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trels {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

std::string NotRegularReason(mode_t mode) {
    const std::string kind = KindOf(mode);
    return kind.rfind("not ", 0) == 0 ? "it is " + kind : "it is " + kind + ", not a file";
}

std::string LargerThan(std::size_t maxBytes) {
    return "it is larger than " + std::to_string(maxBytes) + " bytes";
}

// One read of up to size bytes into to, again where a signal broke in; false
// with the reason when it fails.
bool ReadSome(int fd, char* to, std::size_t size, std::size_t& count, std::string& reason) {
    for (;;) {
        const ssize_t n = ::read(fd, to, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::strerror(errno);
            return false;
        }
        count = static_cast<std::size_t>(n);
        return true;
    }
}

// Opens path for reading if it is a regular file of at most maxBytes; fd is
// then open, and info its size.
TFileRead OpenRegular(const std::string& path, std::size_t maxBytes, int& fd, struct stat& info,
                      std::string& reason) {
    fd = -1;
    reason.clear();
    // A look before opening: opening some devices does something by itself.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return TFileRead::Missing;
        reason = std::strerror(errno);
        return TFileRead::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = NotRegularReason(info.st_mode);
        return TFileRead::NotRegular;
    }
    // Non-blocking, because what we looked at may have been swapped for a
    // pipe since, and opening a pipe for reading waits for a writer.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return TFileRead::Missing;
        reason = std::strerror(errno);
        return TFileRead::Failed;
    }
    TFileRead status = TFileRead::Read;
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        status = TFileRead::Failed;
    } else if (!S_ISREG(info.st_mode)) {
        reason = NotRegularReason(info.st_mode);
        status = TFileRead::NotRegular;
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        status = TFileRead::TooLarge;
        reason = LargerThan(maxBytes);
    }
    if (status != TFileRead::Read) {
        ::close(fd);
        fd = -1;
    }
    return status;
}

} // namespace

TFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                          std::string& reason) {
    bytes.clear();
    struct stat info = {};
    int fd = -1;
    TFileRead status = OpenRegular(path, maxBytes, fd, info, reason);
    if (status != TFileRead::Read) return status;
    // The size may change while we read: never take more than the limit.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes) break;
            bytes.resize(std::min(maxBytes + 1, got * 2 + 4096));
        }
        std::size_t count = 0;
        if (!ReadSome(fd, bytes.data() + got, bytes.size() - got, count, reason)) {
            status = TFileRead::Failed;
            break;
        }
        if (count == 0) break;
        got += count;
    }
    if (status == TFileRead::Read && got > maxBytes) status = TFileRead::TooLarge;
    bytes.resize(status == TFileRead::Read ? got : 0);
    if (status == TFileRead::TooLarge) reason = LargerThan(maxBytes);
    ::close(fd);
    return status;
}

TFileRead ReadRegularFileInPieces(const std::string& path, std::size_t maxBytes,
                                  const std::function<void(std::string_view piece)>& take,
                                  std::string& reason) {
    struct stat info = {};
    int fd = -1;
    TFileRead status = OpenRegular(path, maxBytes, fd, info, reason);
    if (status != TFileRead::Read) return status;
    constexpr std::size_t kPiece = 1u << 20;
    std::string piece(std::min<std::size_t>(kPiece, static_cast<std::size_t>(info.st_size) + 1),
                      '\0');
    std::size_t got = 0;
    for (;;) {
        std::size_t count = 0;
        if (!ReadSome(fd, piece.data(), piece.size(), count, reason)) {
            status = TFileRead::Failed;
            break;
        }
        if (count == 0) break;
        // The size may change while we read: never take more than the limit.
        got += count;
        if (got > maxBytes) {
            status = TFileRead::TooLarge;
            reason = LargerThan(maxBytes);
            break;
        }
        take(std::string_view(piece.data(), count));
    }
    ::close(fd);
    return status;
}

std::string WriteTargetOf(const std::string& path) {
    std::string target = path;
    // As many links as the system itself follows before it gives up.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info = {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return target;
        link.resize(static_cast<std::size_t>(length));
        if (link.empty() || link.front() == '/') {
            target = link;
        } else {
            const auto slash = target.rfind('/');
            target = slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
        }
    }
    return target;
}

bool NonRegularAt(const std::string& path, std::string* reason) {
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return false;
    if (reason) *reason = NotRegularReason(info.st_mode);
    return true;
}

int RegularFileMode(const std::string& path) {
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int>(info.st_mode & 07777);
}

} // namespace trels
