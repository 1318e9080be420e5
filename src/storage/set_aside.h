#pragma once
// Files the game cannot use are kept aside under a name of their own, never
// over an older one: each such file holds something a player kept.
#include <QByteArray>
#include <QString>
#include <optional>

namespace trels {

// Renames the file at path to path + suffix (or path + suffix + "-2" and so
// on) and returns the new name, or std::nullopt when it could not be moved.
std::optional<QString> RenameAside(const QString& path, const QString& suffix);

// Writes bytes to a new file named as RenameAside would name it, leaving the
// file at path as it is; std::nullopt (and no partial copy) on failure.
std::optional<QString> CopyAside(const QString& path, const QString& suffix,
                                 const QByteArray& bytes);

} // namespace trels
