// The database file itself: who may read it, how commits reach the disk, and a file that is not a
// database.
#include "DataFixture.h"

#include "data/DatabaseFile.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <sqlite3.h>

#include <cstring>
#include <functional>

using DatabaseFileTest = DataFixture;

// The three files are checked while the connection is still open, because SQLite removes the -wal
// and -shm files when the last connection closes cleanly.
TEST_F(DatabaseFileTest, OnlyItsOwnerMayReadTheDatabaseAndItsJournal)
{
    // A stored record makes sure something has gone through the journal before the files are
    // looked for.
    add(d().Cidades, { { "CIDADE", u"BAURU"_qs } });
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString &suffix : { QString(), u"-wal"_qs, u"-shm"_qs }) {
        const QString file = dbPath() + suffix;
        ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
        // Qt also reports ReadUser and WriteUser, which tell what the running user may do rather
        // than the mode of the file. They are masked out; what remains must equal the owner's read
        // and write bits exactly, so an extra execute bit would fail too.
        EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly)
            << qPrintable(file);
    }
}

TEST_F(DatabaseFileTest, ExistingDatabaseReadableByOthersIsRestricted)
{
    // The connection is dropped first, so that the wider mode is what the next open finds and has
    // to narrow.
    m_dados.reset();
    QFile::setPermissions(
        dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    reopen();
    EXPECT_FALSE(QFile::permissions(dbPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(DatabaseFileTest, EveryCommitIsSyncedToTheDisk)
{
    // The setting belongs to a connection, not to the file, so it is read through the program's
    // own connection; a second one would report its own default.
    const auto pragma = d().database().prepare(u"PRAGMA synchronous"_qs);
    ASSERT_TRUE(pragma->step());
    // In WAL mode the lower level, 1 (NORMAL), does not sync the log at each commit, so a power
    // cut could lose the latest ones.
    EXPECT_EQ(pragma->columnInt64(0), 2); // FULL
}

namespace
{

// Opens or creates `path` with plain SQLite, runs `script` and returns the bytes of the file. The
// connection is closed before the file is read, so nothing is still waiting in a journal. The
// checks are EXPECT and not ASSERT because a fatal assertion can only return from a void function.
QByteArray sqliteFile(const QString &path, const char *script)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, script, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

// Decided from the file before anything touches it: what is not a database of this program, or is
// one of a newer version, is refused in Portuguese, naming it, and stays exactly as it was (its
// mode, its bytes, nothing beside it).
TEST_F(DatabaseFileTest, AFileThatIsNotADatabaseOfThisVersionIsRefusedUntouched)
{
    const QString foreign = u"O arquivo '%1' não é um banco de dados do Tarumo; ele não foi alterado"_qs;
    const struct {
        const char *name;
        // Either returns the bytes for the loop to write, or creates the file at the given path
        // itself and returns what it then holds.
        std::function<QByteArray(const QString &)> make;
        QString refusal;
    } cases[] = {
        { "planilha.csv", [](const QString &) { return QByteArray("CODIGO;NOME\r\n000001;ANA\r\n"); }, foreign },
        { "lixo.db", [](const QString &) { return QByteArray(70000, 'x'); }, foreign },
        { "outro-programa.db", [](const QString &path) { return sqliteFile(path, "CREATE TABLE planilha (a);"); },
            foreign },
        { "mais-novo.db",
            [this](const QString &path) {
                // A copy of the program's own database differs from a good one only by the extra
                // table and the version, so the refusal has to come from the version. The copy is
                // made after the connection is closed below, so no record is left behind in the
                // -wal file.
                QFile::copy(dbPath(), path);
                return sqliteFile(path, "CREATE TABLE novidade (a); PRAGMA user_version=99;");
            },
            u"O banco de dados '%1' foi criado por uma versão mais nova do Tarumo (banco na versão 99; esta versão "
            "do programa lê até a %2)"_qs },
    };
    m_dados.reset();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QString::fromLatin1(c.name));
        QByteArray bytes = c.make(path);
        // The first two cases only return bytes and have no file yet; the SQLite ones have already
        // made theirs.
        if (!QFile::exists(path)) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // The mode is wider than the owner-only one the program gives its databases, so narrowing
        // it before the refusal would show in the permissions below.
        const auto mode
            = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(path, mode));
        // Listed before the attempt, hidden files included, so that a journal left beside the
        // refused file makes the lists differ.
        const QStringList folder = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);

        const QString error = errorOf([&] { TDados dados(path); });
        // Both texts go through the same replacements; the one for a foreign file has no %2 and
        // simply keeps its wording.
        const QString refusal = QString(c.refusal)
                                    .replace(u"%1"_qs, path)
                                    .replace(u"%2"_qs, QString::number(databasefile::schemaVersion));
        EXPECT_TRUE(error.startsWith(refusal)) << qPrintable(error);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        EXPECT_EQ(QFile::permissions(path) & 0x7077, mode); // without Qt's flags of the running user
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), folder);
    }
    // The handles SQLite opened are closed again: the leak checker of the sanitizer build watches them.
}

