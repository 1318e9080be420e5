#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace trels {

namespace {

const QByteArray ShowRequest = QByteArrayLiteral("show\n");
const QByteArray ShownAnswer = QByteArrayLiteral("shown\n");
// "play PATH\n": show, then play the file at PATH (UTF-8, no newline in it).
const QByteArray PlayRequest = QByteArrayLiteral("play ");
constexpr qint64 RequestMaxLine = 4096;

} // namespace

TSingleInstance::TSingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), FFolder(folder.isEmpty() ? QString() : QDir(folder).absolutePath()) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName(const QString& folder) {
    // A short name in the temporary folder: a socket's whole path must fit
    // in about a hundred bytes, which a settings folder's path need not.
    const QByteArray hash =
        QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return QStringLiteral("trels-") + QString::fromLatin1(hash);
}

bool TSingleInstance::Claim() {
    if (FFolder.isEmpty() || !QDir().mkpath(FFolder)) return true;
    FLock = std::make_unique<QLockFile>(FFolder + QStringLiteral("/running.lock"));
    // Only a lock whose process has ended is stale, never one that is merely
    // old: a game may run for days.
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(0)) {
        const bool bHeld = FLock->error() == QLockFile::LockFailedError;
        FLock.reset();
        return !bHeld;
    }
    const QString name = ServerName(FFolder);
    // What a killed game left behind; the lock says no game listens there.
    QLocalServer::removeServer(name);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (FServer->listen(name))
        connect(FServer, &QLocalServer::newConnection, this, [this] { Answer(); });
    return true;
}

void TSingleInstance::Answer() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) return;
            const QByteArray line = socket->readLine(RequestMaxLine);
            const bool bPlay = line.startsWith(PlayRequest) && line.endsWith('\n');
            const bool bShow = line == ShowRequest || bPlay;
            if (bShow && OnShowRequested) OnShowRequested();
            if (bPlay && OnOpenRequested)
                OnOpenRequested(QString::fromUtf8(line.mid(PlayRequest.size()).chopped(1)));
            socket->write(bShow ? ShownAnswer : QByteArrayLiteral("?\n"));
            socket->disconnectFromServer();
        });
    }
}

bool TSingleInstance::AskRunningToShow(int timeoutMilliseconds, const QString& file) {
    const QByteArray path = file.toUtf8();
    const QByteArray request = file.isEmpty() || path.contains('\n') ||
                                       path.size() + PlayRequest.size() + 1 > RequestMaxLine
                                   ? ShowRequest
                                   : PlayRequest + path + '\n';
    const QDeadlineTimer deadline(timeoutMilliseconds);
    const QString name = ServerName(FFolder);
    // The running game may have taken the lock a moment ago and not be
    // listening yet.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(request);
            if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
            while (!socket.canReadLine() &&
                   socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            return socket.readLine(64) == ShownAnswer;
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace trels
