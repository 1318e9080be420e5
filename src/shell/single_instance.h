#pragma once
// One running game for each settings folder: a second start shows the game
// that runs instead of a copy that would overwrite its settings and seeds.
// The claim is a lock file in the settings folder, which the system releases
// with the process however it ends; later starts reach the running game
// through a local socket whose name comes from the same folder, so games
// with settings folders of their own never meet. The socket lies in a folder
// that only its user may enter, and both ends make sure that the other runs
// under the same user before a word passes.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace trels {

class TSingleInstance : public QObject {
  public:
    // folder: the settings folder that the game keeps its settings in.
    explicit TSingleInstance(const QString& folder, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is to run the game: it holds the folder's lock
    // now and listens for later starts, or nothing could be locked at all
    // (no folder), when the game runs unguarded. False when another living
    // game holds the lock; a lock left by a game that was killed is taken
    // over. A full disk, where no lock file can be written, locks all the
    // same.
    bool Claim();

    enum class TAnswer {
        Shown,      // the running game took the request
        NoAnswer,   // it took the connection, but gave no answer in time
        NotReached, // nothing listens for it, or never in time
    };
    // From a start that could not claim: asks the running game to bring its
    // window to the front, and to play the recording at the absolute path
    // file when one is given, and waits for its answer. activationToken: the
    // one the desktop gave this start (on Wayland only the compositor moves
    // the focus, and only for such a token). link: a game's link to offer
    // the player in place of the file (printable ASCII), or "!" and the name
    // of the reason why this start's link could not be read.
    TAnswer AskRunningToShow(int timeoutMilliseconds = 5000, const QString& file = QString(),
                             const QString& activationToken = QString(),
                             const QByteArray& link = QByteArray());

    // Called in the running game when a later start asks for its window, with
    // that start's activation token (empty when it had none), then with the
    // file it was given, if any. The start has had its answer by then, and
    // its connection is gone; a request that comes while one of these shows
    // a box waits until it returns.
    std::function<void(const QString& activationToken)> OnShowRequested;
    std::function<void(const QString& file)> OnOpenRequested;
    // Then with the link it handed over, if any, as it came: the running
    // game reads it again.
    std::function<void(const QByteArray& link)> OnLinkRequested;

    // The name of the socket for this folder.
    static QString ServerName(const QString& folder);

    // The socket's path for this folder: in $XDG_RUNTIME_DIR when that is
    // this user's alone (mode 0700), or else in a folder of the user's cache
    // folder made to be so; empty when there is neither.
    static QString SocketPath(const QString& folder);

    // Brings window to the front, out of the task bar if it was minimised.
    // On Wayland, activationToken (from a later start) lets the compositor
    // give it the focus; without one the window stays where it is there.
    static void BringToFront(QWidget* window, const QString& activationToken = QString());

  private:
    class TRequest;
    void Listen();
    void Accept();
    // Answers a request line from a start that sent token (empty if none),
    // and keeps what it asks for to be done after.
    void Answer(int socket, const QByteArray& line, const QString& token);
    void HandleWaiting();
    void RequestClosed();

    struct TWaiting {
        QString token;
        QString file;
        QByteArray link;
    };

    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    int FFolderLock = -1; // the settings folder, open and locked
    int FListening = -1;
    QString FListeningPath;
    QSocketNotifier* FNotifier = nullptr;
    int FOpenRequests = 0;
    std::deque<TWaiting> FWaiting;
    bool bHandling = false;
};

} // namespace trels
