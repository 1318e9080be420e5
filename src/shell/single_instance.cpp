#include "shell/single_instance.h"

#include "shell/local_socket.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trels {

namespace {

const QByteArray ShowRequest = QByteArrayLiteral("show\n");
const QByteArray ShownAnswer = QByteArrayLiteral("shown\n");
const QByteArray UnknownAnswer = QByteArrayLiteral("?\n");
// "play PATH\n": show, then play the file at PATH (UTF-8, no newline in it).
const QByteArray PlayRequest = QByteArrayLiteral("play ");
// "link TEXT\n": show, then offer the game of the link TEXT (printable ASCII),
// or, for TEXT "!NAME", say why the start could not read its link.
const QByteArray LinkRequest = QByteArrayLiteral("link ");
// "token TOKEN\n" before a request: the desktop's activation token of the
// start that asks. A game from before it answers "?" to this line alone.
const QByteArray TokenLine = QByteArrayLiteral("token ");
constexpr qsizetype RequestMaxLine = 4096;
constexpr qsizetype TokenMaxLength = 1024;
// Starts whose connections the game keeps open at once; more wait in the
// system's queue, costing the game nothing, until one of these is done.
constexpr int MaxOpenRequests = 16;

// A token is the desktop's opaque text: printable ASCII without spaces.
bool IsToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > TokenMaxLength) return false;
    return std::all_of(token.begin(), token.end(), [](char ch) { return ch > ' ' && ch < 127; });
}

// The most a link request's line holds; a link is printable ASCII.
bool IsLinkText(const QByteArray& text) {
    return !text.isEmpty() && text.size() + LinkRequest.size() + 1 <= RequestMaxLine &&
           std::all_of(text.begin(), text.end(), [](char ch) { return ch >= ' ' && ch < 127; });
}

// Sends request to the game listening at address and returns its answer
// line, or an empty text when none came in time; bReached tells whether the
// game took the request at all.
QByteArray Ask(const sockaddr_un& address, const QByteArray& request,
               const QDeadlineTimer& deadline, bool& bReached) {
    bReached = false;
    // The running game may have taken the lock a moment ago and not be
    // listening yet, or have as many starts to answer as it takes at once
    // (a connection then waits in a queue that may be full).
    while (!deadline.hasExpired()) {
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (s < 0) return QByteArray();
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            QByteArray answer;
            if (PeerIsThisUser(s) && SendAll(s, request, deadline)) {
                bReached = true;
                answer = ReceiveLine(s, 64, deadline);
            }
            close(s);
            return answer;
        }
        close(s);
        QThread::msleep(50);
    }
    return QByteArray();
}

} // namespace

// One later start's connection: its line is read as it comes and answered
// at once, and a start that says nothing within a second is let go, so that
// none can hold the game up or keep its socket. What the start asked for is
// done afterwards, by the owner, from a copy: it may show a box, whose event
// loop outlives this connection.
class TSingleInstance::TRequest : public QObject {
  public:
    TRequest(int socket, TSingleInstance* owner)
        : QObject(owner), FOwner(owner), FSocket(socket),
          FNotifier(socket, QSocketNotifier::Read, this) {
        connect(&FNotifier, &QSocketNotifier::activated, this, [this] { Read(); });
        FTimeout.setSingleShot(true);
        connect(&FTimeout, &QTimer::timeout, this, [this] { Done(); });
        FTimeout.start(1000);
    }
    ~TRequest() override { Close(); }

