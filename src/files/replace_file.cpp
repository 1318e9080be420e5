#include "files/replace_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "files/regular_file.h"

namespace trels {

namespace {

// The temporary file being written, for a signal handler to remove: Ctrl-C
// or a kill while it is written must not leave it behind.
char SignalledPath[4096];
volatile std::sig_atomic_t bSignalledPathSet = 0;
constexpr int RemovalSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporaryAndEnd(int signal) {
    if (bSignalledPathSet) ::unlink(SignalledPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// mkstemp, and with bRemoveOnSignal the handlers that remove what it made;
// the signals wait while the name is made and recorded, so no moment is left
// without either. The handlers before are back when the object goes.
class TTemporaryFile {
  public:
    explicit TTemporaryFile(bool bRemoveOnSignal) : bHandlers_(bRemoveOnSignal) {}
    int Make(std::string& pattern) {
        if (!bHandlers_) return ::mkstemp(pattern.data());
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
    ~TTemporaryFile() {
        if (!bHandlers_) return;
        bSignalledPathSet = 0;
        for (std::size_t i = 0; i < std::size(RemovalSignals); ++i)
            ::sigaction(RemovalSignals[i], &previous_[i], nullptr);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  private:
    bool bHandlers_;
    struct sigaction previous_[std::size(RemovalSignals)] = {};
};

bool Fail(TReplaceError& error, std::string message, std::string reason) {
    error.message = std::move(message) + ": " + reason;
    error.reason = std::move(reason);
    return false;
}

} // namespace

bool ReplaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write,
                 TReplaceError& error, bool bRemoveOnSignal) {
    // Through a link to the file it points to, so that the link stays. The
    // rename would put a plain file where a device, a pipe or a socket was.
    const std::string target = WriteTargetOf(path);
    std::string reason;
    if (NonRegularAt(target, &reason)) return Fail(error, "cannot write " + path, reason);
    int mode = RegularFileMode(target);
    // A file made read-only for us stays as it is: the rename could replace
    // it, but whoever took the write permission away meant otherwise.
    if (mode >= 0 && ::access(target.c_str(), W_OK) != 0 && errno == EACCES)
        return Fail(error, "cannot write " + path, "it is read-only");
    // A fresh name of our own beside the target: mkstemp never opens what
    // is already there, be it a stale file, a pipe or a link elsewhere.
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temporary = target + ".part-XXXXXX";
    TTemporaryFile removal(bRemoveOnSignal);
    const int fd = removal.Make(temporary);
    if (fd < 0)
        return Fail(error, "cannot create a file in " + folder + " for " + path,
                    std::strerror(errno));
    // mkstemp makes the file private; the result gets the old file's
    // permissions, or what a new file would get.
    if (mode < 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~static_cast<int>(mask);
    }
    ::fchmod(fd, static_cast<mode_t>(mode));
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int cause = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Fail(error, "cannot write " + path, std::strerror(cause));
    }
    errno = 0;
    // Through the buffer, a short write (a full disk, a file size limit) can
    // show only when it is flushed: every step is checked.
    bool ok = write(file) && std::fflush(file) == 0 && ::fsync(fd) == 0;
    const int cause = errno;
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        const int last = cause ? cause : errno;
        // Named as the user knows it: the temporary file is gone by now.
        Fail(error, "cannot write " + path,
             last ? std::strerror(last) : "the data could not be written");
    } else if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = Fail(error, "cannot replace " + path, std::strerror(errno));
    }
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

void FailWritesOverSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace trels
