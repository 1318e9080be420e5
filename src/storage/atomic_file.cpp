#include "storage/atomic_file.h"

#include <QFile>
#include <cstdio>

#include "files/replace_file.h"

namespace trels {

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* errorText) {
    TReplaceError error;
    const auto write = [&data](std::FILE* out) {
        const auto size = static_cast<std::size_t>(data.size());
        return std::fwrite(data.constData(), 1, size, out) == size;
    };
    // The game ends on SIGINT, SIGTERM and SIGHUP by closing its window and
    // saving: a write under way is finished, not removed.
    if (ReplaceFile(QFile::encodeName(path).toStdString(), write, error)) return true;
    if (errorText) *errorText = QString::fromLocal8Bit(error.reason);
    return false;
}

} // namespace trels
