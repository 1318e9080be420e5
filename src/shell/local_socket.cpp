#include "shell/local_socket.h"

#include <QDir>
#include <QFile>

#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trels {

// The socket's address, or false when the path does not fit in one.
bool AddressOf(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

// Whether path is a folder of this user's that nobody else may enter.
static bool IsPrivateFolder(const QByteArray& path) {
    struct stat info = {};
    return stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 07777) == S_IRWXU;
}

// The folder for the socket, where no other user can put a file of theirs in
// its way: the session's own runtime folder, or else one of the user's own
// in the cache folder, made (or tightened) to be the user's alone. Empty
// when neither can be had.
QByteArray PrivateFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && IsPrivateFolder(runtime)) return runtime;
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            if (const passwd* account = getpwuid(getuid()); account && account->pw_dir)
                home = account->pw_dir;
        if (!home.startsWith('/')) return {};
        cache = home + "/.cache";
    }
    QDir().mkpath(QFile::decodeName(cache));
    const QByteArray folder = cache + "/Trels";
    mkdir(folder.constData(), S_IRWXU);
    struct stat info = {};
    if (lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
        (info.st_mode & 07777) != S_IRWXU)
        chmod(folder.constData(), S_IRWXU);
    return IsPrivateFolder(folder) ? folder : QByteArray();
}

// The other end of a connected socket runs under this process's user. The
// socket's folder is the user's own, but a process of another user could
// still be handed a connection to it; so neither end takes a word from a
// stranger.
bool PeerIsThisUser(int socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == getuid();
}

// Waits until socket can be read or written, up to the deadline.
bool WaitFor(int socket, short events, const QDeadlineTimer& deadline) {
    pollfd watched{socket, events, 0};
    for (;;) {
        const int r = poll(&watched, 1, int(deadline.remainingTime()));
        if (r > 0) return true;
        if (r == 0 || errno != EINTR) return false;
    }
}

// Sends all of data; a peer that has gone makes it false, not a signal.
bool SendAll(int socket, const QByteArray& data, const QDeadlineTimer& deadline) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n =
            send(socket, data.constData() + sent, std::size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(socket, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// One line from socket, at most maxLine bytes with its newline, or what came
// before the deadline or the end.
QByteArray ReceiveLine(int socket, qsizetype maxLine, const QDeadlineTimer& deadline) {
    QByteArray line;
    char c = 0;
    while (line.size() < maxLine && WaitFor(socket, POLLIN, deadline)) {
        const ssize_t n = recv(socket, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(c);
        if (c == '\n') break;
    }
    return line;
}

} // namespace trels
