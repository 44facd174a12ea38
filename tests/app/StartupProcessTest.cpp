// The start as a salesperson or an administrator meets it: the real program started as a process,
// its dialogs written on standard output (TARUMO_EXIT_AT_MENU), its exit status, and the files it
// was pointed at, which a refused start leaves exactly as they were.
#include "AppFixture.h"
#include "support/FullDisk.h"

#include "data/DatabaseFile.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTest>

#include <functional>
#include <sys/mount.h>
#include <unistd.h>

namespace
{

struct Outcome {
    int status = -1; // -1: crashed or hung
    QString output;
};

class StartupProcessTest : public InstallationFixture
{
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        QDir(m_dir.path()).mkdir(QStringLiteral("home"));
    }

    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QProcessEnvironment environment(const char *exitAtMenu) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home());
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        if (exitAtMenu)
            environment.insert(QStringLiteral("TARUMO_EXIT_AT_MENU"), QString::fromLatin1(exitAtMenu));
        else
            environment.remove(QStringLiteral("TARUMO_EXIT_AT_MENU"));
        return environment;
    }

    // Starts the program, answering its questions with their default button or, for "sim", "&Sim".
    // As an ordinary user, root's own run drops to the user "nobody".
    Outcome run(const char *exitAtMenu = "1", bool asOrdinaryUser = false) const
    {
        QProcess program;
        program.setProcessEnvironment(environment(exitAtMenu));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (asOrdinaryUser && ::getuid() == 0)
            program.start(QStringLiteral("/usr/bin/setpriv"),
                { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                    QStringLiteral(TARUMO_PROGRAM) });
        else
            program.start(QStringLiteral(TARUMO_PROGRAM), {});
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            return { -1, QStringLiteral("<no end in 120 s>") };
        }
        const int status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        return { status, QString::fromUtf8(program.readAllStandardOutput()) };
    }

    // Every file and folder under `folder` but the home folder (where Qt may keep caches), with its
    // mode and the digest of its bytes.
    QMap<QString, QString> contents(const QString &folder) const
    {
        QMap<QString, QString> found;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.startsWith(home()))
                continue;
            QFile entry(path);
            const QString mode = QString::number(int(entry.permissions()), 16);
            found.insert(path,
                entry.open(QIODevice::ReadOnly) ? mode + u':'
                        + QString::fromLatin1(
                            QCryptographicHash::hash(entry.readAll(), QCryptographicHash::Sha1).toHex())
                                                : mode);
        }
        return found;
    }

    // A database of this program with a parameters record, as a working installation has.
    static void seedDatabase(const QString &path)
    {
        TDados dados(path);
        storeParametros({ { "VENDEDOR", QStringLiteral("000123") } });
    }

    static QString menuShown() { return QStringLiteral("FPrincipal\tTarumo - 2014.1\n"); }

    // The lines of the program's output in a stable order: it lists its windows in no given order.
    static std::string sortedLines(const QString &output)
    {
        QStringList lines = output.split(u'\n');
        lines.sort();
        return lines.join(u'\n').toStdString();
    }
};

// A settings file that cannot be read never lets the program open another database: the start stops
// naming the file and the cause, and nothing is created.
TEST_F(StartupProcessTest, ASettingsFileThatCannotBeReadStopsTheStart)
{
    const QString settings = file(QStringLiteral("tarumo.ini"));
    const struct {
        const char *what;
        std::function<QString()> arrange; // the settings file the program is given
        QString cause;
        bool asOrdinaryUser;
    } cases[] = {
        { "a mistyped TARUMO_SETTINGS", [this] { return file(QStringLiteral("tarumo-errado.ini")); },
            QStringLiteral("o arquivo não existe (ele é indicado pela variável TARUMO_SETTINGS)"), false },
        { "a folder",
            [this] {
                QDir(m_dir.path()).mkdir(QStringLiteral("pasta.ini"));
                return file(QStringLiteral("pasta.ini"));
            },
            QStringLiteral("é uma pasta"), false },
        { "mode 600, another user's (as the README advises for the FTP password)",
            [&settings] {
                QFile::setPermissions(settings,
                    ::getuid() == 0 ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : QFileDevice::Permissions());
                return settings;
            },
            QStringLiteral("este usuário não tem permissão para lê-lo"), true },
    };
    // The ordinary user reaches the scratch folder.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString named = c.arrange();
        qputenv("TARUMO_SETTINGS", named.toUtf8());
        const auto before = contents(m_dir.path());
        const Outcome outcome = run("1", c.asOrdinaryUser);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.output,
            QStringLiteral("Tarumo\tNão foi possível ler o arquivo de configuração '%1': %2. O Tarumo não será aberto "
                           "sem ele, para não usar outro banco de dados.\n")
                .arg(named, c.cause));
        EXPECT_EQ(contents(m_dir.path()), before);
        EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/.local/share/Tarumo")));
    }
}

