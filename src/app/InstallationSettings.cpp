#include "app/InstallationSettings.h"

#include "platform/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace
{

using IniValues = QHash<QString, QString>; // "section/key" -> value

// A plain reader rather than QSettings: QSettings treats "\" as an escape, "," as a list separator
// and ";" as the start of a comment inside values, which would mangle Windows paths and passwords.
// Here a value is everything after the first "=", trimmed; lines starting with ";" or "#" are comments.
// A settings file that is there but cannot be read is never taken for a missing one: the program
// would then open another database than the one it names, without a word.
[[noreturn]] void refuseUnreadable(const QString &path, const QString &cause)
{
    throw AppError(QStringLiteral("Não foi possível ler o arquivo de configuração '%1': %2. O Tarumo não será "
                                  "aberto sem ele, para não usar outro banco de dados")
                       .arg(QDir::toNativeSeparators(path), cause));
}

IniValues readIni(const QString &path)
{
    IniValues values;
    const QFileInfo info(path);
    if (!info.exists())
        return values;
    if (info.isDir())
        refuseUnreadable(path, QStringLiteral("é uma pasta"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        refuseUnreadable(
            path, info.isReadable() ? file.errorString() : QStringLiteral("este usuário não tem permissão para lê-lo"));
    QString section;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(section + u'/' + line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return values;
}

QString defaultDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("tarumo.db"));
}

} // namespace

QString InstallationSettings::settingsFilePath()
{
    return settingsFilePath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarumo.ini")),
        QStringLiteral(TARUMO_SYSTEM_SETTINGS_FILE));
}

// A copy beside the program (a portable installation, a build folder) wins over the computer's file,
// so one computer can run a differently configured copy without touching the installed one.
QString InstallationSettings::settingsFilePath(const QString &besideProgram, const QString &computerWide)
{
    const QString chosen = qEnvironmentVariable("TARUMO_SETTINGS");
    if (!chosen.isEmpty())
        return chosen;
    if (!QFileInfo::exists(besideProgram) && QFileInfo::exists(computerWide))
        return computerWide;
    return besideProgram;
}

InstallationSettings InstallationSettings::load()
{
    const QString path = settingsFilePath();
    if (!qEnvironmentVariable("TARUMO_SETTINGS").isEmpty() && !QFileInfo::exists(path))
        refuseUnreadable(path, QStringLiteral("o arquivo não existe (ele é indicado pela variável TARUMO_SETTINGS)"));
    return loadFrom(path);
}

InstallationSettings InstallationSettings::loadFrom(const QString &iniPath)
{
    const IniValues values = readIni(iniPath);
    InstallationSettings settings;
    const QString database = values.value(QStringLiteral("database/path"));
    settings.m_databaseConfigured = !database.isEmpty();
    settings.m_databasePath = database.isEmpty()
        ? defaultDatabasePath()
        : QDir::cleanPath(QFileInfo(iniPath).absoluteDir().absoluteFilePath(database));
    settings.m_ftpServer = values.value(QStringLiteral("ftp/server"));
    settings.m_ftpUser = values.value(QStringLiteral("ftp/user"));
    settings.m_ftpPassword = values.value(QStringLiteral("ftp/password"));
    return settings;
}
