#include "tool_support.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/regular_file.h"

#include "game/session.h"
#include "random/general_random.h"
#include "text/windows1252.h"
#include "world/char_map.h"

namespace trels::tools {

void BuildSeedLevel(const char* utf8Seed, const ToolOptions& options) {
    GameSession.SetGhostMode(options.ghost);
    GameSession.Start(Utf8ToAnsi(utf8Seed), options.rooms, GeneralRandom32());
}

bool WriteMapRows(FILE* out) {
    std::vector<unsigned char> row(MapSize);
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x)
            row[x] = static_cast<unsigned char>(CharMap[x][y]);
        if (std::fwrite(row.data(), 1, row.size(), out) != row.size()) return false;
    }
    return true;
}

bool PrintedHelpOrVersion(const std::string& arg, const char* tool, const char* help) {
    if (arg == "--help") {
        std::fputs(help, stdout);
    } else if (arg == "--version") {
        std::printf("%s %s\n", tool, TRELS_VERSION);
    } else {
        return false;
    }
    return true;
}

namespace {

// The temporary file being written, for a signal handler to remove: Ctrl-C
// or a kill while the picture is written must not leave it behind.
char SignalledPath[4096];
volatile std::sig_atomic_t bSignalledPathSet = 0;
constexpr int RemovalSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporaryAndEnd(int signal) {
    if (bSignalledPathSet) ::unlink(SignalledPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class TemporaryRemovedOnSignal {
  public:
    // mkstemp with the handlers in place; the signals wait while the name is
    // made and recorded, so no moment is left without either.
    int Make(std::string& pattern) {
        sigset_t block;
        sigemptyset(&block);
        for (const int signal : RemovalSignals)
            sigaddset(&block, signal);
        sigset_t previous;
        ::sigprocmask(SIG_BLOCK, &block, &previous);
        struct sigaction action = {};
        action.sa_handler = RemoveTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(RemovalSignals); ++i)
            ::sigaction(RemovalSignals[i], &action, &previous_[i]);
        const int fd = pattern.size() < sizeof SignalledPath ? ::mkstemp(pattern.data()) : -1;
        if (fd >= 0) {
            std::memcpy(SignalledPath, pattern.c_str(), pattern.size() + 1);
            bSignalledPathSet = 1;
        }
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        return fd;
    }
    ~TemporaryRemovedOnSignal() {
        bSignalledPathSet = 0;
        for (std::size_t i = 0; i < std::size(RemovalSignals); ++i)
            ::sigaction(RemovalSignals[i], &previous_[i], nullptr);
    }

  private:
    struct sigaction previous_[std::size(RemovalSignals)] = {};
};

} // namespace

bool ReplaceFile(const std::string& path, const std::function<bool(FILE*)>& write,
                 std::string& error) {
    // Through a link to the file it points to, so that the link stays.
    const std::string target = WriteTargetOf(path);
    std::string reason;
    if (NonRegularAt(target, &reason)) {
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    // A fresh name of our own beside the target: mkstemp never opens what
    // is already there, be it a stale file, a pipe or a link elsewhere.
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temporary = target + ".part-XXXXXX";
    TemporaryRemovedOnSignal removal;
    const int fd = removal.Make(temporary);
    if (fd < 0) {
        error = "cannot create a file in " + folder + " for " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the result gets the old file's
    // permissions, or what a new file would get.
    int mode = RegularFileMode(target);
    if (mode < 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~static_cast<int>(mask);
    }
    ::fchmod(fd, static_cast<mode_t>(mode));
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    errno = 0;
    bool ok = write(file);
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        error = "cannot write " + temporary + ": " +
                (errno ? std::strerror(errno) : "the data could not be written");
    } else if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

} // namespace trels::tools
