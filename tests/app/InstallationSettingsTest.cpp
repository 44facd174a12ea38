/*
 * Checks how InstallationSettings picks its settings file, reads the FTP defaults from it and
 * turns the database entry into a path. The tests write small ini texts into a temporary folder
 * through the fixture's writeIni, load them by path or through TARUMO_SETTINGS, and compare what
 * the getters return. That variable and Qt's standard-paths test mode belong to the whole process,
 * so TearDown resets both for the tests that run later in the same binary.
 */
#include "app/InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace
{

class InstallationSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The default database folder goes to a scratch home, not the real one.
        QStandardPaths::setTestModeEnabled(true);
    }
    // Runs even when a fatal assertion ended the test body early, so neither the test mode nor the
    // variable outlives the test.
    void TearDown() override
    {
        QStandardPaths::setTestModeEnabled(false);
        qunsetenv("TARUMO_SETTINGS");
    }

    // A second call in the same test overwrites the same conf/tarumo.ini. The extra conf level
    // lets a test tell a path taken from the ini's folder from one taken from the temporary folder
    // itself. The file is closed, and so flushed, on return, before the caller loads it.
    QString writeIni(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("conf/tarumo.ini"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("conf")));
        QFile file(path);
        // Not ASSERT_TRUE: a fatal assertion needs a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(InstallationSettingsTest, ReadsDatabaseAndFtpDefaultsLiterally)
{
    // Case in section and key names, blanks around '=' and CRLF line ends must not matter, while
    // the password keeps its comma, ';', '#' and second '='. A reader that took the comma as a
    // list separator or '#' as a comment would cut it.
    const QString ini = writeIni("; instalação da filial\r\n"
                                 "[Database]\r\n"
                                 "path = C:\\Tarumo\\dados\\tarumo.db\r\n"
                                 "\r\n"
                                 "[ftp]\r\n"
                                 "server=ftp.matriz.com.br\r\n"
                                 "User = vendas\r\n"
                                 "password=a,b;c#d=é\r\n");
    const InstallationSettings settings = InstallationSettings::loadFrom(ini);
    EXPECT_EQ(settings.ftpServer(), QStringLiteral("ftp.matriz.com.br"));
    EXPECT_EQ(settings.ftpUser(), QStringLiteral("vendas"));
    EXPECT_EQ(settings.ftpPassword(), QStringLiteral("a,b;c#d=é"));
#ifndef Q_OS_WIN
    // Not an absolute path here, so it is taken from the ini's folder; the backslashes survive.
    EXPECT_EQ(settings.databasePath(), m_dir.filePath(QStringLiteral("conf/C:\\Tarumo\\dados\\tarumo.db")));
#endif
}

TEST_F(InstallationSettingsTest, DatabasePathIsRelativeToTheIniFolderOrAbsolute)
{
    // conf/../dados/base.db must come back as dados/base.db, with the ".." resolved and not just
    // joined to the folder.
    const QString relative = writeIni("[database]\npath=../dados/base.db\n");
    EXPECT_EQ(InstallationSettings::loadFrom(relative).databasePath(), m_dir.filePath(QStringLiteral("dados/base.db")));

    const QString absolute = m_dir.filePath(QStringLiteral("outro/lugar.db"));
    const QString ini = writeIni("[database]\npath=" + absolute.toUtf8() + "\n");
    EXPECT_EQ(InstallationSettings::loadFrom(ini).databasePath(), absolute);
}

TEST_F(InstallationSettingsTest, WithoutFileOrPathTheDatabaseIsInTheUserDataFolder)
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Removed first, so that the exists() check below proves the folder was made while the
    // settings were loaded or asked for the path.
    QDir(dataFolder).removeRecursively();
    const QString expected = QDir(dataFolder).filePath(QStringLiteral("tarumo.db"));

    const InstallationSettings none = InstallationSettings::loadFrom(m_dir.filePath(QStringLiteral("nao-existe.ini")));
    EXPECT_EQ(none.databasePath(), expected);
    EXPECT_TRUE(QDir(dataFolder).exists());
    EXPECT_TRUE(none.ftpServer().isEmpty());
    EXPECT_TRUE(none.ftpUser().isEmpty());
    EXPECT_TRUE(none.ftpPassword().isEmpty());

    // A [database] section without a path counts as no path at all, and the FTP entries of the
    // same file are still read.
    const InstallationSettings ftpOnly = InstallationSettings::loadFrom(writeIni("[ftp]\nserver=x\n[database]\n"));
    EXPECT_EQ(ftpOnly.databasePath(), expected);
    EXPECT_EQ(ftpOnly.ftpServer(), QStringLiteral("x"));
}

TEST_F(InstallationSettingsTest, EnvironmentNamesAnotherSettingsFile)
{
    EXPECT_TRUE(InstallationSettings::settingsFilePath().endsWith(QStringLiteral("/tarumo.ini")));
    const QString ini = writeIni("[ftp]\nuser=outro\n");
    qputenv("TARUMO_SETTINGS", ini.toUtf8());
    EXPECT_EQ(InstallationSettings::settingsFilePath(), ini);
    EXPECT_EQ(InstallationSettings::load().ftpUser(), QStringLiteral("outro"));
}

TEST_F(InstallationSettingsTest, SettingsFileIsTheEnvironmentsThenTheOneBesideTheProgramThenTheComputers)
{
    const QString beside = m_dir.filePath(QStringLiteral("programa/tarumo.ini"));
    const QString computer = m_dir.filePath(QStringLiteral("etc/tarumo.ini"));
    // Not created in any case: the variable decides alone, whether or not a file is there.
    const QString named = m_dir.filePath(QStringLiteral("outro.ini"));
    struct Case {
        bool environment, besideExists, computerExists;
        QString expected;
    };
    const Case cases[] = {
        { false, true, true, beside }, // a copy beside the program wins
        { false, true, false, beside }, // with no computer file too
        { false, false, true, computer }, // an installed program
        { false, false, false, beside }, // neither: nothing to read, the defaults hold
        { true, true, true, named }, // the environment comes first
        { true, false, false, named }, // named but missing: still that file, read as empty
    };
    QDir().mkpath(m_dir.filePath(QStringLiteral("programa")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("etc")));
    // Files of one round are still there in the next, so each round sets both again from the
    // flags. The third case, for example, removes the file beside the program that the second
    // left, and creates the computer's.
    for (const Case &c : cases) {
        for (const auto &[exists, path] :
            { std::pair(c.besideExists, beside), std::pair(c.computerExists, computer) }) {
            QFile file(path);
            if (exists)
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            else
                file.remove();
        }
        if (c.environment)
            qputenv("TARUMO_SETTINGS", named.toUtf8());
        else
            qunsetenv("TARUMO_SETTINGS");
        EXPECT_EQ(InstallationSettings::settingsFilePath(beside, computer), c.expected)
            << c.environment << c.besideExists << c.computerExists;
    }
}

} // namespace
