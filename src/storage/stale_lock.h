#pragma once
// The settings library locks its file while it saves, with a lock file beside
// it ("trels.ini.lock") that holds the locking process's id and host. A lock
// left by a copy of the game that was killed mid-save is only taken over
// after half a minute, and one in a shape the library cannot remove (a
// folder) never is; a save that meets either would hold up the game's exit.
// So the way is cleared first, with a bound on the wait.
#include <QString>

namespace trels {

// Whether a save may go ahead: true when there is no lock at lockPath, or
// only a stale one (empty or unreadable, a process that is gone, another
// host's, a symbolic link), which is removed; also when a live owner lets go
// within waitMilliseconds. False, with reason saying why, for a lock that is
// a folder or another kind of file, one that cannot be removed, or one still
// held after the wait.
bool ClearStaleLock(const QString& lockPath, int waitMilliseconds, QString* reason);

} // namespace trels
