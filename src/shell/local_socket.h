#pragma once
// The plain local-socket pieces of the one-copy hand-over: where the socket
// lives, who is at the other end, and whole writes and lines read against a
// deadline, with no event loop.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <sys/un.h>

namespace trels {

// The socket's address, or false when the path does not fit in one.
bool AddressOf(const QString& path, sockaddr_un& address);

// The folder for the socket, where no other user can put a file of theirs in
// its way: the session's own runtime folder, or else one of the user's own
// in the cache folder, made (or tightened) to be the user's alone. Empty
// when neither can be had.
QByteArray PrivateFolder();

// The other end of a connected socket runs under this process's user.
bool PeerIsThisUser(int socket);

// Waits until socket can be read or written, up to the deadline.
bool WaitFor(int socket, short events, const QDeadlineTimer& deadline);

// Sends all of data; a peer that has gone makes it false, not a signal.
bool SendAll(int socket, const QByteArray& data, const QDeadlineTimer& deadline);

// One line from socket, at most maxLine bytes with its newline, or what came
// before the deadline or the end.
QByteArray ReceiveLine(int socket, qsizetype maxLine, const QDeadlineTimer& deadline);

} // namespace trels
