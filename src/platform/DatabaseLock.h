#pragma once

#include <QString>

#include <memory>

// Keeps a second copy of the program off a database that one copy has open: an exclusive flock()
// on a lock file beside the database, held while this object lives.
//
// The kernel drops a flock() lock with the last descriptor of its process, however the process ends
// (closed, killed, crashed), so a copy that died never blocks the next start and no stale-lock
// guessing is needed; the file may stay behind and means nothing by itself. QLockFile would decide
// staleness from a process number that the system may have given to another program since, and an
// exclusive lock inside SQLite would only be met on the first read, after the busy wait, without
// telling another copy from a moment's write by a tool. The lock file is separate from the database,
// so it never mixes with SQLite's own locks on the database file.
class DatabaseLock
{
public:
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // The lock on the database at `databasePath`; nullptr when another process holds it. Raises
    // AppError when the lock file cannot be made or locked.
    static std::unique_ptr<DatabaseLock> acquire(const QString &databasePath);

    // The lock file of the database at `databasePath`: beside the file a link leads to, so that two
    // paths to one database share it.
    static QString lockPath(const QString &databasePath);

private:
    explicit DatabaseLock(int fd);
    int m_fd;
};
