// The settings file as players and crashes leave it: lines edited by hand,
// a lock left behind by a killed save, a config folder that cannot be made,
// and hand-made keys by the thousand. Real files in temporary folders.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings/qvr_registry.h"
#include "storage/ini_store.h"
#include "test_files.h"

using namespace trels;

namespace {

const QByteArray SeedLine = "Quorvane\\Trels\\_v1.00\\_users\\App\\eGameSeed=Mine\n";
const QByteArray RoomsLine =
    "Quorvane\\Trels\\_v1.00\\_users\\App\\cbMazeRooms=$0000000000000000\n";

std::string StoredSeed(IniRegistryStore& store) {
    return ReadSettingString(store, "eGameSeed", "default");
}

// A process of ours that is gone (reaped), or one that lives until killed.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

pid_t LiveProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    return child;
}

QByteArray LockText(qint64 pid, const QString& host) {
    return QByteArray::number(pid) + "\nTrels\n" + host.toUtf8() + "\n";
}

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString IniPath() const { return dir_->filePath("Trels/trels.ini"); }

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(QDir().mkpath(dir_->filePath("Trels")));
    }

    // A line the INI reader stops at costs that line only: every other value
    // is read, the file as it was is kept aside under a name of its own, and
    // the file is readable from then on.
    void handEditedLinesAreLeftOutAndKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("noTemporaryFolder");
        const QByteArray note = "[software]\n# my keys\n" + SeedLine + RoomsLine;
        QTest::newRow("a '#' note") << note << false;
        QTest::newRow("a stray word") << "[software]\n" + SeedLine + "oops\n" + RoomsLine << false;
        QTest::newRow("a '[' never closed")
            << "[software]\n[half\n" + SeedLine + RoomsLine << false;
        QTest::newRow("a byte-order mark")
            << "\xEF\xBB\xBF[software]\n" + SeedLine + RoomsLine << false;
        QTest::newRow("all of them, CR LF")
            << "\xEF\xBB\xBF[software]\r\n#note\r\n" + SeedLine.chopped(1) + "\r\nword\r\n" +
                   RoomsLine.chopped(1) + "\r\n[x\r\n"
            << false;
        QTest::newRow("a '#' note, no temporary folder") << note << true;
    }

    void handEditedLinesAreLeftOutAndKeptAside() {
        QFETCH(QByteArray, content);
        QFETCH(bool, noTemporaryFolder);
        const QByteArray tmp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([tmp] { qputenv("TMPDIR", tmp); });
        if (noTemporaryFolder) qputenv("TMPDIR", QFile::encodeName(dir_->filePath("missing")));
        const QString aside = IniPath() + ".bad";
        WriteAll(aside, "an older copy");
        WriteAll(IniPath(), content);
        {
            IniRegistryStore store(IniPath());
            QCOMPARE(StoredSeed(store), std::string("Mine"));
            QVERIFY(!ReadSettingBool(store, "cbMazeRooms", true));
            QVERIFY2(store.Notice().contains(aside + "-2"), qPrintable(store.Notice()));
            WriteSettingString(store, "eGameSeed", "Saved");
            QVERIFY2(store.Sync(), qPrintable(store.Error()));
        }
        QCOMPARE(ReadAll(aside), QByteArray("an older copy"));
        QCOMPARE(ReadAll(aside + "-2"), content);
        QSettings raw(IniPath(), QSettings::IniFormat);
        raw.allKeys();
        QCOMPARE(raw.status(), QSettings::NoError);
        IniRegistryStore again(IniPath());
        QCOMPARE(StoredSeed(again), std::string("Saved"));
        QVERIFY(!ReadSettingBool(again, "cbMazeRooms", true));
        QVERIFY(again.Notice().isEmpty());
    }

    // A key written twice by hand: the last line that the read can use
    // counts, so a later one that cannot be read (a number that is none, a
    // list) never undoes an earlier one that can, and a later one that can
    // wins as the INI reader has it. The file stays as it was until the save,
    // which writes the key once, with a note line kept aside as ever.
    void repeatedKeyGivesItsLastReadableValue_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("zoom");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<bool>("keptAside");
        const QByteArray app = "Quorvane\\Trels\\_v1.00\\_users\\App\\";
        const QByteArray zoom2 = app + "seViewZoom=$0000000000000002\n";
        QTest::newRow("a number, then none") << "[software]\n" + zoom2 + app + "seViewZoom=$ZZZ\n"
                                             << qint64(2) << "default" << false;
        QTest::newRow("a number, then another") << "[software]\n" + zoom2 + app + "seViewZoom=3\n"
                                                << qint64(3) << "default" << false;
        QTest::newRow("none, then a number") << "[software]\n" + app + "seViewZoom=$ZZZ\n" + zoom2
                                             << qint64(2) << "default" << false;
        QTest::newRow("with a note between")
            << "[software]\n" + zoom2 + "# mine\n" + app + "seViewZoom=$ZZZ\n"
            << qint64(2) << "default" << true;
        QTest::newRow("in another spelling of the section")
            << "[software/Quorvane/Trels/_v1.00/_users/App]\nseViewZoom=2\n[software]\n" + app +
                   "seViewZoom=$ZZZ\n"
            << qint64(2) << "default" << false;
        QTest::newRow("a text, then a list") << "[software]\n" + SeedLine + app + "eGameSeed=a, b\n"
                                             << qint64(1) << "Mine" << false;
        QTest::newRow("a text, then one that looks like no number")
            << "[software]\n" + SeedLine + app + "eGameSeed=$ZZZ\n"
            << qint64(1) << "$ZZZ" << false;
        QTest::newRow("lists only")
            << "[software]\n" + app + "eGameSeed=a, b\n" + app + "eGameSeed=c, d\n"
            << qint64(1) << "default" << false;
    }

    void repeatedKeyGivesItsLastReadableValue() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, zoom);
        QFETCH(QString, seed);
        QFETCH(bool, keptAside);
        WriteAll(IniPath(), content);
        {
            IniRegistryStore store(IniPath());
            QCOMPARE(ReadSettingInt64(store, "seViewZoom", 1), zoom);
            QCOMPARE(QString::fromStdString(StoredSeed(store)), seed);
            QCOMPARE(QFile::exists(IniPath() + ".bad"), keptAside);
            if (keptAside) QCOMPARE(ReadAll(IniPath() + ".bad"), content);
            WriteSettingInt64(store, "seViewZoom", zoom);
            QVERIFY2(store.Sync(), qPrintable(store.Error()));
        }
        IniRegistryStore again(IniPath());
        QCOMPARE(ReadSettingInt64(again, "seViewZoom", 1), zoom);
        QCOMPARE(ReadAll(IniPath()).count("seViewZoom"), 1);
    }

    // A section line without its bracket, where the line before it ends in a
    // backslash, with a key repeated under it: read without fault.
    void openSectionBeforeARepeatedKeyIsRead() {
        WriteAll(IniPath(), "[a]\\\n[b\nk=1\nk=2\n");
        IniRegistryStore store(IniPath());
        QCOMPARE(ReadSettingInt64(store, "seViewZoom", 1), qint64(1));
    }

    // A lock whose owner is gone is stale at once; a live one, or one that
    // is not a lock file, holds a save up for about a second at most, and the
    // save then says why it failed.
    void locksNeverHoldASaveUp_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("saved");
        QTest::newRow("empty") << "empty" << true;
        QTest::newRow("garbage") << "garbage" << true;
        QTest::newRow("a process that is gone") << "dead" << true;
        QTest::newRow("another host's") << "other host" << true;
        QTest::newRow("a link") << "link" << true;
        QTest::newRow("a live process") << "live" << false;
        QTest::newRow("a folder") << "folder" << false;
    }

    void locksNeverHoldASaveUp() {
        QFETCH(QString, shape);
        QFETCH(bool, saved);
        const QString lock = IniPath() + ".lock";
        pid_t live = 0;
        if (shape == "empty") WriteAll(lock, "");
        if (shape == "garbage") WriteAll(lock, "\x01\x02 not a lock\n\n");
        if (shape == "dead") WriteAll(lock, LockText(DeadProcess(), QSysInfo::machineHostName()));
        if (shape == "other host") WriteAll(lock, LockText(::getpid(), "elsewhere.example"));
        if (shape == "link") QVERIFY(QFile::link("/dev/null", lock));
        if (shape == "live")
            WriteAll(lock, LockText(live = LiveProcess(), QSysInfo::machineHostName()));
        if (shape == "folder") QVERIFY(QDir().mkpath(lock));
        const auto reap = qScopeGuard([live] {
            if (live > 0) {
                ::kill(live, SIGKILL);
                ::waitpid(live, nullptr, 0);
            }
        });

        QElapsedTimer clock;
        clock.start();
        bool synced = false;
        QString error;
        {
            IniRegistryStore store(IniPath());
            WriteSettingString(store, "eGameSeed", "After the lock");
            synced = store.Sync();
            error = store.Error();
        } // nothing is left to wait on at destruction either
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
        QCOMPARE(synced, saved);
        IniRegistryStore reread(IniPath());
        if (saved) {
            QCOMPARE(StoredSeed(reread), std::string("After the lock"));
            QVERIFY(!QFileInfo::exists(lock) && !QFileInfo(lock).isSymLink());
            QVERIFY(QFileInfo::exists("/dev/null"));
        } else {
            QVERIFY2(error.contains(lock), qPrintable(error));
            QCOMPARE(StoredSeed(reread), std::string("default"));
            QVERIFY(QFileInfo::exists(lock));
        }
    }

    // A save cut short (a file size limit, a full disk) fails and says so,
    // and leaves the file as it was; nothing of it is left behind.
    void saveCutShortLeavesTheFileWhole() {
        const QByteArray content = "[software]\n" + SeedLine;
        WriteAll(IniPath(), content);
        bool synced = true;
        QString error;
        {
            IniRegistryStore store(IniPath());
            QCOMPARE(StoredSeed(store), std::string("Mine"));
            WriteSettingString(store, "eControlLeft", std::string(4000, 'Z'));
            WriteLimit limit(1024);
            QVERIFY(limit.active());
            synced = store.Sync();
            error = store.Error();
        }
        QVERIFY(!synced);
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadAll(IniPath()), content);
        QCOMPARE(QDir(dir_->filePath("Trels"))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{"trels.ini"});
    }

    // A config folder that cannot be made is named when the save fails.
    void configFolderThatCannotBeMadeIsNamed() {
        WriteAll(dir_->filePath("config"), "a file, not a folder");
        const QString path = dir_->filePath("config/Trels/trels.ini");
        IniRegistryStore store(path);
        WriteSettingString(store, "eGameSeed", "x");
        QVERIFY(!store.Sync());
        QVERIFY2(store.Error().contains(dir_->filePath("config/Trels")), qPrintable(store.Error()));
    }

    // Without XDG_CONFIG_HOME and HOME, the account's home folder holds the
    // settings, not "/.config".
    void noHomeVariableUsesTheAccountsHome() {
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", config);
        });
        qunsetenv("HOME");
        qunsetenv("XDG_CONFIG_HOME");
        const passwd* account = ::getpwuid(::getuid());
        QVERIFY(account);
        QCOMPARE(IniRegistryStore::DefaultFilePath(),
                 QFile::decodeName(account->pw_dir) + "/.config/Trels/trels.ini");
    }

    // Hand-made keys that cannot be written back are left out in time that
    // grows with their number, not its square (20,000 of them once took over
    // two minutes), and the file as it was is kept aside.
    void manyKeysEndingInASlashAreLeftOutQuickly() {
        QByteArray content = "[software]\n" + SeedLine;
        for (int n = 0; n < 20000; ++n)
            content += "junk\\k" + QByteArray::number(n) + "/=1\n";
        WriteAll(IniPath(), content);
        QElapsedTimer clock;
        clock.start();
        {
            IniRegistryStore store(IniPath());
            QCOMPARE(StoredSeed(store), std::string("Mine"));
            WriteSettingString(store, "eGameSeed", "Kept");
            QVERIFY(store.Sync());
            QVERIFY2(store.Notice().contains(IniPath() + ".bad"), qPrintable(store.Notice()));
        }
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ReadAll(IniPath() + ".bad"), content);
        IniRegistryStore again(IniPath());
        QCOMPARE(StoredSeed(again), std::string("Kept"));
    }
};

QTEST_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
