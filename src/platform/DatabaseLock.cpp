#include "platform/DatabaseLock.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

DatabaseLock::DatabaseLock(int fd)
    : m_fd(fd)
{
}

DatabaseLock::~DatabaseLock()
{
    ::close(m_fd);
}

QString DatabaseLock::lockPath(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + u".lock"_s;
}

std::unique_ptr<DatabaseLock> DatabaseLock::acquire(const QString &databasePath)
{
    const QString path = lockPath(databasePath);
    // Close-on-exec: a program started from here (the mail program) must not inherit the lock and
    // keep it after this copy has ended.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw AppError(u"Não foi possível criar o arquivo de controle \"%1\" do banco de dados: %2"_s.arg(
            path, QString::fromLocal8Bit(std::strerror(errno))));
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
    throw AppError(u"Não foi possível reservar o banco de dados \"%1\" para esta cópia do programa: %2"_s.arg(
        databasePath, QString::fromLocal8Bit(std::strerror(error))));
}
