#pragma once

#include <QString>

// What the installation supplies: where the database lives and the FTP account a fresh parameters
// record starts with. They come from the file named by TARUMO_SETTINGS, else from "tarumo.ini" beside
// the executable, else from the computer's settings file of an installed program
// (/etc/tarumo/tarumo.ini):
//
//   [database]
//   path=dados/tarumo.db      ; relative paths are taken from the ini file's folder
//   [ftp]
//   server=ftp.example.com.br
//   user=vendas
//   password=...
//
// Without the file, or without [database] path, the database is "tarumo.db" in the user's
// application data folder; FTP defaults missing from the file are empty.
class InstallationSettings
{
public:
    // Reads the settings file of this installation; the default database folder is created when it is
    // the one chosen. Raises AppError naming the file when it is there but cannot be read, or when
    // TARUMO_SETTINGS names a file that does not exist.
    static InstallationSettings load();

    // Reads `iniPath` (which may not exist) instead of the installation's own file; raises AppError
    // when it exists and cannot be read.
    static InstallationSettings loadFrom(const QString &iniPath);

    // The settings file this installation reads: TARUMO_SETTINGS when set, else "tarumo.ini" beside
    // the executable when there is one, else the computer's settings file when there is one.
    static QString settingsFilePath();
    // The same choice between the two given candidates.
    static QString settingsFilePath(const QString &besideProgram, const QString &computerWide);

    const QString &databasePath() const { return m_databasePath; }
    // True when the settings file names the database (rather than the default location).
    bool databasePathConfigured() const { return m_databaseConfigured; }
    const QString &ftpServer() const { return m_ftpServer; }
    const QString &ftpUser() const { return m_ftpUser; }
    const QString &ftpPassword() const { return m_ftpPassword; }

private:
    QString m_databasePath;
    bool m_databaseConfigured = false;
    QString m_ftpServer;
    QString m_ftpUser;
    QString m_ftpPassword;
};