// "&Sim" to a new database where its folder does not exist yet makes the folders; "&Não" (the default)
// makes nothing.
TEST_F(StartupProcessTest, ANewDatabaseIsMadeWithItsFoldersOnlyWhenTheUserAgrees)
{
    writeSettings("[database]\npath=dados/vendas/tarumo.db\n");
    const QString database = file(QStringLiteral("dados/vendas/tarumo.db"));
    const QString question
        = QStringLiteral("Aviso\tO banco de dados '%1' não existe. Criar um banco de dados novo?\n").arg(database);

    Outcome outcome = run("1");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, question);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("dados"))));

    outcome = run("sim");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(
        sortedLines(outcome.output), sortedLines(question + menuShown() + QStringLiteral("FParametros\tTarumo\n")));
    EXPECT_EQ(QFile::permissions(database) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Nothing but the database and SQLite's own files of a copy that ended at once.
    EXPECT_EQ(QDir(file(QStringLiteral("dados/vendas"))).entryList(QDir::Files | QDir::Hidden),
        (QStringList {
            QStringLiteral("tarumo.db"), QStringLiteral("tarumo.db-shm"), QStringLiteral("tarumo.db-wal") }));
}

// Decided from the file before touching it: an empty file becomes a new database; a file that is not
// a database of this program, or one of a newer version, is refused in Portuguese and left as it was.
TEST_F(StartupProcessTest, AFileThatIsNotYetADatabaseIsMadeOneOrRefusedUntouched)
{
    const struct {
        const char *name;
        std::function<void(const QString &)> make;
        int status;
        QString output;
    } cases[] = {
        { "vazio.db", [](const QString &path) { QFile(path).open(QIODevice::WriteOnly); }, 0,
            menuShown() + QStringLiteral("FParametros\tTarumo\n") },
        { "planilha.csv",
            [](const QString &path) {
                QFile csv(path);
                csv.open(QIODevice::WriteOnly);
                csv.write("CODIGO;NOME\r\n000001;MERCEARIA\r\n");
                csv.close();
                csv.setPermissions(csv.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            },
            1,
            QStringLiteral("Tarumo\tO arquivo '%1' não é um banco de dados do Tarumo; ele não foi alterado. Confira o "
                           "caminho do banco de dados nas configurações da instalação (tarumo.ini).\n") },
        { "mais-novo.db",
            [](const QString &path) {
                seedDatabase(path);
                Database db(path);
                db.exec(QStringLiteral("CREATE TABLE novidade (a); PRAGMA user_version=%1")
                            .arg(databasefile::schemaVersion + 1));
            },
            1,
            QStringLiteral("Tarumo\tO banco de dados '%1' foi criado por uma versão mais nova do Tarumo (banco na "
                           "versão %2; esta versão do programa lê até a %3). Instale a versão mais nova do Tarumo "
                           "para usá-lo; o arquivo não foi alterado.\n") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        c.make(path);
        writeSettings("[database]\npath=" + QByteArray(c.name) + '\n');
        const auto before = contents(m_dir.path());
        const Outcome outcome = run();
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(sortedLines(outcome.output),
            sortedLines(QString(c.output)
                            .replace(QStringLiteral("%1"), path)
                            .replace(QStringLiteral("%2"), QString::number(databasefile::schemaVersion + 1))
                            .replace(QStringLiteral("%3"), QString::number(databasefile::schemaVersion))));
        if (c.status != 0) {
            EXPECT_EQ(contents(m_dir.path()), before);
            continue;
        }
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        EXPECT_TRUE(made.read(16).startsWith("SQLite format 3"));
    }
}

// The one-copy lock belongs to the file, not to its name: a second copy started through a hard or
// symbolic link to the database of a running copy says so and ends, before SQLite opens it (no log
// of its own beside the link).
TEST_F(StartupProcessTest, TheOneCopyLockFollowsTheFileNotItsName)
{
    const QString database = file(QStringLiteral("tarumo.db"));
    seedDatabase(database);
    ASSERT_EQ(::link(QFile::encodeName(database).constData(),
                  QFile::encodeName(file(QStringLiteral("ligacao.db"))).constData()),
        0);
    ASSERT_TRUE(QFile::link(database, file(QStringLiteral("atalho.db"))));
    QProcess first;
    first.setProcessEnvironment(environment(nullptr));
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(TARUMO_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(database + QStringLiteral("-wal")); }, 60000));

    for (const char *name : { "ligacao.db", "atalho.db" }) {
        SCOPED_TRACE(name);
        writeSettings("[database]\npath=" + QByteArray(name) + '\n');
        const Outcome second = run();
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.output,
            QStringLiteral("Tarumo\tO Tarumo já está aberto com o banco de dados '%1'. Use a janela que já está "
                           "aberta (ela pode estar atrás de outras janelas); esta cópia será fechada.\n")
                .arg(file(QString::fromLatin1(name))));
        EXPECT_FALSE(QFileInfo::exists(file(QString::fromLatin1(name) + QStringLiteral("-wal"))));
        EXPECT_FALSE(QFileInfo::exists(file(QString::fromLatin1(name) + QStringLiteral(".lock"))));
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

// The database of another user of the computer (the program makes it its owner's only): refused,
// naming it, and left as it was.
TEST_F(StartupProcessTest, ADatabaseOfAnotherUserIsRefusedNamingIt)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "starting the program as another user needs root";
    const QString database = file(QStringLiteral("tarumo.db"));
    seedDatabase(database);
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));
    ASSERT_TRUE(QFile::setPermissions(home(), QFileDevice::Permissions(0x7777)));
    const auto before = contents(m_dir.path());
    const Outcome outcome = run("1", true);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.output.startsWith(QStringLiteral(
        "Tarumo\tNão foi possível abrir o banco de dados '%1': este usuário não tem permissão para lê-lo (")
                                              .arg(database)))
        << qPrintable(outcome.output);
    EXPECT_EQ(contents(m_dir.path()), before);
}