  private:
    void Read() {
        char buffer[512];
        for (;;) {
            const ssize_t n = recv(FSocket, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return; // more to come
            if (n <= 0) break; // the start went away without a whole request
            FLine.append(buffer, n);
            // Whole lines: a token, kept for the request, then the request.
            for (qsizetype end; (end = FLine.indexOf('\n')) >= 0;) {
                const QByteArray line = FLine.left(end + 1);
                FLine.remove(0, end + 1);
                if (FToken.isEmpty() && line.startsWith(TokenLine)) {
                    const QByteArray text = line.mid(TokenLine.size()).chopped(1);
                    if (IsToken(text)) {
                        FToken = QString::fromLatin1(text);
                        continue;
                    }
                }
                FOwner->Answer(FSocket, line, FToken);
                Done();
                return;
            }
            if (FLine.size() >= RequestMaxLine) {
                FOwner->Answer(FSocket, FLine.left(RequestMaxLine), FToken);
                break;
            }
        }
        Done();
    }

    void Close() {
        if (FSocket < 0) return;
        FNotifier.setEnabled(false);
        FTimeout.stop();
        close(FSocket);
        FSocket = -1;
        FOwner->RequestClosed();
    }
    void Done() {
        Close();
        deleteLater();
    }

    TSingleInstance* FOwner;
    int FSocket;
    QSocketNotifier FNotifier;
    QTimer FTimeout;
    QByteArray FLine;
    QString FToken;
};

TSingleInstance::TSingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), FFolder(folder.isEmpty() ? QString() : QDir(folder).absolutePath()) {}

TSingleInstance::~TSingleInstance() {
    delete FNotifier;
    FNotifier = nullptr;
    // The open connections, while what they tell on is whole.
    qDeleteAll(QObjectList(children()));
    if (FListening >= 0) {
        close(FListening);
        // Only while the lock is held: after it, the path may be a later game's.
        unlink(QFile::encodeName(FListeningPath).constData());
    }
    if (FFolderLock >= 0) close(FFolderLock);
}

QString TSingleInstance::ServerName(const QString& folder) {
    // A short name: a socket's whole path must fit in about a hundred bytes,
    // which a settings folder's path need not.
    const QByteArray hash =
        QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return QStringLiteral("trels-") + QString::fromLatin1(hash);
}

QString TSingleInstance::SocketPath(const QString& folder) {
    const QByteArray privateFolder = PrivateFolder();
    if (privateFolder.isEmpty()) return QString();
    return QFile::decodeName(privateFolder) + QLatin1Char('/') + ServerName(folder);
}

bool TSingleInstance::Claim() {
    if (FFolder.isEmpty() || !QDir().mkpath(FFolder)) return true;
    // The folder itself is locked first: that takes no space and no write,
    // so it holds on a full disk or in a folder that cannot be written, where
    // the lock file cannot be made. The system lets go of it with the
    // process, however that ends. A file system without such locks leaves
    // the lock file alone to it.
    FFolderLock = open(QFile::encodeName(FFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFolderLock >= 0 && flock(FFolderLock, LOCK_EX | LOCK_NB) != 0) {
        const bool bHeld = errno == EWOULDBLOCK;
        close(FFolderLock);
        FFolderLock = -1;
        if (bHeld) return false;
    }
    // The lock file, which a game from before the folder's lock takes too.
    FLock = std::make_unique<QLockFile>(FFolder + QStringLiteral("/running.lock"));
    // Only a lock whose process has ended is stale, never one that is merely
    // old: a game may run for days.
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(0)) {
        const bool bHeld = FLock->error() == QLockFile::LockFailedError;
        FLock.reset();
        if (bHeld) {
            if (FFolderLock >= 0) close(FFolderLock);
            FFolderLock = -1;
            return false;
        }
        // Nothing could be locked at all: the game runs unguarded.
        if (FFolderLock < 0) return true;
    }
    Listen();
    return true;
}

void TSingleInstance::Listen() {
    const QString path = SocketPath(FFolder);
    sockaddr_un address;
    if (!AddressOf(path, address)) return; // the game runs; later starts find no answer
    const QByteArray name = QFile::encodeName(path);
    // What a killed game left behind; the lock says no game listens there.
    // Only a socket is removed, and only one of ours.
    struct stat left = {};
    if (lstat(name.constData(), &left) == 0 && S_ISSOCK(left.st_mode) && left.st_uid == getuid())
        unlink(name.constData());
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return;
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || listen(s, 8) != 0) {
        close(s);
        return;
    }
    FListening = s;
    FListeningPath = path;
    FNotifier = new QSocketNotifier(s, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Accept(); });
}

