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

namespace
{

bool endsWithSeparator(const QString &folder)
{
#ifdef Q_OS_WIN
    if (folder.endsWith(QLatin1Char('\\')))
        return true;
#endif
    return folder.endsWith(QLatin1Char('/'));
}

QString withSeparator(const QString &folder)
{
    return folder.isEmpty() || endsWithSeparator(folder) ? folder : folder + QDir::separator();
}

} // namespace

QString filePath(const QString &folder, const QString &name)
{
    return withSeparator(folder) + name;
}

void prepare(const QString &folder)
{
    if (withSeparator(folder) != defaultFolder() || QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw AppError(QStringLiteral("Não foi possível criar a pasta dos arquivos de troca '%1'").arg(folder));
}

} // namespace exchangefolder
