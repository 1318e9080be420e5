#include "storage/ini_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>

#include "files/regular_file.h"
#include "storage/atomic_file.h"
#include "storage/ini_cleanup.h"
#include "storage/ini_save.h"
#include "storage/set_aside.h"
#include "storage/stale_lock.h"

namespace trels {
namespace {

const QString AsideSuffix = QStringLiteral(".bad");
// An exit waits this long at most for another copy of the game to finish
// its save.
constexpr int LockWaitMilliseconds = 1000;

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString SettingsKey(const std::string& keyPath, const std::string& name) {
    QString key = QString::fromStdString(keyPath);
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key + QLatin1Char('/') + QString::fromStdString(name);
}

QString Folder(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Why no lock file can be made at path, as the system tells it ("No space
// left on device"): the lock library only says that it failed. Empty when a
// file made there now takes as much as a lock file holds after all.
QString WhyNoLockFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    // A process id, an application and a host name, and room to spare.
    const QByteArray content(512, '\n');
    int error = 0;
    for (qsizetype done = 0; done < content.size() && error == 0;) {
        const ssize_t n =
            ::write(fd, content.constData() + done, std::size_t(content.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? ENOSPC : errno;
    }
    ::close(fd);
    ::unlink(name.constData());
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

IniRegistryStore::IniRegistryStore() : IniRegistryStore(DefaultFilePath()) {}

IniRegistryStore::IniRegistryStore(QString filePath) : filePath_(std::move(filePath)) {}

IniRegistryStore::~IniRegistryStore() {
    Sync();
}

QString IniRegistryStore::DefaultFilePath() {
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") && qEnvironmentVariableIsEmpty("HOME")) {
        // Qt would take "/" for the home folder here and look in /.config.
        if (const passwd* account = ::getpwuid(::getuid());
            account && account->pw_dir && account->pw_dir[0] == '/')
            return QFile::decodeName(account->pw_dir) + QStringLiteral("/.config/Trels/trels.ini");
        return {};
    }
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
    repeats_.clear();
    switch (
        ReadRegularFile(QFile::encodeName(filePath_).toStdString(), IniMaxBytes, bytes, reason)) {
    case TFileRead::Read:
        OpenRead(QByteArray::fromStdString(bytes));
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

// A file the player edited by hand and left with lines the reader stops at:
// the file as it was goes aside, and the rest is written back in its place,
// so that every other value still counts, now and in every later start.
void IniRegistryStore::OpenRead(const QByteArray& content) {
    TIniScratch scratch(Folder(filePath_));
    const TIniCleanup clean = CleanIniText(content);
    if (!clean.bChanged) {
        unparsable_ = !ParsesAsIni(scratch, content);
        if (!unparsable_) repeats_ = RepeatedIniValues(scratch, content);
        return;
    }
    if (!ParsesAsIni(scratch, clean.text)) {
        unparsable_ = true;
        return;
    }
    repeats_ = RepeatedIniValues(scratch, clean.text);
    const auto aside = CopyAside(filePath_, AsideSuffix, content);
    QString reason;
    if (!aside || !WriteFileAtomically(filePath_, clean.text, &reason)) {
        // Read what can be read, but never save over the lines we could
        // not keep.
        if (aside) QFile::remove(*aside);
        keepOut_ = true;
        return;
    }
    notice_ = QStringLiteral("Some lines of the settings file \"%1\" could not be read; they "
                             "were left out, and the file as it was is kept in \"%2\".")
                  .arg(Shown(filePath_), Shown(*aside));
}

void IniRegistryStore::Fail(const QString& reason) {
    if (error_.isEmpty()) error_ = reason;
}

bool IniRegistryStore::TryReadString(const std::string& keyPath, const std::string& name,
                                     std::string& value) {
    std::vector<std::string> values;
    if (!TryReadStrings(keyPath, name, values)) return false;
    value = values.back();
    return true;
}

bool IniRegistryStore::TryReadStrings(const std::string& keyPath, const std::string& name,
                                      std::vector<std::string>& values) {
    values.clear();
    const QString key = SettingsKey(keyPath, name);
    if (const auto written = pending_.constFind(key); written != pending_.cend()) {
        values.push_back(written->toStdString());
        return true;
    }
    QSettings* settings = Open();
    if (!settings || unparsable_) return false;
    if (!settings->contains(key)) return false;
    if (const auto repeated = repeats_.constFind(key); repeated != repeats_.cend()) {
        for (const std::optional<QString>& value : *repeated)
            if (value) values.push_back(value->toStdString());
        if (values.empty()) throw RegistryValueTypeError(name);
        return true;
    }
    const QVariant stored = settings->value(key);
    if (stored.typeId() != QMetaType::QString) throw RegistryValueTypeError(name);
    values.push_back(stored.toString().toStdString());
    return true;
}

bool IniRegistryStore::WriteString(const std::string& keyPath, const std::string& name,
                                   const std::string& value) {
    if (filePath_.isEmpty()) {
        failedWrites_ = true;
        Fail(QStringLiteral("no folder for settings is known (neither XDG_CONFIG_HOME nor a "
                            "home folder is set)"));
        return false;
    }
    Open();
    // Saving over a file we could not read would throw away whatever the
    // player wrote into it, so it goes aside first.
    if (unparsable_ && !KeepUnparsableFileAside()) {
        failedWrites_ = true;
        Fail(QStringLiteral("it could not be read, and could not be kept aside"));
        return false;
    }
    if (keepOut_) {
        failedWrites_ = true;
        Fail(QStringLiteral("some of its lines could not be read, and a copy of it could not be "
                            "kept aside"));
        return false;
    }
    if (!settings_) {
        // A pipe or a device is not replaced by a file of ours.
        if (notRegular_) {
            failedWrites_ = true;
            Fail(QStringLiteral("it is not a regular file"));
        }
        return false;
    }
    if (writable_ < 0) writable_ = settings_->isWritable() ? 1 : 0;
    if (!writable_) {
        failedWrites_ = true;
        const QString folder = QFileInfo(filePath_).absolutePath();
        Fail(QFileInfo(folder).isDir()
                 ? QStringLiteral("it cannot be written")
                 : QStringLiteral("its folder \"%1\" could not be created").arg(Shown(folder)));
        return false;
    }
    // Held back until Sync: once QSettings has a change, destroying it
    // saves, and a save can wait on the lock without end.
    pending_.insert(SettingsKey(keyPath, name), QString::fromStdString(value));
    return true;
}

bool IniRegistryStore::Sync() {
    if (!settings_ || pending_.isEmpty()) return !failedWrites_;
    const QMap<QString, QString> values = std::exchange(pending_, {});
    const QString lockPath = filePath_ + QStringLiteral(".lock");
    QString reason;
    if (!ClearStaleLock(lockPath, LockWaitMilliseconds, &reason)) {
        Fail(reason);
        return false;
    }
    // Another copy of the game saving now merges with what we write, or we
    // with what it wrote, as the INI writer would do under the same lock.
    QLockFile lock(lockPath);
    if (!lock.tryLock(LockWaitMilliseconds)) {
        // Held by another copy past the wait, or not to be made at all.
        const QString why =
            lock.error() == QLockFile::LockFailedError ? QString() : WhyNoLockFile(lockPath);
        Fail(why.isEmpty() ? QStringLiteral("its lock \"%1\" could not be taken").arg(lockPath)
                           : why);
        return false;
    }
    std::string current;
    std::string why;
    const TFileRead read =
        ReadRegularFile(QFile::encodeName(filePath_).toStdString(), IniMaxBytes, current, why);
    if (read != TFileRead::Read && read != TFileRead::Missing) {
        Fail(QString::fromStdString(why));
        return false;
    }
    const QByteArray content = QByteArray::fromStdString(current);
    TIniScratch scratch(Folder(filePath_));
    const auto save = BuildIniSave(scratch, content, values, &reason);
    if (!save) {
        Fail(reason);
        return false;
    }
    // Keys the player wrote that could not be kept: the file as it was
    // goes aside first.
    if (save->bLeftOutKeys) {
        const auto aside = CopyAside(filePath_, AsideSuffix, content);
        if (!aside) {
            Fail(QStringLiteral("it holds keys that cannot be written back, and a copy of it "
                                "could not be kept aside"));
            return false;
        }
        notice_ = QStringLiteral("Some keys of the settings file \"%1\" could not be written "
                                 "back; they were left out, and the file as it was is kept in "
                                 "\"%2\".")
                      .arg(Shown(filePath_), Shown(*aside));
    }
    if (!WriteFileAtomically(filePath_, save->bytes, &reason)) {
        Fail(reason);
        return false;
    }
    return !failedWrites_;
}

bool IniRegistryStore::KeepUnparsableFileAside() {
    settings_.reset();
    const auto aside = RenameAside(filePath_, AsideSuffix);
    if (!aside) return false;
    notice_ = QStringLiteral("The settings file \"%1\" could not be read; it is kept as \"%2\", "
                             "and a new one is started.")
                  .arg(Shown(filePath_), Shown(*aside));
    unparsable_ = false;
    return Open() != nullptr;
}

} // namespace trels
