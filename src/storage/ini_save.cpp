#include "storage/ini_save.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace trels {
namespace {

bool WriteWhole(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray ReadWhole(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keys written by hand that end in a slash come out of the INI writer ending
// in a backslash, which the reader takes as escaping the "=" after it, and
// the whole file then fails.
bool DropKeysEndingInASlash(QSettings& settings) {
    const QStringList keys = settings.allKeys();
    bool bDropped = false;
    for (const QString& key : keys)
        if (key.endsWith(QLatin1Char('/'))) {
            settings.remove(key);
            bDropped = true;
        }
    // remove() tidies a name first, so a key with doubled slashes ("a//b/")
    // is not found under its own; its first group goes instead.
    for (const QString& key : settings.allKeys())
        if (key.endsWith(QLatin1Char('/'))) settings.remove(key.section(QLatin1Char('/'), 0, 0));
    return bDropped;
}

// The file QSettings writes for content with values set; empty on failure.
QByteArray Written(TIniScratch& scratch, const QByteArray& content,
                   const QMap<QString, QString>& values, bool bDropSlashKeys) {
    const QString path = scratch.Copy(content);
    if (path.isEmpty()) return {};
    {
        QSettings settings(path, QSettings::IniFormat);
        if (bDropSlashKeys) DropKeysEndingInASlash(settings);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        if (settings.status() == QSettings::AccessError) return {};
    }
    return ReadWhole(path);
}

// Whether bytes read back without an error and hold every value.
bool ReadsBack(TIniScratch& scratch, const QByteArray& bytes,
               const QMap<QString, QString>& values) {
    const QString path = scratch.Copy(bytes);
    if (path.isEmpty()) return false;
    QSettings check(path, QSettings::IniFormat);
    check.allKeys(); // parses every section
    if (check.status() != QSettings::NoError) return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant stored = check.value(it.key());
        if (stored.typeId() != QMetaType::QString || stored.toString() != it.value()) return false;
    }
    return true;
}

} // namespace

TIniScratch::TIniScratch(const QString& spareFolder) {
    for (const QString& base : {QDir::tempPath() + QStringLiteral("/trels-settings-XXXXXX"),
                                spareFolder + QStringLiteral("/.trels-settings-XXXXXX")}) {
        QTemporaryDir dir(base);
        if (!dir.isValid()) continue;
        dir.setAutoRemove(false);
        folder_ = dir.path();
        return;
    }
}

TIniScratch::~TIniScratch() {
    if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
}

QString TIniScratch::Copy(const QByteArray& content) {
    if (folder_.isEmpty()) return {};
    const QString path = folder_ + QStringLiteral("/copy-%1.ini").arg(++copies_);
    return WriteWhole(path, content) ? path : QString();
}

bool ParsesAsIni(TIniScratch& scratch, const QByteArray& content) {
    if (content.isEmpty()) return true;
    const QString path = scratch.Copy(content);
    if (path.isEmpty()) return true;
    QSettings check(path, QSettings::IniFormat);
    check.allKeys(); // parses every section
    return check.status() != QSettings::FormatError;
}

std::optional<TIniSave> BuildIniSave(TIniScratch& scratch, const QByteArray& content,
                                     const QMap<QString, QString>& values, QString* reason) {
    for (const bool bDrop : {false, true}) {
        const QByteArray bytes = Written(scratch, content, values, bDrop);
        if (!bytes.isEmpty() && ReadsBack(scratch, bytes, values)) return TIniSave{bytes, bDrop};
    }
    if (reason)
        *reason = QStringLiteral("the new settings could not be written and read back in a "
                                 "scratch folder (the disk may be full, or a file size limit low)");
    return std::nullopt;
}

} // namespace trels
