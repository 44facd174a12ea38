#pragma once

#include "platform/NativeFile.h"

#include <QString>

#include <memory>

// Keeps a second copy of the program off a database that one copy has open: an exclusive lock on
// the database file itself (flock() on POSIX systems), held while this object lives. The lock
// belongs to the file, not to its name, so a copy started through a hard link, a symbolic link or
// another path to the same file is kept off too; and nothing is left beside the database.
//
// The kernel drops a flock() lock with the last descriptor of its process, however the process ends
// (closed, killed, crashed), so a copy that died never blocks the next start and no stale-lock
// guessing is needed. On a local disk flock() locks and SQLite's own record locks (fcntl) do not
// meet. Closing any descriptor of the database file drops the process's fcntl locks, SQLite's
// included: the lock is therefore taken before SQLite opens the file and released after it closed
// it. QLockFile would decide staleness from a process number that the system may have given to
// another program since, and an exclusive lock inside SQLite would only be met on the first read,
// after the busy wait, without telling another copy from a moment's write by a tool.
class DatabaseLock
{
public:
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // The lock on the existing database file at `databasePath`; nullptr when another process holds
    // it. Raises AppError, naming the file, when the file cannot be opened or locked.
    static std::unique_ptr<DatabaseLock> acquire(const QString &databasePath);

private:
    explicit DatabaseLock(os::FileHandle file);
    os::FileHandle m_file;
};
