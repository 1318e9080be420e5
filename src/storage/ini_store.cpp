#include "storage/ini_store.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "files/regular_file.h"

namespace trels {
namespace {

QString SettingsKey(const std::string& keyPath, const std::string& name) {
    QString key = QString::fromStdString(keyPath);
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key + QLatin1Char('/') + QString::fromStdString(name);
}

// The content as a file of its own in scratch; empty when it cannot be made.
QString ScratchCopy(const QTemporaryDir& scratch, const QByteArray& content) {
    if (!scratch.isValid()) return {};
    const QString path = scratch.filePath(QStringLiteral("copy.ini"));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(content) != content.size()) return {};
    return path;
}

// Whether the INI reader takes the whole file. QSettings keeps what it read
// of a file for the whole process and parses sections only when they are
// asked for, so a second look at the same path may not report an error that
// the first one did. A copy under a fresh name is read from scratch.
bool ParsesAsIni(const QByteArray& content) {
    if (content.isEmpty()) return true;
    const QTemporaryDir scratch;
    const QString copyPath = ScratchCopy(scratch, content);
    if (copyPath.isEmpty()) return true;
    QSettings check(copyPath, QSettings::IniFormat);
    check.allKeys(); // parses every section
    return check.status() != QSettings::FormatError;
}

// Whether QSettings, having read this file, writes it back in a form that it
// can read again. A key written by hand that ends in an odd run of slashes
// (".../App/Form/") comes out ending in a backslash, which the reader takes
// as escaping the "=" after it, and then the whole file fails. Tried on a
// copy under a fresh name.
bool WritesBackReadably(const QByteArray& content) {
    const QTemporaryDir scratch;
    const QString path = ScratchCopy(scratch, content);
    if (path.isEmpty()) return true;
    {
        QSettings again(path, QSettings::IniFormat);
        again.setValue(QStringLiteral("trels-check"), QStringLiteral("1")); // forces a write
        again.sync();
    }
    QFile written(path);
    return written.open(QIODevice::ReadOnly) && ParsesAsIni(written.readAll());
}

} // namespace

IniRegistryStore::IniRegistryStore() : IniRegistryStore(DefaultFilePath()) {}

IniRegistryStore::IniRegistryStore(QString filePath) : filePath_(std::move(filePath)) {}

IniRegistryStore::~IniRegistryStore() {
    Sync();
}

QString IniRegistryStore::DefaultFilePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) return {};
    return dir + QStringLiteral("/Trels/trels.ini");
}

QSettings* IniRegistryStore::Open() {
    if (settings_ || filePath_.isEmpty() || notRegular_) return settings_.get();
    // QSettings would open and read whatever is there, a pipe (which never
    // answers) or /dev/zero (which never ends) included, so the file is
    // looked at first and QSettings reads it only when it is a plain file of
    // a sane size.
    std::string bytes;
    std::string reason;
    switch (
        ReadRegularFile(QFile::encodeName(filePath_).toStdString(), IniMaxBytes, bytes, reason)) {
    case TFileRead::Read:
        unparsable_ = !ParsesAsIni(QByteArray::fromStdString(bytes));
        break;
    case TFileRead::TooLarge:
        // Not a file the game wrote: kept aside at the first write, as a
        // broken one is, and never parsed.
        unparsable_ = true;
        return nullptr;
    case TFileRead::NotRegular:
        notRegular_ = true;
        return nullptr;
    case TFileRead::Missing:
    case TFileRead::Failed: // unreadable: QSettings finds the same and reads nothing
        break;
    }
    settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
    return settings_.get();
}

bool IniRegistryStore::TryReadString(const std::string& keyPath, const std::string& name,
                                     std::string& value) {
    QSettings* settings = Open();
    if (!settings || unparsable_) return false;
    const QString key = SettingsKey(keyPath, name);
    if (!settings->contains(key)) return false;
    const QVariant stored = settings->value(key);
    if (stored.typeId() != QMetaType::QString) throw RegistryValueTypeError(name);
    value = stored.toString().toStdString();
    return true;
}

bool IniRegistryStore::WriteString(const std::string& keyPath, const std::string& name,
                                   const std::string& value) {
    Open();
    // Saving over a file we could not read would throw away whatever the
    // player wrote into it, so it goes aside first.
    if (unparsable_ && !KeepUnparsableFileAside()) return false;
    if (!settings_) {
        // A pipe or a device is not replaced by a file of ours.
        if (notRegular_) failedWrites_ = true;
        return false;
    }
    if (writable_ < 0) writable_ = settings_->isWritable() ? 1 : 0;
    if (!writable_) return false;
    if (!keysChecked_) {
        keysChecked_ = true;
        LeaveOutKeysThatCannotBeWritten();
    }
    settings_->setValue(SettingsKey(keyPath, name), QString::fromStdString(value));
    return true;
}

bool IniRegistryStore::Sync() {
    if (!settings_) return !failedWrites_;
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

void IniRegistryStore::LeaveOutKeysThatCannotBeWritten() {
    std::string bytes;
    std::string reason;
    if (ReadRegularFile(QFile::encodeName(filePath_).toStdString(), IniMaxBytes, bytes, reason) !=
        TFileRead::Read)
        return;
    const QByteArray content = QByteArray::fromStdString(bytes);
    bool suspects = false;
    for (const QString& key : settings_->allKeys())
        suspects = suspects || key.endsWith(QLatin1Char('/'));
    if (!suspects || WritesBackReadably(content)) return;
    // Saved with them, the file would be one that no later start can read.
    // They go, and the file as the player wrote it is kept aside first.
    const QString aside = filePath_ + QStringLiteral(".bad");
    QFile::remove(aside);
    QFile::copy(filePath_, aside);
    for (const QString& key : settings_->allKeys()) {
        if (!key.endsWith(QLatin1Char('/'))) continue;
        settings_->remove(key);
        // remove() tidies a name first, so a key with doubled slashes
        // ("a//b/") is not found under its own; its first group goes instead.
        if (settings_->allKeys().contains(key)) settings_->remove(key.section(QLatin1Char('/'), 0, 0));
    }
}

bool IniRegistryStore::KeepUnparsableFileAside() {
    settings_.reset();
    const QString aside = filePath_ + QStringLiteral(".bad");
    // One file is kept aside: the newest broken one.
    QFile::remove(aside);
    const bool moved = QFile::rename(filePath_, aside);
    if (!moved) return false;
    unparsable_ = false;
    return Open() != nullptr;
}

} // namespace trels
