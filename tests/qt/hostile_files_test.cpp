// Hostile things at the paths the game reads and writes, made for real in a
// temporary folder: named pipes, sockets, device nodes, links to endless
// devices, a PNG that claims a 2 GiB chunk, files far larger than any the game
// writes. Every read returns at once with little memory; no write replaces
// anything but a file; a save keeps the file's permissions and its links.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

#include "settings/qvr_registry.h"
#include "storage/character_set.h"
#include "storage/ini_store.h"
#include "storage/seeds_file.h"
#include "storage/sheet_png.h"
#include "test_files.h"

using namespace trels;

namespace {

// A hang here is the fault itself: the watchdog ends the test instead of
// leaving it to wait forever on a pipe.
constexpr unsigned WatchdogSeconds = 60;
constexpr qint64 MaxMilliseconds = 3000;
constexpr qint64 MaxGrowthKiB = 200 * 1024;

QByteArray Chunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    const QByteArray covered = type + data;
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(covered.constData()),
                                        uInt(covered.size()))),
                          crc.data());
    return chunk + crc;
}

// The signature and the header of an 8-bit RGB PNG of the given size.
QByteArray PngStart(quint32 width, quint32 height) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header);
}

// A 1 x 1 PNG with a text chunk before its pixels that declares 0x7FFFFFFF
// bytes of text and then ends.
QByteArray PngClaimingAHugeTextChunk() {
    const QByteArray png = PngStart(1, 1);
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(0x7FFFFFFF, length.data());
    return png + length + "tEXtComment" + QByteArray(100, 'x');
}

// Peak resident memory of this process, in KiB, since the last reset.
qint64 PeakKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

void ResetPeak() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// Makes the thing of the given kind at path; false when this machine does
// not let us. A device node needs root: without it, a device is reached
// through a link, which every reader and writer follows.
bool Make(const QString& kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == "pipe") return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == "link to /dev/zero") return QFile::link("/dev/zero", path);
    if (kind == "link to /dev/urandom") return QFile::link("/dev/urandom", path);
    if (kind == "device")
        return ::mknod(name.constData(), S_IFCHR | 0644, makedev(1, 3)) == 0 ||
               QFile::link("/dev/null", path);
    if (kind == "folder") return QDir().mkdir(path);
    if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || std::size_t(name.size()) >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    if (kind.startsWith("sparse file of ")) { // "sparse file of N MiB": no disk used
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.resize(kind.section(' ', 3, 3).toLongLong() << 20);
    }
    if (kind.startsWith("PNG ")) {
        QFile file(path);
        // Far wider and taller than any sheet: its rows alone would take 243 MB.
        const QByteArray png = kind == "PNG claiming a 2 GiB text chunk"
                                   ? PngClaimingAHugeTextChunk()
                                   : PngStart(9000, 9000) + Chunk("IEND", {});
        return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
    }
    return false;
}

// What stands at path, for checking that it was left alone.
QString Kind(const QString& path) {
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return "nothing";
    if (S_ISLNK(info.st_mode)) return "link to " + QFile::symLinkTarget(path);
    if (S_ISFIFO(info.st_mode)) return "pipe";
    if (S_ISSOCK(info.st_mode)) return "socket";
    if (S_ISCHR(info.st_mode)) return "device";
    if (S_ISDIR(info.st_mode)) return "folder";
    return QString("file of %1 bytes").arg(info.st_size);
}

// The two saves of the game that replace a file: the export of the
// character set and the seeds file.
bool Save(const QString& writer, const QString& path, QString* error) {
    return writer == "export" ? ExportGlyphSheet(NewGlyphStrip(), path, error)
                              : WriteSeedsFile(path, "a seed\n", TSeedsEncoding::Utf8, error);
}

// Every entry of the folder, pipes, sockets and devices included.
QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
}

const QStringList ReadHazards = {
    "pipe", "link to /dev/zero", "link to /dev/urandom", "device", "socket",
};

} // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ::alarm(WatchdogSeconds); }
    void cleanupTestCase() { ::alarm(0); }

    void readsReturnAtOnceWithLittleMemory_data();
    void readsReturnAtOnceWithLittleMemory();
    void settingsFileThatIsNotAFileIsLeftAlone_data();
    void settingsFileThatIsNotAFileIsLeftAlone();
    void tooLargeSeedsFileIsSetAsideWhole();
    void writesRefuseToReplaceWhatIsNotAFile_data();
    void writesRefuseToReplaceWhatIsNotAFile();
    void savesKeepPermissionsAndLinks_data();
    void savesKeepPermissionsAndLinks();
};

