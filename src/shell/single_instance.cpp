#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace trels {

namespace {

const QByteArray ShowRequest = QByteArrayLiteral("show\n");
const QByteArray ShownAnswer = QByteArrayLiteral("shown\n");
const QByteArray UnknownAnswer = QByteArrayLiteral("?\n");
// "play PATH\n": show, then play the file at PATH (UTF-8, no newline in it).
const QByteArray PlayRequest = QByteArrayLiteral("play ");
// "token TOKEN\n" before a request: the desktop's activation token of the
// start that asks. A game from before it answers "?" to this line alone.
const QByteArray TokenLine = QByteArrayLiteral("token ");
constexpr qint64 RequestMaxLine = 4096;
constexpr qsizetype TokenMaxLength = 1024;

// A token is the desktop's opaque text: printable ASCII without spaces.
bool IsToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > TokenMaxLength) return false;
    return std::all_of(token.begin(), token.end(), [](char ch) { return ch > ' ' && ch < 127; });
}

// Sends request on a new connection to the game listening at name and
// returns its answer line, or an empty text when none came in time.
QByteArray Ask(const QString& name, const QByteArray& request, const QDeadlineTimer& deadline) {
    // The running game may have taken the lock a moment ago and not be
    // listening yet.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(request);
            if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return QByteArray();
            while (!socket.canReadLine() &&
                   socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            return socket.readLine(64);
        }
        QThread::msleep(50);
    }
    return QByteArray();
}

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
        auto token = std::make_shared<QString>();
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, token] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(RequestMaxLine);
                if (token->isEmpty() && line.startsWith(TokenLine) && line.endsWith('\n')) {
                    const QByteArray text = line.mid(TokenLine.size()).chopped(1);
                    if (IsToken(text)) *token = QString::fromLatin1(text);
                    continue;
                }
                const bool bPlay = line.startsWith(PlayRequest) && line.endsWith('\n');
                const bool bShow = line == ShowRequest || bPlay;
                if (bShow && OnShowRequested) OnShowRequested(*token);
                if (bPlay && OnOpenRequested)
                    OnOpenRequested(QString::fromUtf8(line.mid(PlayRequest.size()).chopped(1)));
                socket->write(bShow ? ShownAnswer : UnknownAnswer);
                socket->disconnectFromServer();
                return;
            }
        });
    }
}

bool TSingleInstance::AskRunningToShow(int timeoutMilliseconds, const QString& file,
                                       const QString& activationToken) {
    const QByteArray path = file.toUtf8();
    const QByteArray request = file.isEmpty() || path.contains('\n') ||
                                       path.size() + PlayRequest.size() + 1 > RequestMaxLine
                                   ? ShowRequest
                                   : PlayRequest + path + '\n';
    const QByteArray token = activationToken.toLatin1();
    const QDeadlineTimer deadline(timeoutMilliseconds);
    const QString name = ServerName(FFolder);
    if (IsToken(token)) {
        const QByteArray answer = Ask(name, TokenLine + token + '\n' + request, deadline);
        if (answer != UnknownAnswer) return answer == ShownAnswer;
        // A game from before tokens: asked again without, it still shows.
    }
    return Ask(name, request, deadline) == ShownAnswer;
}

void TSingleInstance::BringToFront(QWidget* window, const QString& activationToken) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    // Qt's Wayland window hands the token in XDG_ACTIVATION_TOKEN to the
    // compositor with its request for the focus, and clears it then. Cleared
    // here too, in case no request was made (the window had the focus).
    const bool bToken =
        !activationToken.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland");
    if (bToken) qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
    window->activateWindow();
    if (bToken) qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace trels
