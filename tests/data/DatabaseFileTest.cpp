// The database file itself: who may read it, how commits reach the disk, and a file that is not a
// database.
#include "DataFixture.h"

#include "platform/AppError.h"

#include <QFile>
#include <sqlite3.h>

using DatabaseFileTest = DataFixture;

TEST_F(DatabaseFileTest, OnlyItsOwnerMayReadTheDatabaseAndItsJournal)
{
    add(d().Cidades, { { "CIDADE", u"BAURU"_qs } });
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString &suffix : { QString(), u"-wal"_qs, u"-shm"_qs }) {
        const QString file = dbPath() + suffix;
        ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
        EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly)
            << qPrintable(file);
    }
}

TEST_F(DatabaseFileTest, ExistingDatabaseReadableByOthersIsRestricted)
{
    m_dados.reset();
    QFile::setPermissions(
        dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    reopen();
    EXPECT_FALSE(QFile::permissions(dbPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(DatabaseFileTest, EveryCommitIsSyncedToTheDisk)
{
    Statement pragma(d().database().handle(), u"PRAGMA synchronous"_qs);
    ASSERT_TRUE(pragma.step());
    EXPECT_EQ(pragma.columnInt64(0), 2); // FULL
}

TEST_F(DatabaseFileTest, FileThatIsNotADatabaseIsRefusedWithItsName)
{
    const QString path = m_dir.filePath(u"texto.db"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(70000, 'x'));
    file.close();
    try {
        TDados dados(path);
        FAIL() << "opened";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().startsWith(u"Não foi possível abrir o banco de dados '%1'"_qs.arg(path)))
            << qPrintable(e.message());
    }
    // The handle SQLite opened is closed again: the leak checker of the sanitizer build watches it.
}

TEST_F(DatabaseFileTest, ABusyDatabaseIsReportedInPortuguese)
{
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        add(d().Cidades, { { "CIDADE", u"BAURU"_qs } });
        ADD_FAILURE() << "stored while another program held the database";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(),
            u"O banco de dados está ocupado por outro programa e não foi liberado em 5 segundos. Tente "
            "de novo em alguns instantes (database is locked)"_qs);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NO_THROW(add(d().Cidades, { { "CIDADE", u"BAURU"_qs } }));
}
