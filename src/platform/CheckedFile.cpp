/*
 * Turns the os:: calls, which return 0 or a system error number, into steps that either succeed or
 * throw AppError. The constructor opens a temporary file, write() appends to it and commit() ends
 * the work; the handle, the temporary name and the byte count link these steps. After commit() or
 * a failure no handle is left, so a further write() or commit() throws.
 */
#include "platform/CheckedFile.h"

#include "platform/AppError.h"
#include "platform/CheckedFileCalls.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// `Other`, or a value outside the enumeration, ends at the general sentence below the switch.
QString cause(const QString &path, os::FileFailure failure)
{
    using os::FileFailure;
    switch (failure) {
    case FileFailure::NoSpace:
        return CheckedFile::noSpaceLeft() + u" para gravar o arquivo '%1'"_s.arg(path);
    case FileFailure::QuotaExceeded:
        return u"A cota de disco do usuário acabou: não foi possível gravar o arquivo '%1'"_s.arg(path);
    case FileFailure::ReadOnlyDisk:
        return u"O disco do arquivo '%1' só permite leitura"_s.arg(path);
    case FileFailure::NoPermission:
        return u"Sem permissão para gravar o arquivo '%1'"_s.arg(path);
    case FileFailure::NoFolder:
        return u"A pasta do arquivo '%1' não existe"_s.arg(path);
    case FileFailure::IsFolder:
        return u"'%1' é uma pasta, não um arquivo"_s.arg(path);
    case FileFailure::DiskFailed:
        return u"O disco falhou ao gravar o arquivo '%1'"_s.arg(path);
    case FileFailure::Other:
        break;
    }
    return u"Não foi possível gravar o arquivo '%1'"_s.arg(path);
}

QString folderOf(const QString &path)
{
    // A bare file name gives ".", the current folder.
    return QFileInfo(path).path();
}

} // namespace

QString CheckedFile::noSpaceLeft()
{
    return u"Não há espaço em disco"_s;
}

QString CheckedFile::writeFailure(const QString &path, int error)
{
    // The suffix is filled in before it is joined, so a path that itself contains "%1" stays as it
    // is.
    return cause(path, os::fileFailureOf(error)) + u" (erro %1 do sistema: %2)"_s.arg(error).arg(os::errorText(error));
}

QString CheckedFile::diskFullFailure(const QString &path)
{
    return writeFailure(path, os::diskFullError());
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
    QString temporary = info.path() + u"/."_s + info.fileName() + u".XXXXXX"_s;
    if (const int error = os::createTemporaryFile(temporary, m_file))
        fail(error);
    // Set only after success: until then discard() has no file to remove.
    m_temporary = temporary;
}

CheckedFile::~CheckedFile()
{
    discard();
}

// Can run repeatedly, since it resets the handle and the name; after commit() both are already
// empty and the destructor changes nothing.
void CheckedFile::discard()
{
    if (m_file != os::noFile)
        os::closeFile(m_file);
    m_file = os::noFile;
    if (!m_temporary.isEmpty())
        os::removeFile(m_temporary);
    m_temporary.clear();
}

void CheckedFile::fail(int error)
{
    discard();
    throw AppError(writeFailure(m_path, error));
}

void CheckedFile::write(QByteArrayView bytes)
{
    // No system call failed here, so the message carries no error number.
    if (m_file == os::noFile)
        throw AppError(cause(m_path, os::FileFailure::Other));
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    // The system may take only a part: of 10000 bytes with 4096 written, the next round offers the
    // remaining 5904.
    while (left > 0) {
        qint64 written = 0;
        if (const int error = os::writeSome(m_file, data, left, written))
            fail(error);
        // Without this, a call that writes nothing and reports no error would loop forever.
        if (written == 0)
            fail(os::diskFullError());
        data += written;
        left -= written;
        m_written += written;
    }
}

void CheckedFile::commit()
{
    if (m_file == os::noFile)
        throw AppError(cause(m_path, os::FileFailure::Other));
    // The sync reports what the system's cache could not put on the disk (a full or failing disk that
    // accepted the writes); the size then shows that nothing was lost on the way.
    if (const int error = os::syncFile(m_file))
        fail(error);
    qint64 size = 0;
    if (const int error = os::fileSize(m_file, size))
        fail(error);
    if (size != m_written) {
        discard();
        const QString incomplete = u"O arquivo '%1' ficou incompleto no disco: %2 de %3 bytes gravados"_s;
        throw AppError(incomplete.arg(m_path).arg(size).arg(m_written));
    }
    // The handle is given up before closing, so that fail() does not close it a second time.
    const os::FileHandle file = m_file;
    m_file = os::noFile;
    if (const int error = os::closeFile(file))
        fail(error);
    if (const int error = os::replaceFile(m_temporary, m_path))
        fail(error);
    // The temporary name no longer exists after the rename, so the destructor must not try to
    // remove it.
    m_temporary.clear();
    os::syncFolder(folderOf(m_path));
}

void CheckedFile::moveOver(const QString &from, const QString &to)
{
    if (const int error = os::replaceFile(from, to))
        throw AppError(writeFailure(to, error));
    os::syncFolder(folderOf(to));
}

void CheckedFile::writeAll(const QString &path, QByteArrayView bytes)
{
    CheckedFile file(path);
    file.write(bytes);
    file.commit();
}