// An empty file, and a database without tables, become a new database.
TEST_F(DatabaseFileTest, AnEmptyFileBecomesANewDatabase)
{
    m_dados.reset();
    for (const char *name : { "vazio.db", "sem-tabelas.db" }) {
        SCOPED_TRACE(name);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Closed at zero bytes before SQLite opens the same path. The first name stays like this;
        // the second gets a valid header and an empty schema from the script.
        file.close();
        // The view compares characters; two plain `const char *` would compare addresses.
        if (QByteArrayView(name) == "sem-tabelas.db")
            sqliteFile(path, "CREATE TABLE t (a); DROP TABLE t;");
        TDados dados(path);
        // Reading a cursor and finding `clientes` show that the schema was made, not merely that
        // the open succeeded.
        EXPECT_TRUE(dados.Parametros->isEmpty());
        EXPECT_TRUE(dados.database().tableExists(u"clientes"_qs));
    }
}

TEST_F(DatabaseFileTest, ABusyDatabaseIsReportedInPortuguese)
{
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &other), SQLITE_OK);
    // The lock is held by a second connection in the same process, which SQLite treats like
    // another program.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        add(d().Cidades, { { "CIDADE", u"BAURU"_qs } });
        ADD_FAILURE() << "stored while another program held the database";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(),
            u"O banco de dados está ocupado por outro programa e não foi liberado em 5 segundos. Tente "
            "de novo em alguns instantes (database is locked)"_qs);
    }
    // Once the lock is released the same insert succeeds, so the failed attempt has not left the
    // cursor or the connection unusable.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NO_THROW(add(d().Cidades, { { "CIDADE", u"BAURU"_qs } }));
}

namespace
{

// Runs `script` through the sqlite3 shell on `path`; its output, or the failure as the test's message.
QString sqliteShell(const QString &path, const QString &script)
{
    QProcess shell;
    // With -bail the shell stops at the first failing statement and exits with an error, which is
    // what the exit code check relies on.
    shell.start(QStandardPaths::findExecutable(u"sqlite3"_qs), { u"-bail"_qs, path });
    shell.write(script.toUtf8());
    // The shell reads commands until its input ends; with the channel open it would wait until the
    // timeout.
    shell.closeWriteChannel();
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
        ADD_FAILURE() << "sqlite3: " << shell.readAllStandardError().toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput());
}

} // namespace

class SqliteShellTest : public DataFixture
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no database is made and the test body does not run.
        if (QStandardPaths::findExecutable(u"sqlite3"_qs).isEmpty())
            GTEST_SKIP() << "the sqlite3 shell is not installed (apt-get install sqlite3)";
        DataFixture::SetUp();
    }
};

