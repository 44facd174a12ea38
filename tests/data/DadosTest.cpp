#include "DataFixture.h"

#include "platform/AppError.h"

#include <QFile>

namespace
{

// Rebuilds the stored order table keeping only the columns not listed in `dropped`.
void dropOrderColumns(const QString &path, const QStringList &dropped)
{
    Database db(path);
    for (const QString &column : dropped)
        db.exec(QStringLiteral("ALTER TABLE pedidos DROP COLUMN %1").arg(column));
}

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

class UpgradeTest : public DataFixture, public ::testing::WithParamInterface<QStringList>
{
};

TEST_P(UpgradeTest, AddsTheMissingRemarkColumnsAndKeepsOrders)
{
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000001") }, { "OBS1", QStringLiteral("primeiro") } });
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000002") }, { "obs4", QStringLiteral("quarta") } });
    m_dados.reset();
    dropOrderColumns(dbPath(), GetParam());

    reopen();
    EXPECT_TRUE(d().Pedidos->isOpen());
    EXPECT_EQ(column(d().Pedidos, "OBS1"), (QStringList { QStringLiteral("primeiro"), QStringLiteral("") }));
    const bool kept = !GetParam().contains(QStringLiteral("obs4"));
    EXPECT_EQ(column(d().Pedidos, "obs4"),
        (QStringList { QStringLiteral(""), kept ? QStringLiteral("quarta") : QStringLiteral("") }));
    d().Pedidos->first();
    d().Pedidos->edit();
    d().Pedidosobs7->setAsString(QStringLiteral("sétima"));
    d().Pedidos->post();
    EXPECT_EQ(d().Pedidosobs7->asString(), QStringLiteral("sétima"));
}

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
        db.exec(QStringLiteral("ALTER TABLE clientes ADD CEP TEXT"));
    }
    EXPECT_EQ(startError(dbPath()), QStringLiteral("Tabela não encontrada: Tipos.db"));
}

TEST_F(StartTest, SecondCursorOnTheOrderFile)
{
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000002") } });
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000001") } });
    TableDef def = *TDados::declaration(QStringLiteral("Pedidos"));
    def.order = QStringLiteral("CODIGO");
    auto own = d().createTable(def);
    own->open();
    EXPECT_EQ(column(own.get(), "CODIGO"), (QStringList { QStringLiteral("000001"), QStringLiteral("000002") }));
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
