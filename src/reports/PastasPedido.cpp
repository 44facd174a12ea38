/*
 * Chooses where an order's files go: a save folder remembered in a per-user INI file and checked
 * again each time it is read, and an owner-only mail folder made on demand.
 */
#include "reports/PastasPedido.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{

const QString chavePastaSalvar = u"salvar"_s;

QSettings store()
{
    // QSettings cannot be copied; the caller receives this very object as a temporary, whose
    // destructor writes pending changes out at the end of the caller's statement.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"Tarumo"_s, u"pastas"_s);
}

QString documentsFolder()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
}

} // namespace

QString PastasPedido::saveFolder()
{
    const QString lembrada = store().value(chavePastaSalvar).toString();
    return !lembrada.isEmpty() && QFileInfo(lembrada).isDir() ? lembrada : documentsFolder();
}

void PastasPedido::rememberSaveFolder(const QString &savedFile)
{
    store().setValue(chavePastaSalvar, QFileInfo(savedFile).absolutePath());
}

QString PastasPedido::mailFolder()
{
    const QString pasta = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(u"e-mail"_s);
    // mkpath also succeeds when the folder exists, so the permissions are set again on each call;
    // if either step fails, no path is returned.
    if (!QDir().mkpath(pasta) || !QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw AppError(
            u"Não foi possível criar a pasta '%1' para o anexo do e-mail."_s.arg(QDir::toNativeSeparators(pasta)));
    return pasta;
}
