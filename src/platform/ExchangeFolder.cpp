#include "platform/ExchangeFolder.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchangefolder
{

QString defaultFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\Tarumo\\");
#else
    return QDir::homePath() + QStringLiteral("/Tarumo/");
#endif
}

void prepare(const QString &folder)
{
    if (folder != defaultFolder() || QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw AppError(QStringLiteral("Não foi possível criar a pasta dos arquivos de troca '%1'").arg(folder));
}

} // namespace exchangefolder
