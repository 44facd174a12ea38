// Cursors that share data: a detail edited while its master moves, records deleted or added by another
// cursor, and transactions that nest or roll back.
#include "DataFixture.h"

#include "data/TableWriter.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QSignalSpy>

using CursorsTest = DataFixture;

namespace
{

void addClient(TDados &d, const QString &code, const QString &name)
{
    DataFixture::add(d.Clientes, { { "CODIGO", code }, { "NOME", name } });
}

void addReceivable(TDados &d, const QString &client, const QString &document)
{
    DataFixture::add(d.Financeiro, { { "CLIENTE", client }, { "DOCUMENTO", document } });
}

} // namespace

TEST_F(CursorsTest, DetailBeingEditedIsSavedBeforeItsMasterMoves)
{
    addClient(d(), u"000001"_qs, u"ANA"_qs);
    addClient(d(), u"000002"_qs, u"BETO"_qs);
    d().Clientes->first();
    addReceivable(d(), u"000001"_qs, u"A-1"_qs);

    // A changed detail record is posted, then the master moves and the detail follows it.
    d().Financeiro->edit();
    d().FinanceiroDOCUMENTO->setAsString(u"A-1B"_qs);
    d().Clientes->next();
    EXPECT_EQ(d().Financeiro->state(), Table::State::Browse);
    EXPECT_EQ(d().Financeiro->recordCount(), 0);
    d().Clientes->first();
    EXPECT_EQ(column(d().Financeiro, "DOCUMENTO"), QStringList { u"A-1B"_qs });

    // A new detail record is posted to the master it was started on, not to the next one.
    d().Financeiro->append();
    d().FinanceiroDOCUMENTO->setAsString(u"A-2"_qs);
    d().Clientes->next();
    EXPECT_EQ(d().Financeiro->recordCount(), 0);
    d().Clientes->first();
    EXPECT_EQ(column(d().Financeiro, "DOCUMENTO"), (QStringList { u"A-1B"_qs, u"A-2"_qs }));

    // An untouched new record is dropped; the cascade reaches details of details.
    d().Historico->append();
    d().HistoricoCONTROLE->setAsFloat(7);
    d().Historico->post();
    d().HistoricoItens->append();
    d().HistoricoItensNOME->setAsString(u"PARAFUSO"_qs);
    d().Financeiro->append();
    d().Clientes->next();
    EXPECT_FALSE(d().Financeiro->isEditing());
    EXPECT_FALSE(d().HistoricoItens->isEditing());
    d().Clientes->first();
    EXPECT_EQ(d().Financeiro->recordCount(), 2);
    EXPECT_EQ(column(d().HistoricoItens, "NOME"), QStringList { u"PARAFUSO"_qs });
}

TEST_F(CursorsTest, RefusedDetailSaveStopsTheMastersMove)
{
    addClient(d(), u"000001"_qs, u"ANA"_qs);
    addClient(d(), u"000002"_qs, u"BETO"_qs);
    d().Clientes->first();
    addReceivable(d(), u"000001"_qs, u"A-1"_qs);
    d().Financeiro->edit();
    d().FinanceiroDOCUMENTO->setAsString(u"A-1B"_qs);

    // Another cursor deletes the record being edited: the detail cannot be saved.
    auto other = d().createTable(*TDados::declaration(u"Financeiro"_qs));
    other->open();
    other->first();
    other->deleteRecord();

    for (const auto &move :
        std::vector<std::function<void()>> { [&] { d().Clientes->next(); }, [&] { d().Clientes->findNearest(u"B"_qs); },
            [&] { d().Clientes->setOrder(u"CODIGO"_qs); }, [&] { d().Clientes->setFiltered(true); } }) {
        EXPECT_EQ(errorOf(move), u"O registro não pôde ser gravado: ele foi excluído enquanto era alterado."_qs);
        EXPECT_EQ(d().ClientesNOME->asString(), u"ANA"_qs);
        EXPECT_EQ(d().Financeiro->state(), Table::State::Edit);
        EXPECT_EQ(d().FinanceiroDOCUMENTO->asString(), u"A-1B"_qs);
    }
    d().Financeiro->cancel();
    d().Clientes->next();
    EXPECT_EQ(d().ClientesNOME->asString(), u"BETO"_qs);
}

TEST_F(CursorsTest, EmptyCursorLandsOnRecordsThatAppear)
{
    auto other = d().createTable(*TDados::declaration(u"Cidades"_qs));
    other->open();
    EXPECT_TRUE(other->eof() && other->bof());
    add(d().Cidades, { { "CIDADE", u"BAURU"_qs } });
    EXPECT_EQ(other->recordCount(), 1);
    EXPECT_EQ(other->recNo(), 0);
    EXPECT_FALSE(other->eof());
    EXPECT_EQ(other->fieldByName(u"CIDADE"_qs)->asString(), u"BAURU"_qs);
    other->edit(); // changes the record, does not start a new one
    other->fieldByName(u"CIDADE"_qs)->setAsString(u"BAURU SP"_qs);
    other->post();
    EXPECT_EQ(column(d().Cidades, "CIDADE"), QStringList { u"BAURU SP"_qs });
}

