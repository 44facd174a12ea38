/*
 * Exercises Table as a cursor over a real database: moving, editing, ordering, searching,
 * filtering and following a master. The tests store records with `add`, then read them through the
 * fields of the current record or with `column`, which walks the cursor to its end and so changes
 * the current record. Field objects belong to the shared data module and show whatever record
 * their table is on, so each check depends on the moves before it. The later tests cover several
 * cursors on one stored table, rollback, reopening and writes in the middle of a walk.
 */
#include "DataFixture.h"

#include "platform/AppError.h"

#include <QSignalSpy>

using TableTest = DataFixture;

namespace
{

// Codes follow the order of the list, padded to six digits (1 becomes 000001), while the names may
// come in any order. Ordering by CODIGO therefore gives the insertion order back, which lets the
// tests tell it from ordering by NOME.
void addClients(TDados &d, QStringList names)
{
    int code = 1;
    for (const QString &name : names)
        DataFixture::add(
            d.Clientes, { { "CODIGO", QStringLiteral("%1").arg(code++, 6, 10, QLatin1Char('0')) }, { "NOME", name } });
}

} // namespace

TEST_F(TableTest, NavigationFlagsOnEmptyAndFilledSets)
{
    Table *t = d().Cidades;
    // An empty set is at both ends at once, whichever way the cursor is sent.
    t->first();
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recordCount(), 0);
    t->last();
    EXPECT_TRUE(t->eof() && t->bof());
    // Positions count from 0, so -1 means there is no record.
    EXPECT_EQ(t->recNo(), -1);

    for (const char *city : { "ARAXA", "BAURU", "CAMPINAS" })
        add(t, { { "CIDADE", QString::fromLatin1(city) } });
    EXPECT_EQ(column(t, "CIDADE"),
        (QStringList { QStringLiteral("ARAXA"), QStringLiteral("BAURU"), QStringLiteral("CAMPINAS") }));
    // The walk made by `column` has left the cursor at the end.
    EXPECT_TRUE(t->eof());
    // Next at the end stays on the last record.
    EXPECT_EQ(t->fieldByName(QStringLiteral("CIDADE"))->asString(), QStringLiteral("CAMPINAS"));

    QStringList backwards;
    // Arriving at ARAXA must not set bof yet, or the loop would stop before collecting it; bof
    // comes with the prior() that finds nothing before it. first() below, in contrast, sets bof at
    // once.
    for (t->last(); !t->bof(); t->prior())
        backwards << t->fieldByName(QStringLiteral("CIDADE"))->asString();
    EXPECT_EQ(
        backwards, (QStringList { QStringLiteral("CAMPINAS"), QStringLiteral("BAURU"), QStringLiteral("ARAXA") }));

    t->first();
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());
    t->next();
    EXPECT_FALSE(t->bof());
}

TEST_F(TableTest, DeleteMakesNextCurrentAndEmptiesTheSet)
{
    Table *t = d().Cidades;
    for (const char *city : { "A", "B", "C", "D" })
        add(t, { { "CIDADE", QString::fromLatin1(city) } });
    // The cursor goes to A, then B. Deleting B makes C current, and deleting D, the last, falls
    // back to C, so A and C remain for the loop.
    t->first();
    t->next();
    t->deleteRecord();
    EXPECT_EQ(d().CidadesCIDADE->asString(), QStringLiteral("C"));
    t->last();
    t->deleteRecord();
    EXPECT_EQ(d().CidadesCIDADE->asString(), QStringLiteral("C")); // the previous one after deleting the last
    // The loop has no next(): each delete already brings the following record up, and a next()
    // would skip it. It ends when the set is empty and eof is true.
    for (t->first(); !t->eof();)
        t->deleteRecord();
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_EQ(errorOf([&] { t->deleteRecord(); }),
        QStringLiteral("Não é possível realizar esta operação em um arquivo vazio"));
    t->edit(); // on an empty set: a new record
    EXPECT_EQ(t->state(), Table::State::Insert);
    // Leaves the Insert state without storing the blank record.
    t->cancel();
}

