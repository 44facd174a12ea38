#include "platform/DatabaseLock.h"

#include "platform/AppError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

QString lockFailure(const QString &path, int error)
{
    const QString cause = error == EACCES || error == EPERM ? u"este usuário não tem permissão para usá-lo"_s
                                                            : u"o sistema recusou o acesso ao arquivo"_s;
    return u"Não foi possível abrir o banco de dados '%1': %2 (%3)"_s.arg(
        path, cause, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

DatabaseLock::DatabaseLock(int fd)
    : m_fd(fd)
{
}

DatabaseLock::~DatabaseLock()
{
    ::close(m_fd);
}

std::unique_ptr<DatabaseLock> DatabaseLock::acquire(const QString &databasePath)
{
    // Read-only is enough for flock() and writes nothing. Close-on-exec: a program started from here
    // (the mail program) must not inherit the lock and keep it after this copy has ended.
    const int fd = ::open(QFile::encodeName(databasePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw AppError(lockFailure(databasePath, errno));
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return std::unique_ptr<DatabaseLock>(new DatabaseLock(fd));
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return nullptr;
    throw AppError(lockFailure(databasePath, error));
}
