// A later start asking the running game for its window, over the real local
// socket: the file, the game's link and the desktop's activation token reach
// the running game, a running game from before tokens or links still shows
// its window, the start has its
// answer before the game does anything that may show a box, the socket lies
// where no other user can get in its way, and a flood of connections costs
// the game a bounded number of descriptors.
#include <QDirIterator>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "shell/single_instance.h"
#include "test_files.h"

using namespace trels;

namespace {

constexpr uid_t Stranger = 65534; // nobody

// An environment variable set (or unset, for a null value) while it lives.
class TEnvironment {
  public:
    TEnvironment(const char* name, const QByteArray& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) before_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~TEnvironment() {
        if (before_)
            qputenv(name_, *before_);
        else
            qunsetenv(name_);
    }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<QByteArray> before_;
};

// What the game's later start gets, asked from a thread of its own as a
// process of its own would ask; -1 while it waits.
class TLaterStart {
  public:
    TLaterStart(const QString& folder, const QString& file = QString())
        : later_(folder), thread_(QThread::create([this, file] {
              answer_ = int(later_.AskRunningToShow(5000, file));
          })) {
        QVERIFY(!later_.Claim());
        thread_->start();
    }
    ~TLaterStart() { thread_->wait(); }
    int Answer() const { return answer_; }
    // Waits (running the event loop) for the answer.
    std::optional<TSingleInstance::TAnswer> Wait() {
        [[maybe_unused]] const bool bCame = QTest::qWaitFor([this] { return answer_ != -1; }, 7000);
        thread_->wait();
        if (answer_ == -1) return std::nullopt;
        return TSingleInstance::TAnswer(answer_.load());
    }