TEST_F(CursorsTest, TransactionsNest)
{
    Database &db = d().database();
    {
        Transaction outer(db);
        add(d().Cidades, { { "CIDADE", u"ARAXA"_qs } });
        {
            Transaction inner(db); // joins the outer one
            add(d().Cidades, { { "CIDADE", u"BAURU"_qs } });
            inner.commit();
        }
        {
            Transaction undone(db); // an inner rollback undoes only its own writes
            add(d().Cidades, { { "CIDADE", u"CAMPINAS"_qs } });
        }
        EXPECT_EQ(column(d().Cidades, "CIDADE"), (QStringList { u"ARAXA"_qs, u"BAURU"_qs }));
        outer.commit();
    }
    reopen();
    EXPECT_EQ(column(d().Cidades, "CIDADE"), (QStringList { u"ARAXA"_qs, u"BAURU"_qs }));

    {
        Transaction outer(d().database());
        {
            Transaction inner(d().database());
            add(d().Cidades, { { "CIDADE", u"DOURADOS"_qs } });
            inner.commit(); // not durable until the outer one commits
        }
    }
    EXPECT_EQ(column(d().Cidades, "CIDADE"), (QStringList { u"ARAXA"_qs, u"BAURU"_qs }));
}

TEST_F(CursorsTest, RollbackTellsBoundControlsLaterAndNeverThrowsThroughTheDestructor)
{
    add(d().Cidades, { { "CIDADE", u"ARAXA"_qs } });
    QSignalSpy changed(d().Cidades, &Table::dataSetChanged);
    // A listener that fails while re-reading must not end the program during the rollback.
    const auto thrower
        = QObject::connect(d().Cidades, &Table::dataSetChanged, [] { throw AppError(u"falha ao reler"_qs); });
    try {
        Transaction transaction(d().database());
        d().database().exec(u"DELETE FROM cidades"_qs);
        throw AppError(u"erro no meio"_qs);
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), u"erro no meio"_qs);
    }
    EXPECT_EQ(changed.count(), 0); // nothing was told from inside the destructor
    EXPECT_EQ(column(d().Cidades, "CIDADE"), QStringList { u"ARAXA"_qs });
    QObject::disconnect(thrower);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
}

// A bulk writer names its columns from the declaration and tells the cursors itself: at the commit
// of the outermost transaction, not before, and not at all for a write that was rolled back.
TEST_F(CursorsTest, BulkWriterTellsTheCursorsAtTheCommit)
{
    addClient(d(), u"000001"_qs, u"ANA"_qs);
    Table *clientes = d().Clientes;
    EXPECT_EQ(clientes->recordCount(), 1);
    QSignalSpy told(clientes, &Table::dataSetChanged);
    const TableDef &def = *TDados::declaration(u"Clientes"_qs);
    {
        Transaction outer(d().database());
        {
            Transaction inner(d().database());
            const auto insert = TableWriter(d().database(), def).prepareInsert({ u"CODIGO"_qs, u"NOME"_qs });
            insert->bindAll({ u"000002"_qs, u"BETO"_qs });
            insert->run();
            inner.commit();
        }
        EXPECT_EQ(told.count(), 0);
        outer.commit();
    }
    EXPECT_GE(told.count(), 1);
    EXPECT_EQ(column(clientes, "NOME"), (QStringList { u"ANA"_qs, u"BETO"_qs }));

    {
        Transaction rolledBack(d().database());
        TableWriter(d().database(), def).removeAll();
    }
    QCoreApplication::processEvents(); // the rollback's notice comes from the event loop
    EXPECT_EQ(clientes->recordCount(), 2);

    TableWriter writer(d().database(), def);
    EXPECT_FALSE(errorOf([&] { writer.prepareInsert({ u"CODIGO"_qs }); }).isEmpty()); // outside a transaction
    Transaction transaction(d().database());
    EXPECT_FALSE(errorOf([&] { writer.prepareInsert({ u"NAO_EXISTE"_qs }); }).isEmpty());
    writer.remove(writer.column(u"NOME"_qs) + u"='ANA'"_qs);
    transaction.commit();
    EXPECT_EQ(column(clientes, "NOME"), QStringList { u"BETO"_qs });
}

// Many records to a statement: every record lands once, in order, whether the count fills whole
// statements, leaves a rest, or is smaller than one statement.
TEST_F(CursorsTest, BulkWriterInsertsManyRecordsInOrder)
{
    const TableDef &def = *TDados::declaration(u"Clientes"_qs);
    for (const size_t count : { size_t(0), size_t(1), size_t(63), size_t(64), size_t(65), size_t(200) }) {
        Transaction transaction(d().database());
        TableWriter writer(d().database(), def);
        writer.removeAll();
        QStringList codes;
        for (size_t i = 0; i < count; ++i)
            codes << QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        QList<QByteArray> utf8;
        for (const QString &code : codes)
            utf8 << code.toUtf8();
        writer.insertMany({ u"CODIGO"_qs, u"NOME"_qs }, count, [&, i = 0](Statement &st, int first) mutable {
            st.bindUtf8(first, utf8[i]);
            st.bindUtf8(first + 1, QByteArrayView("NOME"));
            ++i;
        });
        transaction.commit();
        auto stored = d().database().prepare(u"SELECT CODIGO, NOME FROM clientes ORDER BY rowid"_qs);
        QStringList read;
        while (stored->step()) {
            EXPECT_EQ(stored->column(1).toString(), u"NOME"_qs);
            read << stored->column(0).toString();
        }
        EXPECT_EQ(read, codes) << count;
    }
}