void HostileFilesTest::readsReturnAtOnceWithLittleMemory_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("kind");
    for (const QString& kind : ReadHazards)
        for (const char* reader : {"character set", "seeds file", "settings file"})
            QTest::addRow("%s: %s", reader, qPrintable(kind)) << reader << kind;
    QTest::newRow("character set: PNG claiming a 2 GiB text chunk")
        << "character set"
        << "PNG claiming a 2 GiB text chunk";
    QTest::newRow("character set: PNG of 9000 x 9000 pixels") << "character set"
                                                              << "PNG of 9000 x 9000 pixels";
    QTest::newRow("character set: 40 MiB file") << "character set"
                                                << "sparse file of 40 MiB";
    QTest::newRow("seeds file: 3 MiB file") << "seeds file"
                                            << "sparse file of 3 MiB";
    QTest::newRow("settings file: 20 MiB file") << "settings file"
                                                << "sparse file of 20 MiB";
}

void HostileFilesTest::readsReturnAtOnceWithLittleMemory() {
    QFETCH(QString, reader);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("hazard");
    if (!Make(kind, path)) QSKIP("this machine cannot make one");
    const QString before = Kind(path);

    ResetPeak();
    const qint64 startKiB = PeakKiB();
    QElapsedTimer clock;
    clock.start();
    if (reader == "character set") {
        const QImage old = NewGlyphStrip();
        QImage strip = old;
        const TCharSetLoadResult result = LoadGlyphStrip(path, strip);
        QCOMPARE(result.status, TCharSetLoad::Unreadable);
        QVERIFY2(result.message.contains(path), qPrintable(result.message));
        QCOMPARE(strip, old);
    } else if (reader == "seeds file") {
        QString error;
        bool bTooLarge = false;
        QVERIFY(!ReadSeedsFile(path, &error, &bTooLarge).has_value());
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(bTooLarge, kind.startsWith("sparse"));
    } else {
        IniRegistryStore store(path);
        QCOMPARE(ReadSettingString(store, "eGameSeed", "default"), std::string("default"));
    }
    QVERIFY2(clock.elapsed() < MaxMilliseconds, qPrintable(QString::number(clock.elapsed())));
    const qint64 grownKiB = PeakKiB() - startKiB;
    QVERIFY2(grownKiB < MaxGrowthKiB, qPrintable(QString("%1 KiB").arg(grownKiB)));
    QCOMPARE(Kind(path), before);
}

void HostileFilesTest::settingsFileThatIsNotAFileIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    for (const QString& kind : ReadHazards)
        QTest::newRow(qPrintable(kind)) << kind;
}

// Reads give their defaults, the writes are skipped, the save says it
// failed, and the thing is still there as it was.
void HostileFilesTest::settingsFileThatIsNotAFileIsLeftAlone() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("trels.ini");
    if (!Make(kind, path)) QSKIP("this machine cannot make one");
    const QString before = Kind(path);
    {
        IniRegistryStore store(path);
        QCOMPARE(ReadSettingInt64(store, "FormLeft", 17), 17);
        QVERIFY(!store.WriteString(
            RegKeyPath(kSettingsBase, kSettingsVersion, kSettingsApplication), "eGameSeed", "x"));
        QVERIFY(!store.Sync());
    }
    QCOMPARE(Kind(path), before);
    QCOMPARE(Entries(dir), QStringList{"trels.ini"});
}

// n seeds of 100 bytes each, with CR LF.
QByteArray LongSeeds(int n) {
    QByteArray seeds;
    for (int i = 0; i < n; ++i)
        seeds += "seed " + QByteArray::number(i).rightJustified(95, '0') + "\r\n";
    return seeds;
}