TEST_F(TableTest, EditPostCancelAndTheEditingState)
{
    Table *t = d().Cidades;
    // A field takes a value only while its table is in Edit or Insert state.
    EXPECT_EQ(errorOf([&] { d().CidadesCIDADE->setAsString(QStringLiteral("X")); }),
        QStringLiteral("Arquivo não está em modo de edição ou inserção"));
    // ARAXA is posted second but sorts before BAURU, so the check below shows that the cursor
    // follows the posted record and not its position.
    add(t, { { "CIDADE", QStringLiteral("BAURU") } });
    add(t, { { "CIDADE", QStringLiteral("ARAXA") } });
    EXPECT_EQ(d().CidadesCIDADE->asString(), QStringLiteral("ARAXA")); // Post keeps the new record current

    t->edit();
    EXPECT_EQ(t->state(), Table::State::Edit);
    d().CidadesCIDADE->setAsString(QStringLiteral("ARACAJU"));
    t->cancel();
    EXPECT_EQ(t->state(), Table::State::Browse);
    EXPECT_EQ(d().CidadesCIDADE->asString(), QStringLiteral("ARAXA"));

    t->append();
    d().CidadesCIDADE->setAsString(QStringLiteral("NOVA"));
    t->cancel(); // an unposted new record disappears
    EXPECT_EQ(t->recordCount(), 2);
    // Cancelling an insert returns to the record that was current before the append.
    EXPECT_EQ(d().CidadesCIDADE->asString(), QStringLiteral("ARAXA"));
}

