#pragma once
// The per-user settings store: one INI file, by default
// ~/.config/Trels/trels.ini (the XDG config directory). A key path such as
// software\Quorvane\Trels\_v1.00\_users\App becomes the group path
// software/Quorvane/Trels/_v1.00/_users/App; the file shows it as the section
// [software] with keys "Quorvane\Trels\_v1.00\_users\App\FormLeft" and so on.
// Names are case-sensitive here, unlike a registry.
//
// Only plain strings count as values. A value that the INI reader turns into
// something else (an unquoted list "a, b", or a hand-written "@Variant(...)",
// "@ByteArray(...)" or "@Invalid()") raises RegistryValueTypeError, so every
// read of it, of any kind, gives its default.
//
// A key that a hand-edited file holds twice or more gives all its plain
// string values (TryReadStrings), so that a later line that cannot be read
// does not undo an earlier one that can; otherwise the last line counts, as
// the INI reader has it. The save writes the key once.
//
// Lines of a hand-edited file that the INI reader would stop at (a '#' note,
// a stray word, a '[' never closed, a byte-order mark) are left out when the
// file is first opened: the file as it was is copied aside first, to
// "<file>.bad" (or ".bad-2" and so on, never over an older copy), and
// Notice() names the copy. Every other value counts. A file that cannot be
// read even so reads as empty, and the first write moves it aside the same
// way before a new file is started. Keys written by hand that QSettings
// reads but cannot write back readably (such as one ending in a slash) are
// left out of the first save, the file as it was copied aside first.
//
// A file larger than IniMaxBytes is treated as one that cannot be parsed. A
// pipe, a device or a socket at the path is never opened for reading or
// replaced: reads give their defaults and writes are skipped (Sync then
// reports the failure).
//
// The file is read once, when the first value is asked for, and written
// whole when the store syncs (on Sync() or at destruction), through a
// checked scratch copy and WriteFileAtomically (see ini_save.h). Writes replace
// only the values written; others in the file stay. Two copies of the game
// that both save: the one that saves last wins. A save never waits more
// than about a second for the file's lock (see stale_lock.h).
#include "settings/qvr_registry.h"
#include "storage/ini_cleanup.h"

#include <QMap>
#include <QString>

#include <memory>

class QSettings;

namespace trels {

// The game's own file holds two dozen values; even with every text at the
// longest a line edit takes, it stays well under this.
constexpr qint64 IniMaxBytes = 16 << 20;

class IniRegistryStore : public RegistryStore {
  public:
    IniRegistryStore(); // the default file
    explicit IniRegistryStore(QString filePath);
    ~IniRegistryStore() override; // syncs
    IniRegistryStore(const IniRegistryStore&) = delete;
    IniRegistryStore& operator=(const IniRegistryStore&) = delete;

    // <XDG config directory>/Trels/trels.ini, or empty when the platform
    // names no config directory (the store then holds nothing and keeps
    // nothing). With neither XDG_CONFIG_HOME nor HOME set, the home folder
    // is the account's own.
    static QString DefaultFilePath();
    const QString& FilePath() const { return filePath_; }

    bool TryReadString(const std::string& keyPath, const std::string& name,
                       std::string& value) override;
    bool TryReadStrings(const std::string& keyPath, const std::string& name,
                        std::vector<std::string>& values) override;
    // False, and nothing is written, when the file cannot be written (a
    // read-only file, a directory in its place, a folder that cannot be
    // created) or when an unreadable file cannot be kept aside.
    bool WriteString(const std::string& keyPath, const std::string& name,
                     const std::string& value) override;

    // Puts the written values into the file, replacing it atomically. False
    // when that failed; the old file is then left as it was, and Error()
    // says why.
    bool Sync();
    const QString& Error() const { return error_; }
    // What the player should hear about a file opened here (a copy kept
    // aside), or empty.
    const QString& Notice() const { return notice_; }

  private:
    QSettings* Open();
    void OpenRead(const QByteArray& content);
    bool KeepUnparsableFileAside();
    void Fail(const QString& reason);

    QString filePath_;
    std::unique_ptr<QSettings> settings_;
    bool unparsable_ = false;        // the file on disk is not valid INI, or far too large
    bool notRegular_ = false;        // a pipe, a device or a socket is in the file's place
    bool failedWrites_ = false;      // writes skipped because of it
    int writable_ = -1;              // unknown until the first write
    bool keepOut_ = false;           // unreadable lines that could not be kept aside
    QMap<QString, QString> pending_; // written, not yet in the file
    TIniRepeats repeats_;            // keys the file holds more than once
    QString error_;
    QString notice_;
};

} // namespace trels