// Another tool (the shell, a support script) reads and writes every table of the program's database;
// the program then finds and orders those records as its own.
TEST_F(SqliteShellTest, ReadsAndWritesEveryTableTheProgramMade)
{
    add(d().Clientes, { { "CODIGO", u"000001"_qs }, { "NOME", u"ZINCO"_qs } });
    add(d().Clientes, { { "CODIGO", u"000002"_qs }, { "NOME", u"AÇÚCAR"_qs } });
    add(d().Produtos, { { "CODIGO", u"000010"_qs }, { "NOME", u"PARAFUSO"_qs } });
    d().Itens->setOrder(u"PEDIDO;DESCRICAO"_qs); // a detail ordered by name
    m_dados.reset();

    QString script;
    QStringList stored;
    // Several declarations may share one stored table, so each name is kept once. The order of
    // this list is also the order of the output lines.
    for (const TableDef &def : TDados::declarations())
        if (!stored.contains(storedTableName(def.file)))
            stored << storedTableName(def.file);
    // Each table prints exactly one line, its count; the insert and the delete print nothing. They
    // would fail if the table needed a function or collation the shell lacks.
    for (const QString &table : stored)
        script
            += u"SELECT count(*) FROM %1; INSERT INTO %1 DEFAULT VALUES; DELETE FROM %1 WHERE rowid=last_insert_rowid();\n"_qs
                   .arg(table);
    script += u"INSERT INTO clientes (CODIGO, NOME) VALUES ('000003', 'óleo');"
              "UPDATE clientes SET NOME='Ébano' WHERE CODIGO='000001';"
              "INSERT INTO produtos (CODIGO, NOME) VALUES ('000011', 'ação');"
              "INSERT INTO itens (PEDIDO, SEQ, DESCRICAO) VALUES ('000001', 1, 'Último');"
              "PRAGMA integrity_check;\n"_qs;
    const QStringList output = sqliteShell(dbPath(), script).split(u'\n', Qt::SkipEmptyParts);
    // One count for each table, and the line of the integrity check.
    ASSERT_EQ(output.size(), stored.size() + 1);
    // The count ran before the script inserted the third client, hence 2.
    EXPECT_EQ(output[stored.indexOf(u"clientes"_qs)], u"2"_qs);
    EXPECT_EQ(output.last(), u"ok"_qs); // the indexes agree with what the shell wrote

    reopen();
    EXPECT_EQ(column(d().Clientes, "NOME"), (QStringList { u"AÇÚCAR"_qs, u"Ébano"_qs, u"óleo"_qs }));
    EXPECT_EQ(column(d().Produtos, "NOME"), (QStringList { u"ação"_qs, u"PARAFUSO"_qs }));
    // ZINCO was renamed to Ébano under code 000001, so finding that code shows the search key
    // followed the shell's update.
    d().Clientes->findNearest(u"EBA"_qs);
    EXPECT_EQ(d().ClientesCODIGO->asString(), u"000001"_qs);
    d().Produtos->findNearest(u"acao"_qs);
    EXPECT_EQ(d().ProdutosCODIGO->asString(), u"000011"_qs);
    add(d().Clientes, { { "CODIGO", u"000004"_qs }, { "NOME", u"avião"_qs } });
    EXPECT_EQ(column(d().Clientes, "NOME"), (QStringList { u"AÇÚCAR"_qs, u"avião"_qs, u"Ébano"_qs, u"óleo"_qs }));
}

// A database of an earlier version ordered names with a collation of the program's own, which the
// shell does not know: its indexes are replaced when the program opens it.
TEST_F(SqliteShellTest, IndexesOfTheEarlierNameCollationAreReplacedAtOpen)
{
    add(d().Clientes, { { "CODIGO", u"000001"_qs }, { "NOME", u"ANA"_qs } });
    m_dados.reset();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &db), SQLITE_OK);
    // Compares the common bytes, then the lengths: "ANA" against "ANAB" gives 3 - 4 = -1, so the
    // shorter text comes first.
    const auto binary = [](void *, int n, const void *a, int m, const void *b) {
        const int c = std::memcmp(a, b, size_t(std::min(n, m)));
        return c != 0 ? c : n - m;
    };
    // A collation is registered for one connection only, and SQLite needs it here to build the
    // index.
    sqlite3_create_collation(db, "PTBR", SQLITE_UTF8, nullptr, binary);
    ASSERT_EQ(sqlite3_exec(
                  db, "CREATE INDEX ix_clientes_nome_ptbr ON clientes (NOME COLLATE PTBR)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    // Confirms the old index is in the file, so that the 0 further down can only come from the
    // open in between.
    EXPECT_TRUE(sqliteShell(dbPath(), u"SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE PTBR%';"_qs)
                    .startsWith(u"1"_qs));

    reopen();
    m_dados.reset();
    // The insert would fail for want of the collation if the index were still there. It prints
    // nothing, so the whole output is the count.
    const QString output = sqliteShell(dbPath(),
        u"SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE PTBR%';"
        "INSERT INTO clientes (CODIGO, NOME) VALUES ('000002', 'Ágata');\n"_qs);
    EXPECT_EQ(output, u"0\n"_qs);
    reopen();
    // By bytes Á would come after A and ANA would be first.
    EXPECT_EQ(column(d().Clientes, "NOME"), (QStringList { u"Ágata"_qs, u"ANA"_qs }));
}
