#include "storage/atomic_file.h"

#include <QSaveFile>

namespace trels {

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* errorText) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a file size limit) is seen
    // here: through the buffer it is lost at close and commit() then succeeds
    // on a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorText) *errorText = file.errorString();
        return false;
    }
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
