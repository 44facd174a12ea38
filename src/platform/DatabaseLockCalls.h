#pragma once

#include "platform/NativeFile.h"

#include <QString>

// The operating system's part of DatabaseLock, one file for each system (DatabaseLock_posix.cpp):
// an exclusive lock on an existing file, never waited for, that belongs to one open handle of the
// file and that the system drops with that handle, however the process ends.
namespace os
{

struct LockAttempt {
    enum Outcome { Taken, HeldElsewhere, Failed };
    Outcome outcome = Failed;
    FileHandle file = noFile; // the open file holding the lock, when Taken
    bool denied = false; // when Failed: this user may not open or lock the file
    QString detail; // when Failed: the system's own words
};

// Opens the file at `path` for reading, not to be inherited by programs started from here, and locks it.
LockAttempt lockFile(const QString &path);

// Closes a file `lockFile` took, and with it the lock.
void unlockFile(FileHandle file);

} // namespace os