void TSingleInstance::Accept() {
    while (FOpenRequests < MaxOpenRequests) {
        const int s = accept4(FListening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (s < 0) {
            if (errno == EINTR) continue;
            return; // none waiting (or a connection that went away meanwhile)
        }
        if (!PeerIsThisUser(s)) {
            close(s);
            continue;
        }
        ++FOpenRequests;
        new TRequest(s, this);
    }
    // Taken up again as soon as one of them is done.
    FNotifier->setEnabled(false);
}

void TSingleInstance::RequestClosed() {
    --FOpenRequests;
    if (FNotifier && FOpenRequests < MaxOpenRequests) FNotifier->setEnabled(true);
}

void TSingleInstance::Answer(int socket, const QByteArray& line, const QString& token) {
    const bool bPlay = line.startsWith(PlayRequest) && line.endsWith('\n');
    const QByteArray link = line.startsWith(LinkRequest) && line.endsWith('\n')
                                ? line.mid(LinkRequest.size()).chopped(1)
                                : QByteArray();
    const bool bLink = IsLinkText(link);
    const bool bShow = line == ShowRequest || bPlay || bLink;
    // The start has its answer before anything is done: opening a file may
    // show a box, and a box may stay up for as long as the player likes.
    SendAll(socket, bShow ? ShownAnswer : UnknownAnswer, QDeadlineTimer(1000));
    if (!bShow) return;
    FWaiting.push_back(
        {token, bPlay ? QString::fromUtf8(line.mid(PlayRequest.size()).chopped(1)) : QString(),
         bLink ? link : QByteArray()});
    if (FWaiting.size() == 1 && !bHandling)
        QTimer::singleShot(0, this, [this] { HandleWaiting(); });
}

void TSingleInstance::HandleWaiting() {
    // One at a time, in the order they came: those that come while a box of
    // one shows wait for it.
    if (bHandling) return;
    bHandling = true;
    while (!FWaiting.empty()) {
        const TWaiting request = FWaiting.front();
        FWaiting.pop_front();
        if (OnShowRequested) OnShowRequested(request.token);
        if (!request.file.isEmpty() && OnOpenRequested) OnOpenRequested(request.file);
        if (!request.link.isEmpty() && OnLinkRequested) OnLinkRequested(request.link);
    }
    bHandling = false;
}

TSingleInstance::TAnswer TSingleInstance::AskRunningToShow(int timeoutMilliseconds,
                                                           const QString& file,
                                                           const QString& activationToken,
                                                           const QByteArray& link) {
    const QByteArray path = file.toUtf8();
    const QByteArray request = IsLinkText(link) ? LinkRequest + link + '\n'
                               : file.isEmpty() || path.contains('\n') ||
                                       path.size() + PlayRequest.size() + 1 > RequestMaxLine
                                   ? ShowRequest
                                   : PlayRequest + path + '\n';
    const QByteArray token = activationToken.toLatin1();
    const QDeadlineTimer deadline(timeoutMilliseconds);
    sockaddr_un address;
    if (!AddressOf(SocketPath(FFolder), address)) return TAnswer::NotReached;
    bool bReached = false;
    const auto told = [&bReached](const QByteArray& answer) {
        return answer == ShownAnswer ? TAnswer::Shown
               : bReached            ? TAnswer::NoAnswer
                                     : TAnswer::NotReached;
    };
    const auto ask = [&](const QByteArray& what) {
        if (IsToken(token)) {
            const QByteArray answer =
                Ask(address, TokenLine + token + '\n' + what, deadline, bReached);
            if (answer != UnknownAnswer) return answer;
            // A game from before tokens: asked again without, it still shows.
        }
        return Ask(address, what, deadline, bReached);
    };
    const QByteArray answer = ask(request);
    // A game from before links still shows its window.
    if (answer == UnknownAnswer && request.startsWith(LinkRequest)) return told(ask(ShowRequest));
    return told(answer);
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
