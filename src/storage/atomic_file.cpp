#include "storage/atomic_file.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>

#include "files/regular_file.h"

namespace trels {

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* errorText) {
    // The new file is renamed into place, which would put a plain file where a
    // device, a pipe or a socket was. A link is fine: the save lands on the
    // file it points to.
    const std::string target = WriteTargetOf(QFile::encodeName(path).toStdString());
    std::string reason;
    if (NonRegularAt(target, &reason)) {
        if (errorText) *errorText = QString::fromStdString(reason);
        return false;
    }
    const int mode = RegularFileMode(target);

    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a file size limit) is seen
    // here: through the buffer it is lost at close and commit() then succeeds
    // on a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorText) *errorText = file.errorString();
        return false;
    }
    // The replacement keeps the old file's permissions: a player who made the
    // file private or read-only for others keeps it so.
    if (mode >= 0) ::fchmod(file.handle(), static_cast<mode_t>(mode));
    for (qsizetype written = 0; written < data.size();) {
        const qint64 count = file.write(data.constData() + written, data.size() - written);
        if (count <= 0) {
            if (errorText) *errorText = file.errorString();
            file.cancelWriting();
            return false;
        }
        written += count;
    }
    if (!file.commit()) {
        if (errorText) *errorText = file.errorString();
        return false;
    }
    return true;
}

} // namespace trels