// A seeds file over either limit is never shown; it moves aside whole under
// a name of its own, never over an older one. Within both, every seed is read.
void HostileFilesTest::tooLargeSeedsFileIsSetAsideWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath("trelseeds.txt");
    const QByteArray tooManyBytes = LongSeeds(int(SeedsFileMaxBytes / 102) + 1);
    QByteArray tooManyLines;
    for (int i = 0; i <= SeedsFileMaxLines; ++i)
        tooManyLines += "s\r\n";
    const QByteArray tooLongALine = "a\r\n" + QByteArray(SeedsFileMaxLineLength + 1, 'x');
    WriteAll(path + ".too-big", "an older one");

    int n = 1;
    for (const QByteArray& big : {tooManyBytes, tooManyLines, tooLongALine}) {
        WriteAll(path, big);
        bool bTooLarge = false;
        QString error;
        QVERIFY(!ReadSeedsFile(path, &error, &bTooLarge).has_value());
        QVERIFY(bTooLarge);
        QVERIFY2(error.contains(path), qPrintable(error));
        const auto aside = SetSeedsFileAside(path);
        QVERIFY(aside.has_value());
        QCOMPARE(*aside, path + QString(".too-big-%1").arg(++n));
        QCOMPARE(ReadAll(*aside), big);
        QVERIFY(!QFile::exists(path));
    }
    QCOMPARE(ReadAll(path + ".too-big"), QByteArray("an older one"));

    const QByteArray longestSeed = QByteArray(SeedsFileMaxLineLength, 'x');
    for (const QByteArray& fits : {LongSeeds(SeedsFileMaxLines), "a\r\n" + longestSeed + "\r\n"}) {
        QVERIFY(fits.size() <= SeedsFileMaxBytes);
        WriteAll(path, fits);
        QString error;
        bool bTooLarge = true;
        const auto read = ReadSeedsFile(path, &error, &bTooLarge);
        QVERIFY2(read.has_value(), qPrintable(error));
        QVERIFY(!bTooLarge);
        QCOMPARE(read->text.toUtf8(), QByteArray(fits).replace("\r\n", "\n"));
    }
}

void HostileFilesTest::writesRefuseToReplaceWhatIsNotAFile_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"pipe", "socket", "device", "folder", "link to a pipe"})
        for (const char* writer : {"export", "seeds file"})
            QTest::addRow("%s over a %s", writer, kind) << writer << kind;
}

void HostileFilesTest::writesRefuseToReplaceWhatIsNotAFile() {
    QFETCH(QString, writer);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("target");
    if (kind == "link to a pipe") {
        QVERIFY(Make("pipe", dir.filePath("pipe")));
        QVERIFY(QFile::link(dir.filePath("pipe"), path));
    } else if (!Make(kind, path)) {
        QSKIP("this machine cannot make one");
    }
    const QString before = Kind(path);
    const QStringList entries = Entries(dir);

    QString error;
    QVERIFY(!Save(writer, path, &error));
    QVERIFY2(error.contains(path) && error.contains("not a file"), qPrintable(error));
    QCOMPARE(Kind(path), before);
    QCOMPARE(Entries(dir), entries);
}

void HostileFilesTest::savesKeepPermissionsAndLinks_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("mode");
    // The row names are built as strings: GCC 12 at -O3 takes a char pointer
    // from this loop for a null %s argument (-Wformat-overflow).
    for (const QString& writer : {QStringLiteral("export"), QStringLiteral("seeds file")})
        for (const int mode : {0600, 0444, 0640})
            QTest::newRow(qPrintable(QStringLiteral("%1, mode %2").arg(writer).arg(mode, 0, 8)))
                << writer << mode;
}

// Written through a link: the file it points to gets the new content and
// keeps its mode; the link stays a link.
void HostileFilesTest::savesKeepPermissionsAndLinks() {
    QFETCH(QString, writer);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString file = dir.filePath("real");
    const QString link = dir.filePath("link");
    WriteAll(file, "old");
    QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
    QVERIFY(QFile::link("real", link));

    for (const QString& path : {file, link}) {
        QString error;
        const bool written = Save(writer, path, &error);
        if (::geteuid() != 0 && !(mode & 0200)) {
            // Read-only for us: refused with a reason, and all stays as it was.
            QVERIFY(!written);
            QVERIFY2(error.contains(path) && error.contains("read-only"), qPrintable(error));
            QCOMPARE(ReadAll(file), QByteArray("old"));
            QCOMPARE(Kind(link), QString("link to " + file));
            continue;
        }
        QVERIFY2(written, qPrintable(error));
        struct stat info = {};
        QVERIFY(::stat(QFile::encodeName(file).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 07777), mode);
        QVERIFY(ReadAll(file) != "old");
        QCOMPARE(Kind(link), QString("link to " + file));
    }
}

QTEST_MAIN(HostileFilesTest)
#include "hostile_files_test.moc"