// SQLite's own failures at open reach the salesperson in Portuguese, naming the file, with SQLite's
// text after it in parentheses: a disk that only allows reading, a full disk.
TEST_F(StartupProcessTest, ADiskThatRefusesTheDatabaseIsToldInPortuguese)
{
    FullDisk disk(FullDisk::Writable, "size=8m");
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.reason());
    const QString database = disk.filePath(QStringLiteral("tarumo.db"));
    seedDatabase(database);
    writeSettings("[database]\npath=" + database.toUtf8() + '\n');

    disk.fill();
    Outcome outcome = run();
    EXPECT_EQ(outcome.status, 1) << qPrintable(outcome.output);
    EXPECT_TRUE(outcome.output.startsWith(
        QStringLiteral("Tarumo\tNão foi possível abrir o banco de dados '%1': não há espaço em disco (").arg(database)))
        << qPrintable(outcome.output);

    QFile::remove(disk.filePath(QStringLiteral(".enchimento")));
    ASSERT_EQ(
        ::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const auto before = contents(disk.path());
    outcome = run();
    EXPECT_EQ(outcome.status, 1) << qPrintable(outcome.output);
    EXPECT_TRUE(outcome.output.startsWith(
        QStringLiteral("Tarumo\tNão foi possível abrir o banco de dados '%1': ").arg(database)))
        << qPrintable(outcome.output);
    EXPECT_TRUE(outcome.output.contains(QStringLiteral("só permite leitura"))) << qPrintable(outcome.output);
    EXPECT_EQ(contents(disk.path()), before);
}

} // namespace
