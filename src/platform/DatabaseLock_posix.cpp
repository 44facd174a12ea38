#include "platform/DatabaseLockCalls.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os
{

namespace
{

LockAttempt failure(int error)
{
    LockAttempt attempt;
    attempt.denied = error == EACCES || error == EPERM;
    attempt.detail = QString::fromLocal8Bit(std::strerror(error));
    return attempt;
}

} // namespace

LockAttempt lockFile(const QString &path)
{
    // Read-only is enough for flock() and writes nothing. Close-on-exec: a program started from here
    // (the mail program) must not inherit the lock and keep it after this copy has ended.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return { LockAttempt::Taken, fd, false, {} };
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return { LockAttempt::HeldElsewhere, noFile, false, {} };
    return failure(error);
}

void unlockFile(FileHandle file)
{
    ::close(int(file));
}

} // namespace os