// Each action starts from an unsaved edit and must store it before the cursor leaves the record.
TEST_F(TableTest, ImplicitSaveOnMoveSearchFilterAndOrder)
{
    addClients(d(), { QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CARLA") });
    Table *c = d().Clientes;
    struct Case {
        const char *name;
        std::function<void()> action;
    };
    const Case moves[] = {
        { "next", [&] { c->next(); } },
        { "findNearest", [&] { c->findNearest(QStringLiteral("C")); } },
        { "filter",
            [&] {
                // The clients have no PRECO, so the filter matches none of them. The edit must be
                // saved although its record drops out of the set, and the filter is switched off
                // again to bring the record back for the check.
                c->setFilter(QStringLiteral("PRECO='+'"));
                c->setFiltered(true);
                c->setFiltered(false);
            } },
        { "order",
            [&] {
                // The order is changed and changed back, so that the next case again finds ANA
                // first.
                c->setOrder(QStringLiteral("CODIGO"));
                c->setOrder(QStringLiteral("NOME"));
            } },
        { "locate", [&] { c->locate(QStringLiteral("NOME"), QStringLiteral("CARLA")); } },
    };
    int n = 0;
    for (const Case &move : moves) {
        SCOPED_TRACE(move.name);
        c->first();
        c->edit();
        // A new text each round ("obs 1", "obs 2" and so on) keeps the value saved by an earlier
        // case from passing for this one.
        const QString obs = QStringLiteral("obs %1").arg(++n);
        d().ClientesOBS->setAsString(obs);
        move.action();
        // Checked before the locate below, which would save a pending edit itself and hide an
        // action that did not.
        EXPECT_EQ(c->state(), Table::State::Browse);
        ASSERT_TRUE(c->locate(QStringLiteral("NOME"), QStringLiteral("ANA")));
        EXPECT_EQ(d().ClientesOBS->asString(), obs);
    }

    // Nothing changed: the edit is dropped, and an untouched new record is not stored.
    c->first();
    // Entering Edit without setting a field must not block the move; the table is simply back in
    // Browse.
    c->edit();
    c->next();
    EXPECT_EQ(c->state(), Table::State::Browse);
    c->append();
    c->first();
    // The append left by first() had no value set, so the count is still the original three.
    EXPECT_EQ(c->recordCount(), 3);
}

TEST_F(TableTest, OrderChangeKeepsTheCurrentRecord)
{
    // CARLA gets code 000001, ANA 000002 and BETO 000003, so the two orders differ.
    addClients(d(), { QStringLiteral("CARLA"), QStringLiteral("ANA"), QStringLiteral("BETO") });
    Table *c = d().Clientes;
    EXPECT_EQ(
        column(c, "NOME"), (QStringList { QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CARLA") }));
    // `column` left the cursor at the end, so the record to follow is chosen again. BETO is second
    // by name and third by code: keeping the position instead of the record would show ANA.
    ASSERT_TRUE(c->locate(QStringLiteral("NOME"), QStringLiteral("BETO")));
    c->setOrder(QStringLiteral("CODIGO"));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("BETO"));
    EXPECT_EQ(
        column(c, "NOME"), (QStringList { QStringLiteral("CARLA"), QStringLiteral("ANA"), QStringLiteral("BETO") }));
    // No client has a city, so the first field ties everywhere and the second one decides.
    c->setOrder(QStringLiteral("CIDADE;NOME"));
    // Empty cities, then by name.
    EXPECT_EQ(
        column(c, "NOME"), (QStringList { QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CARLA") }));
}

TEST_F(TableTest, PostPlacesRecordsInOrderAndFollowsChangedKeys)
{
    addClients(d(), { QStringLiteral("MARIA"), QStringLiteral("ANA"), QStringLiteral("ZECA"), QStringLiteral("JOAO") });
    Table *c = d().Clientes;
    EXPECT_EQ(column(c, "NOME"),
        (QStringList {
            QStringLiteral("ANA"), QStringLiteral("JOAO"), QStringLiteral("MARIA"), QStringLiteral("ZECA") }));
    // ANA is at position 0. Renamed to PEDRO it belongs between MARIA and ZECA, at position 2
    // counting from 0, and the cursor has to move there with it.
    ASSERT_TRUE(c->locate(QStringLiteral("NOME"), QStringLiteral("ANA")));
    c->edit();
    d().ClientesNOME->setAsString(QStringLiteral("PEDRO"));
    c->post();
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("PEDRO"));
    EXPECT_EQ(c->recNo(), 2);
    EXPECT_EQ(column(c, "NOME"),
        (QStringList {
            QStringLiteral("JOAO"), QStringLiteral("MARIA"), QStringLiteral("PEDRO"), QStringLiteral("ZECA") }));
}

TEST_F(TableTest, FindNearestOnTheFirstOrderField)
{
    // The last name is in lower case so that the search for "S" also shows that case is ignored.
    addClients(
        d(), { QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CARLA"), QStringLiteral("silva") });
    Table *c = d().Clientes;
    // The search stops at the first name not below the text: "BF" is past BETO and gives CARLA,
    // and an empty text gives the first record.
    const std::pair<const char *, const char *> cases[] = {
        { "B", "BETO" }, { "BETO", "BETO" }, { "BF", "CARLA" }, { "", "ANA" }, { "S", "silva" }, { "ZZZ", "silva" },
        { "t", "silva" }, // past the end: the last record
    };
    for (const auto &[text, expected] : cases) {
        c->findNearest(QString::fromUtf8(text));
        EXPECT_EQ(d().ClientesNOME->asString(), QString::fromLatin1(expected)) << text;
        // Even a text beyond the last name leaves the cursor on a real record, not past the end.
        EXPECT_FALSE(c->eof());
    }
    EXPECT_FALSE(errorOf([&] { d().Cidades->findNearest(QStringLiteral("A")); }).isEmpty());
}

// Names sort and are found as a Portuguese reader expects, without regard to case or accents; the
// cursor places a posted record where SQLite's ORDER BY puts it, and the order has its index.
TEST_F(TableTest, NamesOrderAndSearchWithoutRegardToCaseOrAccents)
{
    addClients(d(),
        { QStringLiteral("SABÃO"), QStringLiteral("ÓLEO DE SOJA"), QStringLiteral("ARGAMASSA"),
            QStringLiteral("AÇÚCAR"), QStringLiteral("Parafuso Phillips"), QStringLiteral("PARAFUSO"),
            QStringLiteral("óleo"), QStringLiteral("ARGAMASSA FINA"), QStringLiteral("ZINCO") });
    // Accents count only after the plain letters: AÇÚCAR sorts as "acucar", before ARGAMASSA,
    // where its bytes would put it after. A name that begins another comes first, as óleo does
    // before ÓLEO DE SOJA.
    const QStringList order = { QStringLiteral("AÇÚCAR"), QStringLiteral("ARGAMASSA"), QStringLiteral("ARGAMASSA FINA"),
        QStringLiteral("óleo"), QStringLiteral("ÓLEO DE SOJA"), QStringLiteral("PARAFUSO"),
        QStringLiteral("Parafuso Phillips"), QStringLiteral("SABÃO"), QStringLiteral("ZINCO") };
    EXPECT_EQ(column(d().Clientes, "NOME"), order); // placed record by record as they were posted
    // The cursor is built anew from a query here; if the two ways of ordering disagreed, records
    // would change places after a restart.
    reopen();
    EXPECT_EQ(column(d().Clientes, "NOME"), order); // read back in SQLite's order

    // "ÓLEO D" passes over óleo, which is shorter and sorts before it. No name starts with "b", so
    // that search gives the next one after ARGAMASSA FINA.
    const std::pair<const char *, const char *> searches[] = {
        { "acucar", "AÇÚCAR" },
        { "ARG", "ARGAMASSA" },
        { "oleo", "óleo" },
        { "ÓLEO D", "ÓLEO DE SOJA" },
        { "parafuso p", "Parafuso Phillips" },
        { "sabao", "SABÃO" },
        { "b", "óleo" },
    };
    for (const auto &[text, expected] : searches) {
        d().Clientes->findNearest(QString::fromUtf8(text));
        EXPECT_EQ(d().ClientesNOME->asString(), QString::fromUtf8(expected)) << text;
    }

    const auto plan = d().database().prepare(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM clientes ORDER BY NOME_ORDEM, NOME, rowid"));
    QStringList steps;
    // Column 3 of the plan holds the description of the step. SQLite mentions a temporary B-tree
    // there when it has to sort the rows itself, so its absence means an index already delivers
    // them in order.
    while (plan->step())
        steps << plan->column(3).toString();
    EXPECT_FALSE(steps.join(u' ').contains(QStringLiteral("TEMP B-TREE"))) << qPrintable(steps.join(u' '));
}

TEST_F(TableTest, LocateIsExactAndCaseSensitive)
{
    addClients(d(), { QStringLiteral("ANA"), QStringLiteral("Ana"), QStringLiteral("BETO") });
    Table *c = d().Clientes;
    // Starting from BETO, the last record, shows that locate also finds records before the current
    // one.
    c->last();
    // ANA has code 000001 and Ana 000002, so the code tells which of the two was found.
    EXPECT_TRUE(c->locate(QStringLiteral("NOME"), QStringLiteral("Ana")));
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000002"));
    EXPECT_FALSE(c->locate(QStringLiteral("NOME"), QStringLiteral("ana")));
    // A beginning of a name is not enough for locate, unlike findNearest.
    EXPECT_FALSE(c->locate(QStringLiteral("NOME"), QStringLiteral("AN")));
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000002")); // a miss leaves the cursor where it was
    EXPECT_TRUE(c->locate(QStringLiteral("CODIGO"), QStringLiteral("000003")));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("BETO"));
}

TEST_F(TableTest, FiltersWithTextsAndDateRanges)
{
    Table *p = d().Pedidos;
    // The dates lie on both sides of each end of 2014, and the names include apostrophes and an
    // accent.
    const char *rows[][4] = {
        { "000001", "31/12/2013", "N", "D'AVILA" },
        { "000002", "01/01/2014", "S", "O'BRIEN" },
        { "000003", "15/06/2014", "N", "SILVA" },
        { "000004", "31/12/2014", "N", "SOUZA" },
        { "000005", "01/01/2015", "S", "ZÉ" },
    };
    for (const auto &r : rows)
        add(p,
            { { "CODIGO", QString::fromLatin1(r[0]) }, { "DATA", QString::fromLatin1(r[1]) },
                { "TRANSMITIDO", QString::fromLatin1(r[2]) }, { "NOME_CLIENTE", QString::fromUtf8(r[3]) } });
    // Sets the order the expected lists are written in.
    p->setOrder(QStringLiteral("CODIGO"));
    // Dates must be compared as dates: as text, 31/12/2013 lies between 01/01/2014 and 31/12/2014,
    // and 000001 would get in. Two quotes inside a text stand for one, and field names may be in
    // lower case. Without the parentheses AND would bind first and let 000005 through. TOTAL was
    // not set and does not count as above 0, while OBS1='' matches records whose field is empty.
    const std::pair<const char *, QStringList> cases[] = {
        { "TRANSMITIDO='N'", { QStringLiteral("000001"), QStringLiteral("000003"), QStringLiteral("000004") } },
        { "DATA>='01/01/2014' AND DATA<='31/12/2014'",
            { QStringLiteral("000002"), QStringLiteral("000003"), QStringLiteral("000004") } },
        { "NOME_CLIENTE='O''BRIEN' OR NOME_CLIENTE='D''AVILA'",
            { QStringLiteral("000001"), QStringLiteral("000002") } },
        { "nome_cliente = 'ZÉ'", { QStringLiteral("000005") } },
        { "TRANSMITIDO<>'N' AND DATA>'31/12/2014'", { QStringLiteral("000005") } },
        { "(TRANSMITIDO='S' OR DATA<'01/01/2014') AND CODIGO<>'000005'",
            { QStringLiteral("000001"), QStringLiteral("000002") } },
        { "TOTAL>0", {} },
        { "OBS1=''",
            { QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003"), QStringLiteral("000004"),
                QStringLiteral("000005") } },
    };
    for (const auto &[filter, expected] : cases) {
        p->setFilter(QString::fromUtf8(filter));
        p->setFiltered(true);
        EXPECT_EQ(column(p, "CODIGO"), expected) << filter;
        p->setFiltered(false);
    }
    EXPECT_EQ(p->recordCount(), 5);
}

TEST_F(TableTest, FilterSwitchMakesTheFirstRecordCurrentAndBadTextsAreRefused)
{
    addClients(d(), { QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CARLA") });
    Table *c = d().Clientes;
    // The cursor starts on CARLA so that a move to the first record can be seen.
    c->last();
    c->setFilter(QStringLiteral("NOME>='B'"));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("CARLA")); // off: nothing moves
    c->setFiltered(true);
    // Switching the filter on leaves BETO and CARLA, and goes to the first of them instead of
    // staying on CARLA, which also matches.
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("BETO"));
    c->next();
    // With the filter on, a new text applies at once: ANA and CARLA remain and ANA becomes
    // current.
    c->setFilter(QStringLiteral("NOME<>'BETO'"));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ANA"));

    // In turn: no value, an unclosed quote, an unknown field, an operator outside the filter
    // language, an AND with nothing after it, and a second statement.
    const char *bad[]
        = { "NOME=", "NOME='ANA", "XYZ='1'", "NOME LIKE 'A%'", "NOME='A' AND", "NOME='A'; DROP TABLE clientes" };
    for (const char *text : bad)
        EXPECT_NE(errorOf([&] { c->setFilter(QString::fromLatin1(text)); }), QStringLiteral("<no error>")) << text;
    // The last accepted text stays in force after the refusals, and the count at the end shows it
    // still applied.
    EXPECT_EQ(c->filter(), QStringLiteral("NOME<>'BETO'"));
    // The date is well formed, but February has no day 31, so it is the calendar that refuses it.
    EXPECT_EQ(errorOf([&] { d().Pedidos->setFilter(QStringLiteral("DATA>='31/02/2014'")); }),
        QStringLiteral("'31/02/2014' não é uma data válida"));
    EXPECT_EQ(c->recordCount(), 2);
}

TEST_F(TableTest, DetailsFollowEveryMoveOfTheirMaster)
{
    addClients(d(), { QStringLiteral("ANA"), QStringLiteral("BETO") });
    // These are added while BETO, 000002, is the current client, so a CLIENTE given explicitly
    // must win over the key the detail takes from its master.
    const std::pair<const char *, const char *> receivables[]
        = { { "000001", "10" }, { "000001", "20" }, { "000002", "30" } };
    for (const auto &[client, value] : receivables)
        add(d().Financeiro,
            { { "CLIENTE", QString::fromLatin1(client) }, { "VALOR", QString::fromLatin1(value) },
                { "VENCTO", QStringLiteral("01/02/2014") } });
    add(d().Historico,
        { { "CONTROLE", QStringLiteral("7") }, { "CLIENTE", QStringLiteral("000002") },
            { "DATA", QStringLiteral("01/01/2014") } });
    add(d().Historico,
        { { "CONTROLE", QStringLiteral("8") }, { "CLIENTE", QStringLiteral("000002") },
            { "DATA", QStringLiteral("02/01/2014") } });
    for (const auto &[controle, name] : { std::pair { "7", "PARAFUSO" }, { "7", "PORCA" }, { "8", "ARRUELA" } })
        add(d().HistoricoItens,
            { { "CONTROLE", QString::fromLatin1(controle) }, { "NOME", QString::fromLatin1(name) } });

    Table *c = d().Clientes;
    c->first();
    EXPECT_EQ(d().Financeiro->recordCount(), 2);
    EXPECT_EQ(d().Historico->recordCount(), 0);
    // The link has two levels: ANA has no Historico record, so the items below it are empty as
    // well.
    EXPECT_TRUE(d().HistoricoItens->eof());
    c->next();
    EXPECT_EQ(column(d().Financeiro, "VALOR"), (QStringList { QStringLiteral("30") }));
    EXPECT_EQ(d().Historico->recordCount(), 2);
    // Goes to control number 7, whose items are PARAFUSO and PORCA; the next record, 8, has only
    // ARRUELA.
    d().Historico->first();
    EXPECT_EQ(
        column(d().HistoricoItens, "NOME"), (QStringList { QStringLiteral("PARAFUSO"), QStringLiteral("PORCA") }));
    d().Historico->next();
    EXPECT_EQ(column(d().HistoricoItens, "NOME"), (QStringList { QStringLiteral("ARRUELA") }));

    // A new detail record takes the master's key.
    add(d().Financeiro, { { "VALOR", QStringLiteral("40") } });
    // CLIENTE was left out of the new record and came from the current client, BETO, who now has
    // the values 30 and 40.
    EXPECT_EQ(d().FinanceiroCLIENTE->asString(), QStringLiteral("000002"));
    EXPECT_EQ(d().Financeiro->recordCount(), 2);
}

TEST_F(TableTest, DetailSignalsFollowTheMaster)
{
    addClients(d(), { QStringLiteral("ANA"), QStringLiteral("BETO") });
    d().Clientes->first();
    // The spies are attached after first(), so they count only what next() causes. At least one
    // signal is required, not an exact number.
    QSignalSpy spy(d().Financeiro, &Table::dataSetChanged);
    QSignalSpy items(d().HistoricoItens, &Table::dataSetChanged);
    d().Clientes->next();
    EXPECT_GE(items.count(), 1); // through Historico, a detail's detail follows too
    EXPECT_GE(spy.count(), 1);
}

TEST_F(TableTest, CursorsOnOneStoredTableAreIndependent)
{
    // Vendas, HistoricoItens and HistoricoCli read the same stored rows, each with its own link,
    // filter and position. Vendas is opened here and closed at the end of the test.
    d().Vendas->open();
    for (const auto &[produto, cliente] : { std::pair { "P1", "000001" }, { "P2", "000002" }, { "P1", "000002" } })
        add(d().Vendas,
            { { "PRODUTO", QString::fromLatin1(produto) }, { "CLIENTE", QString::fromLatin1(cliente) },
                { "CONTROLE", QStringLiteral("1") }, { "DATA", QStringLiteral("01/01/2014") } });
    // The product, the client and the Historico record are added after the sales and become
    // current, which gives the linked cursors their keys: P1 for HistoricoCli and control number 1
    // for HistoricoItens.
    add(d().Produtos, { { "CODIGO", QStringLiteral("P1") }, { "NOME", QStringLiteral("PORCA") } });
    add(d().Clientes, { { "CODIGO", QStringLiteral("000001") } });
    add(d().Historico, { { "CONTROLE", QStringLiteral("1") }, { "CLIENTE", QStringLiteral("000001") } });

    d().Vendas->setFilter(QStringLiteral("CLIENTE='000002'"));
    d().Vendas->setFiltered(true);
    // P2 and the second P1 sale belong to client 000002; HistoricoItens beside it still counts all
    // three rows.
    EXPECT_EQ(d().Vendas->recordCount(), 2);
    EXPECT_EQ(d().HistoricoItens->recordCount(), 3);
    EXPECT_EQ(d().HistoricoCli->recordCount(), 2); // linked to product P1
    d().HistoricoCli->setFilter(QStringLiteral("CLIENTE='000001'"));
    d().HistoricoCli->setFiltered(true);
    // The filter works on top of the link: of the two P1 sales only one is for client 000001.
    EXPECT_EQ(d().HistoricoCli->recordCount(), 1);
    EXPECT_EQ(d().Vendas->recordCount(), 2);

    // A record written through one cursor is seen by the others, and they say so.
    QSignalSpy vendasChanged(d().Vendas, &Table::dataSetChanged);
    add(d().HistoricoItens,
        { { "CONTROLE", QStringLiteral("1") }, { "PRODUTO", QStringLiteral("P1") },
            { "CLIENTE", QStringLiteral("000001") } });
    EXPECT_EQ(d().HistoricoCli->recordCount(), 2);
    // The new row is for client 000001, so the filter of Vendas hides it and its count stays at 2.
    // The signal below is still expected, since the stored table has changed.
    EXPECT_EQ(d().Vendas->recordCount(), 2);
    EXPECT_GE(vendasChanged.count(), 1);
    d().Vendas->close();
}

TEST_F(TableTest, LookupFieldsAreReadOnlyAndEmptyWithoutMatch)
{
    add(d().Formas, { { "CODIGO", QStringLiteral("030") }, { "DESCRICAO", QStringLiteral("30 DIAS") } });
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000001") }, { "FORMA", QStringLiteral("030") } });
    // The text comes from the Formas record whose code is in FORMA. A code without a record and an
    // empty FORMA both give an empty text, not an error.
    EXPECT_EQ(d().PedidosNewForma->asString(), QStringLiteral("30 DIAS"));
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000002") }, { "FORMA", QStringLiteral("999") } });
    EXPECT_EQ(d().PedidosNewForma->asString(), QStringLiteral(""));
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000003") } });
    EXPECT_EQ(d().PedidosNewForma->asString(), QStringLiteral(""));
    // The table is put in Edit first, so the refusal is about the field and not about the editing
    // state.
    d().Pedidos->edit();
    EXPECT_EQ(errorOf([&] { d().PedidosNewForma->setAsString(QStringLiteral("X")); }),
        QStringLiteral("O campo 'NewForma' não pode ser modificado"));
    d().Pedidos->cancel();

    add(d().Clientes, { { "CODIGO", QStringLiteral("000009") }, { "NOME", QStringLiteral("JOSÉ") } });
    d().Vendas->open();
    add(d().Vendas, { { "CLIENTE", QStringLiteral("000009") } });
    EXPECT_EQ(d().VendasNewCliente->asString(), QStringLiteral("JOSÉ"));
    // Reading by row number must work out the lookup as well, as the current record does.
    EXPECT_EQ(d().Vendas->valueAt(0, *d().VendasNewCliente).toString(), QStringLiteral("JOSÉ"));
}

TEST_F(TableTest, FieldConversionsAndMessages)
{
    Table *p = d().Produtos;
    // All three tables are in Insert before the bad texts are tried, or the message would be the
    // one about the editing state.
    p->append();
    struct Bad {
        Field *field;
        const char *text;
        const char *message;
    };
    // A comma marks the decimals. The thousands dot is refused when typed, although displayText
    // below writes it.
    const Bad bad[] = {
        { d().ProdutosPRECO1, "abc", "'abc' não é um valor de ponto flutuante válido para o campo 'PRECO1'" },
        { d().ProdutosPRECO1, "1.234,50", "'1.234,50' não é um valor de ponto flutuante válido para o campo 'PRECO1'" },
        { d().FinanceiroCONTROLE, "12,5", "'12,5' não é um inteiro válido para o campo 'CONTROLE'" },
        { d().PedidosDATA, "32/01/2014", "'32/01/2014' não é uma data válida" },
    };
    d().Financeiro->append();
    d().Pedidos->append();
    for (const Bad &b : bad)
        EXPECT_EQ(errorOf([&] { b.field->setAsString(QString::fromUtf8(b.text)); }), QString::fromUtf8(b.message));

    d().ProdutosPRECO1->setAsString(QStringLiteral("1234,5"));
    d().ProdutosESTOQUE_LOJA->setAsString(QStringLiteral("2"));
    // Ten characters more than the field holds; the text is shortened instead of refused.
    d().ProdutosNOME->setAsString(QString(70, u'X'));
    p->post();
    EXPECT_DOUBLE_EQ(d().ProdutosPRECO1->asFloat(), 1234.5);
    // The same number has three forms: asString without padding, displayText with thousands and
    // fixed decimals, and editText with the decimals but no thousands dot, so that it can be typed
    // back.
    EXPECT_EQ(d().ProdutosPRECO1->asString(), QStringLiteral("1234,5"));
    EXPECT_EQ(d().ProdutosPRECO1->displayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(d().ProdutosPRECO1->editText(), QStringLiteral("1234,50"));
    EXPECT_EQ(d().ProdutosESTOQUE_LOJA->displayText(), QStringLiteral("2,000"));
    EXPECT_EQ(d().ProdutosNOME->asString().size(), 60); // cut to the field's size
    EXPECT_EQ(d().ProdutosPRECO2->asFloat(), 0); // empty reads as 0
    EXPECT_EQ(d().ProdutosPRECO2->displayText(), QStringLiteral(""));

    // The record opened for the refused date is dropped, and a new one is started for the good
    // dates.
    d().Pedidos->cancel();
    d().Pedidos->append();
    // Day first, and the two-digit year 14 is read as 2014.
    d().PedidosDATA->setAsString(QStringLiteral("5/3/14"));
    EXPECT_EQ(d().PedidosDATA->asString(), QStringLiteral("05/03/2014"));
    EXPECT_EQ(d().PedidosDATA->asDate(), QDate(2014, 3, 5));
    d().PedidosDATA->clear();
    EXPECT_FALSE(d().PedidosDATA->asDate().isValid());
    // An invalid QDate compares below the valid ones, so code comparing dates sees an empty field
    // as the earliest.
    EXPECT_LT(d().PedidosDATA->asDate(), QDate(1, 1, 1)); // empty: before any real date
}

TEST_F(TableTest, RolledBackTransactionLeavesCursorsOnTheOldData)
{
    addClients(d(), { QStringLiteral("ANA"), QStringLiteral("BETO") });
    {
        // Never committed, so leaving the block undoes the delete and the insert together.
        Transaction transaction(d().database());
        d().Clientes->first();
        d().Clientes->deleteRecord();
        add(d().Clientes, { { "CODIGO", QStringLiteral("000003") }, { "NOME", QStringLiteral("CARLA") } });
        // Inside the transaction the cursor already shows both changes.
        EXPECT_EQ(column(d().Clientes, "NOME"), (QStringList { QStringLiteral("BETO"), QStringLiteral("CARLA") }));
    }
    // The cursor had taken ANA out and CARLA in, and must read the stored rows again after the
    // rollback.
    EXPECT_EQ(column(d().Clientes, "NOME"), (QStringList { QStringLiteral("ANA"), QStringLiteral("BETO") }));
}

TEST_F(TableTest, ValuesSurviveReopening)
{
    // The leading zeros of the code and the apostrophe and accents of the name must come back
    // unchanged; the number is set as text and read as an integer.
    add(d().Parametros,
        { { "VENDEDOR", QStringLiteral("000123") }, { "PROXIMA_NF", QStringLiteral("17") },
            { "NOME_VENDEDOR", QStringLiteral("JOÃO D'ÁVILA") } });
    reopen();
    EXPECT_EQ(d().Parametros->recordCount(), 1);
    EXPECT_EQ(d().ParametrosVENDEDOR->asString(), QStringLiteral("000123"));
    EXPECT_EQ(d().ParametrosPROXIMA_NF->asInteger(), 17);
    EXPECT_EQ(d().ParametrosNOME_VENDEDOR->asString(), QStringLiteral("JOÃO D'ÁVILA"));
}

TEST_F(TableTest, WalkStaysCorrectWhenTheDataChangesUnderIt)
{
    Table *t = d().Cidades;
    for (int i = 0; i < 40; ++i)
        add(t, { { "CIDADE", QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')) } });
    // A second cursor on the same stored table, made from the same declaration. It is owned by the
    // test, not by the data module, and has its own position.
    auto other = d().createTable(*TDados::declaration(QStringLiteral("Cidades")));
    other->open();

    QStringList seen;
    std::unique_ptr<Transaction> transaction;
    for (t->first(); !t->eof(); t->next()) {
        seen << d().CidadesCIDADE->asString();
        // Runs while the walk is on C09. C40 sorts after the existing names, so the walk must
        // still reach it, without repeating or skipping any other.
        if (seen.size() == 10)
            add(other.get(), { { "CIDADE", QStringLiteral("C40") } }); // written through another cursor
        // The transaction starts on C19 and is committed on C29, so the steps between them read
        // inside it, and neither boundary may disturb the position.
        if (seen.size() == 20)
            transaction = std::make_unique<Transaction>(d().database()); // SQL run mid-walk
        if (seen.size() == 30)
            transaction->commit();
    }
    QStringList expected;
    // Goes up to 40, one more than the records stored at first, to include the one added during
    // the walk.
    for (int i = 0; i <= 40; ++i)
        expected << QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(seen, expected);
}
