/*
 * Starts the data module on database files in different states: fresh, from an earlier version,
 * lacking a table or field, or locked by another connection. The tests that alter a file first
 * release the module with m_dados.reset(), change the file through a plain Database, and then
 * start again with reopen() or startError(). They check the error text as well as the data left in
 * the file.
 */
#include "DataFixture.h"

#include "data/DatabaseFile.h"
#include "platform/AppError.h"

#include <QFile>

namespace
{

// Turns the database into one of the first versions, whose order table lacks the columns listed in
// `dropped`.
void dropOrderColumns(const QString &path, const QStringList &dropped)
{
    Database db(path);
    for (const QString &column : dropped)
        db.exec(QStringLiteral("ALTER TABLE pedidos DROP COLUMN %1").arg(column));
    // Version 0 makes the next start run the schema steps, which put the dropped columns back.
    db.exec(QStringLiteral("PRAGMA user_version=0"));
}

// Gives the message of the AppError that stopped the start, or an empty string if it succeeded.
// The module lives only inside the try block, so it is gone again on return.
QString startError(const QString &path)
{
    try {
        TDados dados(path);
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// The parameter is the list of columns to drop from the order table before the restart.
class UpgradeTest : public DataFixture, public ::testing::WithParamInterface<QStringList>
{
};

TEST_P(UpgradeTest, AddsTheMissingRemarkColumnsAndKeepsOrders)
{
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000001") }, { "OBS1", QStringLiteral("primeiro") } });
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000002") }, { "obs4", QStringLiteral("quarta") } });
    // The module must let go of the file before another connection alters its tables.
    m_dados.reset();
    dropOrderColumns(dbPath(), GetParam());

    reopen();
    EXPECT_TRUE(d().Pedidos->isOpen());
    EXPECT_EQ(column(d().Pedidos, "OBS1"), (QStringList { QStringLiteral("primeiro"), QStringLiteral("") }));
    // A column that was dropped comes back empty, so "quarta" survives only in the cases that
    // leave obs4 in place.
    const bool kept = !GetParam().contains(QStringLiteral("obs4"));
    EXPECT_EQ(column(d().Pedidos, "obs4"),
        (QStringList { QStringLiteral(""), kept ? QStringLiteral("quarta") : QStringLiteral("") }));
    d().Pedidos->first();
    d().Pedidos->edit();
    d().Pedidosobs7->setAsString(QStringLiteral("sétima"));
    d().Pedidos->post();
    EXPECT_EQ(d().Pedidosobs7->asString(), QStringLiteral("sétima"));
}

// The cases are a complete table marked as version 0, one lacking all four columns, and one
// lacking the last two. The first shows that the steps also accept columns that already exist.
INSTANTIATE_TEST_SUITE_P(OrderFiles, UpgradeTest,
    ::testing::Values(QStringList {},
        QStringList { QStringLiteral("obs4"), QStringLiteral("obs5"), QStringLiteral("obs6"), QStringLiteral("obs7") },
        QStringList { QStringLiteral("obs6"), QStringLiteral("obs7") }));

using StartTest = DataFixture;

TEST_F(StartTest, FreshDatabaseHasEveryTableOpen)
{
    for (const TableDef &def : TDados::declarations()) {
        SCOPED_TRACE(def.name.toStdString());
        EXPECT_TRUE(d().database().tableExists(storedTableName(def.file)));
    }
    EXPECT_TRUE(d().Clientes->isOpen());
    // Its table exists in the file like the others, but the start leaves this cursor closed.
    EXPECT_FALSE(d().Vendas->isOpen());
    EXPECT_TRUE(d().Parametros->isEmpty());
    EXPECT_TRUE(d().DSClientes->autoEdit());
    EXPECT_FALSE(d().DSParametros->autoEdit());
    EXPECT_EQ(d().DSItens->dataSet(), d().Itens);
}

TEST_F(StartTest, MissingTableOrFieldStopsTheStart)
{
    m_dados.reset();
    {
        Database db(dbPath());
        db.exec(QStringLiteral("ALTER TABLE clientes DROP COLUMN CEP"));
    }
    EXPECT_EQ(startError(dbPath()), QStringLiteral("Campo 'CEP' não encontrado na tabela Clientes.DB"));
    {
        Database db(dbPath());
        db.exec(QStringLiteral("DROP TABLE tipos"));
        // Puts CEP back so that the missing tipos table is the only thing left to stop the start.
        db.exec(QStringLiteral("ALTER TABLE clientes ADD CEP TEXT"));
    }
    EXPECT_EQ(startError(dbPath()), QStringLiteral("Tabela não encontrada: Tipos.db"));
}

TEST_F(StartTest, SecondCursorOnTheOrderFile)
{
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000002") } });
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000001") } });
    // Works on a copy, so the new order applies to this cursor and not to the shared declaration.
    TableDef def = *TDados::declaration(QStringLiteral("Pedidos"));
    def.order = QStringLiteral("CODIGO");
    auto own = d().createTable(def);
    own->open();
    EXPECT_EQ(column(own.get(), "CODIGO"), (QStringList { QStringLiteral("000001"), QStringLiteral("000002") }));
    // The two cursors sort differently: 000002 is second here but first in d().Pedidos, so both
    // stand on the same record when the total is written.
    ASSERT_TRUE(own->locate(QStringLiteral("CODIGO"), QStringLiteral("000002")));
    EXPECT_EQ(own->fieldByName(QStringLiteral("TOTAL"))->asString(), QStringLiteral(""));
    d().Pedidos->first(); // the stored order: 000002 first
    d().Pedidos->edit();
    d().PedidosTOTAL->setAsString(QStringLiteral("10"));
    d().Pedidos->post();
    // The own cursor re-reads what the other wrote.
    EXPECT_EQ(own->fieldByName(QStringLiteral("TOTAL"))->asString(), QStringLiteral("10"));
    EXPECT_EQ(own->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("000002"));
}

// Each schema step runs once, in one transaction with its version number: a step that fails (here
// another program holding the database) is reported naming the file and leaves the database as it
// was, and the next start runs it again.
TEST_F(StartTest, AFailedSchemaStepIsReportedAndLeavesTheDatabaseAsItWas)
{
    add(d().Clientes, { { "CODIGO", QStringLiteral("000001") }, { "NOME", QStringLiteral("ANA") } });
    m_dados.reset();
    dropOrderColumns(dbPath(), { QStringLiteral("obs6"), QStringLiteral("obs7") });
    {
        Database db(dbPath());
        // The trailing spaces give the upgrade something to change besides the columns: the name
        // reads ANA again once the steps have run.
        db.exec(QStringLiteral("UPDATE clientes SET NOME='ANA  '"));
    }
    // Opens its own connection on each call and returns the version, the column names of pedidos
    // and the client's name, so one comparison covers all that the upgrade touches.
    const auto state = [this] {
        Database db(dbPath());
        const auto version = db.prepare(QStringLiteral("PRAGMA user_version"));
        version->step();
        const auto nome = db.prepare(QStringLiteral("SELECT NOME FROM clientes"));
        nome->step();
        return QStringList { version->column(0).toString(), db.columns(QStringLiteral("pedidos")).join(u','),
            nome->column(0).toString() };
    };
    const QStringList before = state();

    Database other(dbPath());
    // Takes the write lock at once, so the upgrade cannot write while this transaction is open.
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QString error = startError(dbPath());
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Não foi possível atualizar o banco de dados '%1' para a versão 1 do Tarumo: O banco de dados "
                       "está ocupado por outro programa")
            .arg(dbPath())))
        << qPrintable(error);
    // Releases the lock without having written anything, so any difference in the state would come
    // from the failed start.
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(state(), before);

    reopen();
    // SQLite adds new columns at the end of a table, so obs6 and obs7 follow the columns that were
    // there before.
    EXPECT_EQ(state(),
        (QStringList { QString::number(databasefile::schemaVersion), before[1] + QStringLiteral(",obs6,obs7"),
            QStringLiteral("ANA") }));
}
