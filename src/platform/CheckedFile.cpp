#include "platform/CheckedFile.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

QString cause(const QString &path, int error)
{
    switch (error) {
    case ENOSPC:
        return CheckedFile::noSpaceLeft() + u" para gravar o arquivo '%1'"_s.arg(path);
    case EDQUOT:
        return u"A cota de disco do usuário acabou: não foi possível gravar o arquivo '%1'"_s.arg(path);
    case EROFS:
        return u"O disco do arquivo '%1' só permite leitura"_s.arg(path);
    case EACCES:
    case EPERM:
        return u"Sem permissão para gravar o arquivo '%1'"_s.arg(path);
    case ENOENT:
    case ENOTDIR:
        return u"A pasta do arquivo '%1' não existe"_s.arg(path);
    case EISDIR:
        return u"'%1' é uma pasta, não um arquivo"_s.arg(path);
    case EIO:
        return u"O disco falhou ao gravar o arquivo '%1'"_s.arg(path);
    default:
        return u"Não foi possível gravar o arquivo '%1'"_s.arg(path);
    }
}

// Makes the rename itself durable; a folder that cannot be synced (some network shares) still holds
// the file, so a failure here is not one of the file's.
void syncFolder(const QByteArray &folder)
{
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

QString CheckedFile::noSpaceLeft()
{
    return u"Não há espaço em disco"_s;
}

QString CheckedFile::writeFailure(const QString &path, int error)
{
    return cause(path, error)
        + u" (erro %1 do sistema: %2)"_s.arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString CheckedFile::temporaryNameFilter(const QString &nameFilter)
{
    return u"."_s + nameFilter + u".??????"_s;
}

CheckedFile::CheckedFile(const QString &path)
    : m_path(path)
{
    const QFileInfo info(path);
    // The pattern of temporaryNameFilter().
    m_temporary = QFile::encodeName(info.path() + u"/."_s + info.fileName() + u".XXXXXX"_s);
    // mkstemp creates the file for its owner only (0600) under a name no one else holds.
    m_descriptor = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_descriptor < 0) {
        const int error = errno;
        m_temporary.clear();
        fail(error);
    }
}

CheckedFile::~CheckedFile()
{
    discard();
}

void CheckedFile::discard()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

void CheckedFile::fail(int error)
{
    discard();
    throw AppError(writeFailure(m_path, error));
}

void CheckedFile::write(QByteArrayView bytes)
{
    if (m_descriptor < 0)
        throw AppError(cause(m_path, EBADF));
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fail(errno);
        if (written == 0)
            fail(ENOSPC);
        data += written;
        left -= written;
        m_written += written;
    }
}

void CheckedFile::commit()
{
    if (m_descriptor < 0)
        throw AppError(cause(m_path, EBADF));
    // fsync reports what the page cache could not put on the disk (a full or failing disk that
    // accepted the writes); the size then shows that nothing was lost on the way.
    if (::fsync(m_descriptor) != 0)
        fail(errno);
    struct stat status = {};
    if (::fstat(m_descriptor, &status) != 0)
        fail(errno);
    if (status.st_size != m_written) {
        discard();
        throw AppError(u"O arquivo '%1' ficou incompleto no disco: %2 de %3 bytes gravados"_s.arg(m_path)
                           .arg(qint64(status.st_size))
                           .arg(m_written));
    }
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0)
        fail(errno);
    const QByteArray target = QFile::encodeName(m_path);
    if (::rename(m_temporary.constData(), target.constData()) != 0)
        fail(errno);
    m_temporary.clear();
    syncFolder(QFile::encodeName(QFileInfo(m_path).path()));
}

void CheckedFile::moveOver(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw AppError(writeFailure(to, errno));
    syncFolder(QFile::encodeName(QFileInfo(to).path()));
}

void CheckedFile::writeAll(const QString &path, QByteArrayView bytes)
{
    CheckedFile file(path);
    file.write(bytes);
    file.commit();
}