  private:
    TSingleInstance later_;
    std::atomic<int> answer_{-1};
    std::unique_ptr<QThread> thread_;
};

// A later start on folder has its answer, and running shows its window.
void AnswersALaterStart(TSingleInstance& running, const QString& folder) {
    int shows = 0;
    running.OnShowRequested = [&](const QString&) { ++shows; };
    TLaterStart later(folder);
    QVERIFY(later.Wait() == TSingleInstance::TAnswer::Shown);
    QTRY_COMPARE(shows, 1);
    running.OnShowRequested = nullptr;
}

int OpenDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

mode_t ModeOf(const QString& path) {
    struct stat info = {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void requestReachesTheRunningGame_data();
    void requestReachesTheRunningGame();
    void gameFromBeforeTokensStillShows_data();
    void gameFromBeforeTokensStillShows();
    void startHasItsAnswerBeforeTheFileIsOpened();
    void socketLiesInAPrivateFolder_data();
    void socketLiesInAPrivateFolder();
    void floodOfConnectionsCostsFewDescriptors();
    void oneCopyWhereNoLockFileCanBeWritten();

  private:
    // The sockets' folder, as a desktop session gives it.
    QTemporaryDir FRuntime;
};

void SingleInstanceTest::initTestCase() {
    QVERIFY(chmod(QFile::encodeName(FRuntime.path()).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FRuntime.path()));
}

void SingleInstanceTest::requestReachesTheRunningGame_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("tokenSeen");
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QByteArray>("linkSeen");
    QTest::newRow("show") << ""
                          << ""
                          << "" << QByteArray() << QByteArray();
    QTest::newRow("show with a token") << ""
                                       << "1ccba683b250f52b"
                                       << "1ccba683b250f52b" << QByteArray() << QByteArray();
    QTest::newRow("play with a token")
        << "/games/a b.trelsrec"
        << "gnome-shell/Trels/2941-3-host_TIME131"
        << "gnome-shell/Trels/2941-3-host_TIME131" << QByteArray() << QByteArray();
    // Not a token: never handed on, and the request still holds.
    QTest::newRow("token with a space") << "/games/x.trelsrec"
                                        << "a b"
                                        << "" << QByteArray() << QByteArray();
    QTest::newRow("token with a break") << ""
                                        << "a\nplay /etc/passwd"
                                        << "" << QByteArray() << QByteArray();
    QTest::newRow("link") << ""
                          << ""
                          << "" << QByteArray("trels:?seed=a%20b&rooms=0")
                          << QByteArray("trels:?seed=a%20b&rooms=0");
    QTest::newRow("link with a token")
        << ""
        << "1ccba683"
        << "1ccba683" << QByteArray("!too-long") << QByteArray("!too-long");
    // A link that cannot pass as one line is never half handed on.
    QTest::newRow("link with a break")
        << ""
        << ""
        << "" << QByteArray("trels:?seed=a\nplay /etc/passwd") << QByteArray();
}

void SingleInstanceTest::requestReachesTheRunningGame() {
    QFETCH(QString, file);
    QFETCH(QString, token);
    QFETCH(QString, tokenSeen);
    QFETCH(QByteArray, link);
    QFETCH(QByteArray, linkSeen);
    QTemporaryDir folder;
    TSingleInstance running(folder.path());
    QVERIFY(running.Claim());
    int shows = 0;
    QString seenToken = QStringLiteral("(none)");
    QStringList opened;
    running.OnShowRequested = [&](const QString& t) {
        ++shows;
        seenToken = t;
    };
    running.OnOpenRequested = [&](const QString& f) { opened << f; };
    QList<QByteArray> links;
    running.OnLinkRequested = [&](const QByteArray& l) { links << l; };

    TSingleInstance later(folder.path());
    QVERIFY(!later.Claim());
    // The later start waits for its answer, as a process of its own would.
    std::atomic<int> answer{-1};
    std::unique_ptr<QThread> asking(QThread::create([&] {
        answer = later.AskRunningToShow(5000, file, token, link) == TSingleInstance::TAnswer::Shown;
    }));
    asking->start();
    QTRY_VERIFY_WITH_TIMEOUT(answer != -1, 6000);
    asking->wait();
    QCOMPARE(answer.load(), 1);
    QCOMPARE(shows, 1);
    QCOMPARE(seenToken, tokenSeen);
    QCOMPARE(opened, file.isEmpty() ? QStringList{} : QStringList{file});
    QCOMPARE(links, linkSeen.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{linkSeen});
}

void SingleInstanceTest::gameFromBeforeTokensStillShows_data() {
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("show") << QByteArray() << QStringList{"token 1ccba683\n", "show\n"};
    QTest::newRow("link") << QByteArray("trels:?seed=a&rooms=1")
                          << QStringList{"token 1ccba683\n", "link trels:?seed=a&rooms=1\n",
                                         "token 1ccba683\n", "show\n"};
}

void SingleInstanceTest::gameFromBeforeTokensStillShows() {
    QFETCH(QByteArray, link);
    QFETCH(QStringList, requests);
    // What an older game answers: "shown" to "show", "?" to anything else.
    QTemporaryDir folder;
    const QString name = TSingleInstance::SocketPath(folder.path());
    QStringList seen;
    std::unique_ptr<QThread> older(QThread::create([&] {
        QLocalServer server;
        if (!server.listen(name)) return;
        for (int i = 0; i < 4 && server.waitForNewConnection(5000); ++i) {
            QLocalSocket* socket = server.nextPendingConnection();
            while (!socket->canReadLine() && socket->waitForReadyRead(5000)) {
            }
            const QByteArray line = socket->readLine(4096);
            seen << QString::fromLatin1(line);
            socket->write(line == "show\n" ? "shown\n" : "?\n");
            socket->waitForBytesWritten(5000);
            socket->disconnectFromServer();
            if (line == "show\n") break;
        }
    }));
    older->start();
    QTest::qWait(100); // listening
    TSingleInstance later(folder.path());
    const bool bShown = later.AskRunningToShow(5000, QString(), QStringLiteral("1ccba683"), link) ==
                        TSingleInstance::TAnswer::Shown;
    older->wait();
    QVERIFY(bShown);
    QCOMPARE(seen, requests);
}

// Opening a handed file may show a box, whose event loop runs for as long as
// the player leaves it up: the start that handed the file has its answer
// before, the game's own bookkeeping of the connection may run out meanwhile,
// and a file handed while the box shows is opened after it.
void SingleInstanceTest::startHasItsAnswerBeforeTheFileIsOpened() {
    QTemporaryDir folder;
    TSingleInstance running(folder.path());
    QVERIFY(running.Claim());
    QStringList opened;
    std::optional<TSingleInstance::TAnswer> answeredWhileOpening;
    QStringList openedWhileOpening;
    std::unique_ptr<TLaterStart> first;
    running.OnOpenRequested = [&](const QString& file) {
        opened << file;
        if (file != QStringLiteral("/first.trelsrec")) return;
        // As a box would: an event loop of its own, up past the game's
        // one-second wait for a silent start, while another file comes.
        answeredWhileOpening = first->Wait();
        TLaterStart another(folder.path(), QStringLiteral("/second.trelsrec"));
        QVERIFY(another.Wait() == TSingleInstance::TAnswer::Shown);
        QTest::qWait(1500);
        openedWhileOpening = opened;
    };
    first = std::make_unique<TLaterStart>(folder.path(), QStringLiteral("/first.trelsrec"));
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 15000);
    QVERIFY(answeredWhileOpening == TSingleInstance::TAnswer::Shown);
    QCOMPARE(openedWhileOpening, QStringList{QStringLiteral("/first.trelsrec")});
    QCOMPARE(opened, (QStringList{"/first.trelsrec", "/second.trelsrec"}));
    // And the game still answers.
    TLaterStart third(folder.path());
    QVERIFY(third.Wait() == TSingleInstance::TAnswer::Shown);
}

