#include "storage/ini_store.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace trels {
namespace {

QString SettingsKey(const std::string& keyPath, const std::string& name) {
    QString key = QString::fromStdString(keyPath);
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key + QLatin1Char('/') + QString::fromStdString(name);
}

// Whether the INI reader takes the whole file. QSettings keeps what it read
// of a file for the whole process and parses sections only when they are
// asked for, so a second look at the same path may not report an error that
// the first one did. A copy under a fresh name is read from scratch.
bool ParsesAsIni(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return true; // missing or unreadable: nothing to lose
    const QByteArray content = file.readAll();
    if (content.isEmpty()) return true;
    QTemporaryDir scratch;
    if (!scratch.isValid()) return true;
    const QString copyPath = scratch.filePath(QStringLiteral("check.ini"));
    QFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(content) != content.size()) return true;
    copy.close();
    QSettings check(copyPath, QSettings::IniFormat);
    check.allKeys(); // parses every section
    return check.status() != QSettings::FormatError;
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
    if (!settings_ && !filePath_.isEmpty()) {
        unparsable_ = !ParsesAsIni(filePath_);
        settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
    }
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
    if (!Open()) return false;
    // Saving over a file we could not read would throw away whatever the
    // player wrote into it, so it goes aside first.
    if (unparsable_ && !KeepUnparsableFileAside()) return false;
    if (writable_ < 0) writable_ = settings_->isWritable() ? 1 : 0;
    if (!writable_) return false;
    settings_->setValue(SettingsKey(keyPath, name), QString::fromStdString(value));
    return true;
}

bool IniRegistryStore::Sync() {
    if (!settings_) return true;
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool IniRegistryStore::KeepUnparsableFileAside() {
    settings_.reset();
    const QString aside = filePath_ + QStringLiteral(".bad");
    // One file is kept aside: the newest broken one.
    QFile::remove(aside);
    const bool moved = QFile::rename(filePath_, aside);
    Open(); // reads the broken file again when it could not be moved
    return moved;
}

} // namespace trels
