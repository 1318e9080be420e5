/*
 * Puts a file, or a copy of its bytes, under a free name beside the original. Both functions try
 * the names from AsideName in order, and a name already taken leads to the next one, while other
 * failures end the search. The kernel normally tests and claims a name in one step; only a file
 * system without that kind of rename gets a separate look first.
 */
#include "storage/set_aside.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace trels {
namespace {

constexpr int MaxAsideNames = 100;

// With path "a" and suffix ".old", n = 1 gives "a.old" and n = 2 gives "a.old-2".
QString AsideName(const QString& path, const QString& suffix, int n) {
    return path + suffix + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
}

bool WriteAllTo(int fd, const QByteArray& bytes) {
    for (qsizetype written = 0; written < bytes.size();) {
        // One write may take fewer bytes than asked, so each round goes on from where the last one
        // stopped.
        const ssize_t count =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR) continue;
        // Zero counts as failure too; with no progress the loop would never end.
        if (count <= 0) return false;
        written += count;
    }
    return true;
}

} // namespace

std::optional<QString> RenameAside(const QString& path, const QString& suffix) {
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= MaxAsideNames; ++n) {
        const QString aside = AsideName(path, suffix, n);
        const QByteArray to = QFile::encodeName(aside);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return aside;
        if (errno == EEXIST) continue;
        // The look below tests for a link separately because exists() follows links and says no to
        // one whose target is gone.
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system without the no-replace rename: look, then rename.
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) continue;
        return ::rename(from.constData(), to.constData()) == 0 ? std::optional(aside)
                                                               : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> CopyAside(const QString& path, const QString& suffix,
                                 const QByteArray& bytes) {
    for (int n = 1; n <= MaxAsideNames; ++n) {
        const QString aside = AsideName(path, suffix, n);
        const QByteArray name = QFile::encodeName(aside);
        // O_EXCL: an older copy, or a link someone put there, is never written.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        const bool bWritten = WriteAllTo(fd, bytes);
        // close comes first in the test so that the descriptor is released even after a failed
        // write; it can also report a write error that surfaced late.
        if (::close(fd) == 0 && bWritten) return aside;
        ::unlink(name.constData());
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace trels
