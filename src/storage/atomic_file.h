#pragma once
// Files the game writes are replaced whole or not at all, by the rules of
// files/replace_file.h, which the tools follow too.
#include <QByteArray>
#include <QString>

namespace trels {

// ReplaceFile with data as the new content. On failure returns false, leaves
// any old file as it was and, if errorText is given, puts the reason there
// ("it is a named pipe, not a file", "No space left on device").
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* errorText = nullptr);

} // namespace trels
