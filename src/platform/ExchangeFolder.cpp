/*
 * Builds paths in the exchange folder, creates that folder when it is the default one, and clears
 * out old temporary files. Folder texts may come with or without a final separator, so joining and
 * comparing both go through withSeparator.
 */
#include "platform/ExchangeFolder.h"

#include "platform/AppError.h"
#include "platform/CheckedFile.h"

#include <QDateTime>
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
    // An empty folder stays empty: a separator added to it would turn a relative name into a path
    // at the root.
    return folder.isEmpty() || endsWithSeparator(folder) ? folder : folder + QDir::separator();
}

} // namespace

QString filePath(const QString &folder, const QString &name)
{
    return withSeparator(folder) + name;
}

void prepare(const QString &folder)
{
    // The comparison is of text, with the separator added first, so "/home/v/Tarumo" still matches
    // the default "/home/v/Tarumo/".
    if (withSeparator(folder) != defaultFolder() || QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw AppError(QStringLiteral("Não foi possível criar a pasta dos arquivos de troca '%1'").arg(folder));
}

void removeAbandonedTemporaries(const QString &folder)
{
    // A writer that is alive writes at least every few seconds: every FTP step ends after 30 seconds
    // without progress.
    constexpr qint64 abandonedAfterSeconds = 10 * 60;
    // With 600 seconds allowed, a file last written at 12:00 is removed only by a call after
    // 12:10.
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-abandonedAfterSeconds);
    const QStringList filters { CheckedFile::temporaryNameFilter(QStringLiteral("VENDAS*.txt")),
        CheckedFile::temporaryNameFilter(QStringLiteral("Atualizacao*.txt")) };
    for (const QFileInfo &file : QDir(folder).entryInfoList(filters, QDir::Files | QDir::Hidden | QDir::System))
        if (file.lastModified().toUTC() < cutoff)
            QFile::remove(file.absoluteFilePath());
}

} // namespace exchangefolder