void SingleInstanceTest::socketLiesInAPrivateFolder_data() {
    QTest::addColumn<QString>("runtime");   // what XDG_RUNTIME_DIR names
    QTest::addColumn<bool>("bInRuntime");   // whether the socket goes there
    QTest::addColumn<bool>("bCacheExists"); // the cache folder is there, open to all
    QTest::newRow("the session's private folder") << "private" << true << false;
    QTest::newRow("no runtime folder") << "" << false << false;
    QTest::newRow("a runtime folder open to all") << "open" << false << false;
    QTest::newRow("someone else's runtime folder") << "stranger" << false << false;
    QTest::newRow("the cache folder made open to all") << "" << false << true;
}

void SingleInstanceTest::socketLiesInAPrivateFolder() {
    QFETCH(QString, runtime);
    QFETCH(bool, bInRuntime);
    QFETCH(bool, bCacheExists);
    if (runtime == QStringLiteral("stranger") && getuid() != 0)
        QSKIP("only root can give a folder to another user");
    QTemporaryDir home;
    const QString runtimeFolder = home.filePath(QStringLiteral("run"));
    const QString cacheFolder = home.filePath(QStringLiteral("cache/Trels"));
    QVERIFY(QDir().mkpath(runtimeFolder));
    QVERIFY(chmod(QFile::encodeName(runtimeFolder).constData(),
                  runtime == QStringLiteral("open") ? 0755 : 0700) == 0);
    if (runtime == QStringLiteral("stranger"))
        QVERIFY(chown(QFile::encodeName(runtimeFolder).constData(), Stranger, Stranger) == 0);
    if (bCacheExists) {
        QVERIFY(QDir().mkpath(cacheFolder));
        QVERIFY(chmod(QFile::encodeName(cacheFolder).constData(), 0777) == 0);
    }
    const TEnvironment runtimeDir(
        "XDG_RUNTIME_DIR", runtime.isEmpty() ? QByteArray() : QFile::encodeName(runtimeFolder));
    const TEnvironment cacheHome("XDG_CACHE_HOME",
                                 QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    QTemporaryDir settings;
    // A file of someone else's at the name the socket once had in the
    // shared temporary folder.
    const QString oldName = QDir::tempPath() + u'/' + TSingleInstance::ServerName(settings.path());
    {
        QFile stray(oldName);
        QVERIFY(stray.open(QIODevice::WriteOnly));
    }
    const auto removeStray = qScopeGuard([&] { QFile::remove(oldName); });
    if (getuid() == 0)
        QVERIFY(chown(QFile::encodeName(oldName).constData(), Stranger, Stranger) == 0);

    TSingleInstance running(settings.path());
    QVERIFY(running.Claim());
    const QString socket = TSingleInstance::SocketPath(settings.path());
    const QString folder = bInRuntime ? runtimeFolder : cacheFolder;
    QCOMPARE(QFileInfo(socket).absolutePath(), folder);
    QVERIFY(QFileInfo(socket).exists());
    QCOMPARE(ModeOf(folder), mode_t(0700));
    AnswersALaterStart(running, settings.path());
}

// A process of the same user that holds many connections open at once: the
// game keeps a few of them, the rest wait in the system's queue, and once
// they are gone the game answers as before.
void SingleInstanceTest::floodOfConnectionsCostsFewDescriptors() {
    QTemporaryDir folder;
    TSingleInstance running(folder.path());
    QVERIFY(running.Claim());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(TSingleInstance::SocketPath(folder.path()));
    QVERIFY(std::size_t(path.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));

    QTest::qWait(50);
    const int before = OpenDescriptors();
    std::vector<int> held;
    const auto closeAll = qScopeGuard([&] {
        for (const int s : held)
            close(s);
    });
    int mostKept = 0;
    QDeadlineTimer flood(700); // within the game's second for a silent start
    while (!flood.hasExpired() && held.size() < 300) {
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        QVERIFY(s >= 0);
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            held.push_back(s);
        else
            close(s); // the queue is full: the game takes no more now
        QCoreApplication::processEvents();
        mostKept = std::max(mostKept, OpenDescriptors() - before - int(held.size()));
    }
    QVERIFY2(held.size() >= 8, qPrintable(QString::number(held.size())));
    QVERIFY2(mostKept <= 16, qPrintable(QStringLiteral("%1 connections kept").arg(mostKept)));

    for (const int s : held)
        close(s);
    held.clear();
    AnswersALaterStart(running, folder.path());
}

// Where the lock file cannot be written (a full disk; here every write of a
// byte fails, as it does there), the first start still runs, listens and
// keeps a second one out; once it has ended, the next start runs.
void SingleInstanceTest::oneCopyWhereNoLockFileCanBeWritten() {
    QTemporaryDir folder;
    WriteLimit limit(0);
    QVERIFY(limit.active());
    {
        TSingleInstance running(folder.path());
        QVERIFY(running.Claim());
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("running.lock"))) ||
                QFileInfo(folder.filePath(QStringLiteral("running.lock"))).size() == 0);
        TLaterStart later(folder.path());
        QVERIFY(later.Wait() == TSingleInstance::TAnswer::Shown);
    }
    TSingleInstance next(folder.path());
    QVERIFY(next.Claim());
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
