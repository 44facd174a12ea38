#include "platform/CheckedFileCalls.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{

namespace
{

int lastError(int result)
{
    return result == 0 ? 0 : errno;
}

} // namespace

FileFailure fileFailureOf(int error)
{
    switch (error) {
    case ENOSPC:
        return FileFailure::NoSpace;
    case EDQUOT:
        return FileFailure::QuotaExceeded;
    case EROFS:
        return FileFailure::ReadOnlyDisk;
    case EACCES:
    case EPERM:
        return FileFailure::NoPermission;
    case ENOENT:
    case ENOTDIR:
        return FileFailure::NoFolder;
    case EISDIR:
        return FileFailure::IsFolder;
    case EIO:
        return FileFailure::DiskFailed;
    default:
        return FileFailure::Other;
    }
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int diskFullError()
{
    return ENOSPC;
}

int createTemporaryFile(QString &name, FileHandle &file)
{
    QByteArray pattern = QFile::encodeName(name);
    // mkostemp creates the file for its owner only (0600) under a name no one else holds.
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    name = QFile::decodeName(pattern);
    file = descriptor;
    return 0;
}

int writeSome(FileHandle file, const char *data, qint64 size, qint64 &written)
{
    ssize_t result;
    do
        result = ::write(int(file), data, size_t(size));
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return errno;
    written = result;
    return 0;
}

int syncFile(FileHandle file)
{
    // fsync reports what the page cache could not put on the disk (a full or failing disk that
    // accepted the writes).
    return lastError(::fsync(int(file)));
}

int fileSize(FileHandle file, qint64 &size)
{
    struct stat status = {};
    if (::fstat(int(file), &status) != 0)
        return errno;
    size = status.st_size;
    return 0;
}

int closeFile(FileHandle file)
{
    return lastError(::close(int(file)));
}

void removeFile(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}

int replaceFile(const QString &from, const QString &to)
{
    return lastError(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()));
}

void syncFolder(const QString &folder)
{
    // The rename itself is durable only once the folder is synced.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace os
