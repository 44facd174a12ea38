/*
 * Makes sure a written file has reached the disk and turns each failure into an AppError worded
 * for the user. One form of confirmaGravacao() takes the device still open for writing and flushes
 * it first; the other reopens a finished file by name. Both then sync it and limit its permissions
 * to the owner. `path` serves the messages only and may differ from the file really written.
 */
#include "reports/GravacaoArquivo.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

[[noreturn]] void falha(const QString &path, bool full, const QString &detail)
{
    throw AppError(falhaGravacaoTexto(path, full, detail));
}

[[noreturn]] void falhaSistema(const QString &path, int error)
{
    // An exhausted quota counts as a full disk, as freeing space helps in both cases.
    falha(path, error == ENOSPC || error == EDQUOT, QString::fromLocal8Bit(std::strerror(error)));
}

void sincroniza(int fd, const QString &path)
{
    if (::fsync(fd) != 0)
        falhaSistema(path, errno);
}

} // namespace

QString falhaGravacaoTexto(const QString &path, bool full, const QString &detail)
{
    const QString nome = QDir::toNativeSeparators(path);
    const QString causa = full ? u"Não há espaço em disco para gravar o arquivo \"%1\". Libere espaço e tente de novo"_s
                               : u"Não foi possível gravar o arquivo \"%1\""_s;
    // Each part fills its own %1, so a file name that itself contains "%1" is not overwritten by
    // the detail.
    return causa.arg(nome) + u" (%1)"_s.arg(detail);
}

void confirmaGravacao(QFileDevice &file, const QString &path)
{
    // A failed write before this one leaves its error on the file; the flush writes the rest.
    const bool flushed = file.flush();
    if (!flushed || file.error() != QFileDevice::NoError)
        falha(path, file.error() == QFileDevice::ResourceError, file.errorString());
    // flush() only hands Qt's buffer to the system; fsync waits for the disk. In the reverse order
    // the buffered rest would not be covered.
    sincroniza(file.handle(), path);
    // The position counts the bytes written, so a position of 1000 with a size of 900 is a
    // failure. This holds only for a file written straight through, with the position left at its
    // end.
    if (file.size() != file.pos())
        falha(path, false, u"gravados %1 de %2 bytes"_s.arg(file.size()).arg(file.pos()));
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        falha(path, false, file.errorString());
}

void confirmaGravacao(const QString &written, const QString &path)
{
    QFile file(written);
    // ReadWrite keeps the contents; WriteOnly by itself would empty the file being confirmed.
    if (!file.open(QIODevice::ReadWrite))
        falha(path, false, file.errorString());
    sincroniza(file.handle(), path);
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        falha(path, false, file.errorString());
}
