#pragma once
// Real files in temporary folders for the file tests: reading and writing them
// whole, listing a folder, and making writes fail part-way.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

// A fresh working folder for each test, with a settings folder of its own
// inside it, as the game sees a player's game folder; Leave goes back to the
// folder the test started in.
class TTestGameFolder {
  public:
    // False when the folder could not be made or entered.
    bool Enter() {
        if (FStartDir.isEmpty()) FStartDir = QDir::currentPath();
        FFolder = std::make_unique<QTemporaryDir>();
        if (!FFolder->isValid() || !QDir::setCurrent(FFolder->path())) return false;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FilePath(QStringLiteral("config"))));
        return true;
    }
    void Leave() {
        QDir::setCurrent(FStartDir);
        FFolder.reset();
    }
    QString Path() const { return FFolder->path(); }
    QString FilePath(const QString& name) const { return FFolder->filePath(name); }

  private:
    std::unique_ptr<QTemporaryDir> FFolder;
    QString FStartDir;
};

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QStringList FolderEntries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
}

// While a WriteLimit lives, every write that would make a file longer than a few
// bytes fails, as on a full disk. It works for root too, where a read-only
// folder would not stop anything.

class WriteLimit {
  public:
    explicit WriteLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previousLimit_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previousLimit_.rlim_max};
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~WriteLimit() {
        setrlimit(RLIMIT_FSIZE, &previousLimit_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

    bool active() const { return active_; }

  private:
    rlimit previousLimit_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};
