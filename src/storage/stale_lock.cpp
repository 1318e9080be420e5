#include "storage/stale_lock.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trels {
namespace {

constexpr int LockInfoMaxBytes = 4096; // a process id, an application and a host name
constexpr int PollMilliseconds = 20;

// The lock's first lines: "<pid>\n<application>\n<host>\n...". Missing,
// bounded: never waits on a pipe or reads a huge file.
QByteArray ReadLockInfo(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray info(LockInfoMaxBytes, '\0');
    const ssize_t count = ::read(fd, info.data(), static_cast<size_t>(info.size()));
    ::close(fd);
    info.resize(count > 0 ? count : 0);
    return info;
}

// Whether the process named by the lock could still be saving.
bool OwnerAlive(const QByteArray& info) {
    const QList<QByteArray> lines = info.split('\n');
    bool bNumber = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&bNumber);
    if (!bNumber || pid <= 0 || pid > INT32_MAX) return false; // empty or garbage
    const QByteArray host = lines.value(2).trimmed();
    // A process on another host cannot be asked; a lock that is still held
    // there would be one on a shared home folder, where the library's own
    // lock does not work across hosts either.
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8()) return false;
    if (pid == ::getpid()) return false; // we hold no lock while we look
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QString Errno() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool ClearStaleLock(const QString& lockPath, int waitMilliseconds, QString* reason) {
    const QByteArray path = QFile::encodeName(lockPath);
    for (int waited = 0;; waited += PollMilliseconds) {
        struct stat info = {};
        if (::lstat(path.constData(), &info) != 0) {
            if (errno == ENOENT) return true;
            if (reason)
                *reason =
                    QStringLiteral("its lock \"%1\" cannot be read: %2").arg(lockPath, Errno());
            return false;
        }
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            if (reason)
                *reason = QStringLiteral("\"%1\" is in the way of its lock, and is not a lock file")
                              .arg(lockPath);
            return false;
        }
        if (S_ISLNK(info.st_mode) || !OwnerAlive(ReadLockInfo(path))) {
            if (::unlink(path.constData()) == 0 || errno == ENOENT) return true;
            if (reason)
                *reason = QStringLiteral("its stale lock \"%1\" cannot be removed: %2")
                              .arg(lockPath, Errno());
            return false;
        }
        if (waited >= waitMilliseconds) {
            if (reason)
                *reason =
                    QStringLiteral("another running game holds its lock \"%1\"").arg(lockPath);
            return false;
        }
        QThread::msleep(PollMilliseconds);
    }
}

} // namespace trels
