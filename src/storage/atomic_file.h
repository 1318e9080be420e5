#pragma once
// Files the game writes are replaced whole or not at all.
#include <QByteArray>
#include <QString>

namespace trels {

// Writes data to path through a temporary file that replaces the old one only
// when everything was written. On failure returns false, leaves any old file as
// it was and, if errorText is given, puts a readable reason there. Writing
// through a symbolic link replaces the file it points to and keeps the link;
// a folder, device, pipe or socket at path is refused; the new file keeps the
// permission bits of the one it replaces.
bool WriteFileAtomically(const QString& path, const QByteArray& data,
                         QString* errorText = nullptr);

} // namespace trels
