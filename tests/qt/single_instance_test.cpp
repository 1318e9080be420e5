// A later start asking the running game for its window, over the real local
// socket: the file and the desktop's activation token reach the running game,
// and a running game from before tokens still shows its window.
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>

#include "shell/single_instance.h"

using namespace trels;

class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void requestReachesTheRunningGame_data();
    void requestReachesTheRunningGame();
    void gameFromBeforeTokensStillShows();
};

void SingleInstanceTest::requestReachesTheRunningGame_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("tokenSeen");
    QTest::newRow("show") << ""
                          << ""
                          << "";
    QTest::newRow("show with a token") << ""
                                       << "1ccba683b250f52b"
                                       << "1ccba683b250f52b";
    QTest::newRow("play with a token") << "/games/a b.trelsrec"
                                       << "gnome-shell/Trels/2941-3-host_TIME131"
                                       << "gnome-shell/Trels/2941-3-host_TIME131";
    // Not a token: never handed on, and the request still holds.
    QTest::newRow("token with a space") << "/games/x.trelsrec"
                                        << "a b"
                                        << "";
    QTest::newRow("token with a break") << ""
                                        << "a\nplay /etc/passwd"
                                        << "";
}

void SingleInstanceTest::requestReachesTheRunningGame() {
    QFETCH(QString, file);
    QFETCH(QString, token);
    QFETCH(QString, tokenSeen);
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

    TSingleInstance later(folder.path());
    QVERIFY(!later.Claim());
    // The later start waits for its answer, as a process of its own would.
    std::atomic<int> answer{-1};
    std::unique_ptr<QThread> asking(
        QThread::create([&] { answer = later.AskRunningToShow(5000, file, token) ? 1 : 0; }));
    asking->start();
    QTRY_VERIFY_WITH_TIMEOUT(answer != -1, 6000);
    asking->wait();
    QCOMPARE(answer.load(), 1);
    QCOMPARE(shows, 1);
    QCOMPARE(seenToken, tokenSeen);
    QCOMPARE(opened, file.isEmpty() ? QStringList{} : QStringList{file});
}

void SingleInstanceTest::gameFromBeforeTokensStillShows() {
    // What an older game answers: "shown" to "show", "?" to anything else.
    QTemporaryDir folder;
    const QString name = TSingleInstance::ServerName(folder.path());
    QStringList requests;
    std::unique_ptr<QThread> older(QThread::create([&] {
        QLocalServer server;
        if (!server.listen(name)) return;
        for (int i = 0; i < 2 && server.waitForNewConnection(5000); ++i) {
            QLocalSocket* socket = server.nextPendingConnection();
            while (!socket->canReadLine() && socket->waitForReadyRead(5000)) {
            }
            const QByteArray line = socket->readLine(4096);
            requests << QString::fromLatin1(line);
            socket->write(line == "show\n" ? "shown\n" : "?\n");
            socket->waitForBytesWritten(5000);
            socket->disconnectFromServer();
            if (line == "show\n") break;
        }
    }));
    older->start();
    QTest::qWait(100); // listening
    TSingleInstance later(folder.path());
    const bool bShown = later.AskRunningToShow(5000, QString(), QStringLiteral("1ccba683"));
    older->wait();
    QVERIFY(bShown);
    QCOMPARE(requests, (QStringList{"token 1ccba683\n", "show\n"}));
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
