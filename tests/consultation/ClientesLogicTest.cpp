/*
 * Exercises the client screen's logic without the screen, against real tables. A test fills the
 * tables, builds a ClientesLogic on the same data module d(), and then plays the user: newClient()
 * or editClient() opens a record, the test sets fields directly on the table, and saveClient() or
 * cancelClient() ends the change. Logic and test share the tables' cursors, filters and edit
 * state, so the client that is current at the moment of a call is the one it works on. Results are
 * read both from the current record and from the stored rows, which differ until a save.
 */
#include "ConsultationFixture.h"

#include "consultation/ClientesLogic.h"
#include "data/ConsultaList.h"

using ClientesLogicTest = ConsultationFixture;

namespace
{

// One row of the numbering test: the PROXIMA_NF setting as text, the client codes already stored,
// and the number that must be offered.
struct NumberCase {
    const char *proximaNf;
    QStringList existingCodes;
    qint64 expected; // -1: refused
};

} // namespace

// The search starts at PROXIMA_NF and steps over used codes. From 41, with 000041 and 000042
// taken, it reaches 43, which is free because "0043" is not the six-digit code. From 999998, with
// both last codes taken, the next would need seven digits, so it is refused.
TEST_F(ClientesLogicTest, NextFreeNumberSkipsCodesInUseAndStopsAt999999)
{
    const QList<NumberCase> cases = {
        { "", {}, 1 }, // no client is 000000
        { "0", { QStringLiteral("000001") }, 2 },
        { "41", {}, 41 },
        { "41",
            { QStringLiteral("000040"), QStringLiteral("000041"), QStringLiteral("000042"), QStringLiteral("00004A"),
                QStringLiteral("0043"), QStringLiteral("000044") },
            43 },
        // Only the exact six-digit code counts.
        { "7", { QStringLiteral("00007A"), QStringLiteral(" 00007"), QStringLiteral("0007") }, 7 },
        { "12,5", {}, 13 }, // written with "000000", which rounds half away from zero
        { "999999", {}, 999999 },
        { "999998", { QStringLiteral("999998"), QStringLiteral("999999") }, -1 },
        { "1000000", {}, -1 },
        { "-3", {}, -1 },
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.proximaNf);
        // Clears the clients of the previous row. The loop has no step of its own: deleting a
        // record brings the next one under the cursor, and a next() here would skip every second
        // client.
        for (d().Clientes->first(); !d().Clientes->eof();)
            d().Clientes->deleteRecord();
        for (const QString &code : c.existingCodes)
            addClient(code, QStringLiteral("CLIENTE ") + code);
        setProximaNf(QString::fromLatin1(c.proximaNf));
        ClientesLogic logic(d());
        // A negative expectation means the call must fail, which is checked after this branch.
        if (c.expected >= 0) {
            EXPECT_EQ(logic.nextFreeNumber(), c.expected);
            continue;
        }
        // Just the common beginning of the message is compared, so the reason that follows may
        // differ from row to row.
        const QString message = errorOf([&] { logic.nextFreeNumber(); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Não é possível incluir o cliente: "))) << message.toStdString();
    }
}

// A new client exists only in the table's edit buffer until it is saved; the stored count and
// PROXIMA_NF are therefore checked before the save, after a cancel and after the save.
TEST_F(ClientesLogicTest, NewClientIsStoredWithTheRaisedNumberOnlyWhenSaved)
{
    setProximaNf(QStringLiteral("7"));
    addClient(QStringLiteral("000500"), QStringLiteral("ANTONIO"));
    ClientesLogic logic(d());
    logic.newClient();

    EXPECT_TRUE(logic.isChanging());
    EXPECT_TRUE(logic.isNewClient());
    EXPECT_TRUE(logic.newClientUntouched());
    // The number 7 is written as a code of six digits, padded with zeros.
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000007"));
    EXPECT_EQ(d().ClientesPRECO->asString(), QStringLiteral("+"));
    EXPECT_EQ(d().ClientesCONCEITO->asString(), QStringLiteral("J"));
    EXPECT_EQ(storedCount("clientes"), 1);
    EXPECT_EQ(d().ParametrosPROXIMA_NF->asString(), QStringLiteral("7"));

    // Cancelling leaves nothing behind and does not use the code up.
    d().ClientesNOME->setAsString(QStringLiteral("DIGITADO"));
    // A single field set by the user is enough for the record to count as touched.
    EXPECT_FALSE(logic.newClientUntouched());
    logic.cancelClient();
    EXPECT_FALSE(logic.isChanging());
    EXPECT_EQ(storedCount("clientes"), 1);
    EXPECT_EQ(d().ParametrosPROXIMA_NF->asString(), QStringLiteral("7"));

    // The cancelled attempt did not raise PROXIMA_NF, so the same code is offered again.
    logic.newClient();
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000007"));
    d().ClientesNOME->setAsString(QStringLiteral("GRAVADO"));
    logic.saveClient();
    EXPECT_FALSE(logic.isNewClient());
    EXPECT_EQ(storedClient(QStringLiteral("000007"), "NOME"), QStringLiteral("GRAVADO"));
    EXPECT_EQ(storedClient(QStringLiteral("000007"), "PRECO"), QStringLiteral("+"));
    EXPECT_EQ(storedClient(QStringLiteral("000007"), "CONCEITO"), QStringLiteral("J"));
    // Saving moves the setting to one past the code used, 7 to 8.
    EXPECT_EQ(d().ParametrosPROXIMA_NF->asString(), QStringLiteral("8"));
}

TEST_F(ClientesLogicTest, NewClientNeverReusesACodeAndIsRefusedWithoutParameters)
{
    // No parameters record has been stored yet, so there is no number to start from.
    EXPECT_TRUE(errorOf([&] { ClientesLogic(d()).newClient(); }).contains(QStringLiteral("parâmetros")));
    EXPECT_EQ(storedCount("clientes"), 0);

    setProximaNf(QStringLiteral("5"));
    addClient(QStringLiteral("000005"), QStringLiteral("JA EXISTE"));
    ClientesLogic logic(d());
    logic.newClient();
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000006"));
    d().ClientesNOME->setAsString(QStringLiteral("NOVO"));
    logic.saveClient();
    // The setting follows the code really used, not its own old value: it was 5, code 6 was given,
    // and 7 is next. Adding one to the old value would have left 6, a code now taken.
    EXPECT_EQ(d().ParametrosPROXIMA_NF->asString(), QStringLiteral("7"));
    EXPECT_EQ(storedClient(QStringLiteral("000005"), "NOME"), QStringLiteral("JA EXISTE"));
    // The existing client must be neither overwritten nor stored a second time under its code.
    EXPECT_EQ(storedCount("clientes", QStringLiteral("CODIGO='000005'")), 1);

    setProximaNf(QStringLiteral("999999"));
    addClient(QStringLiteral("999999"), QStringLiteral("ULTIMO"));
    // Three clients by now: 000005, 000006 and 999999. The refused attempt may not add a fourth,
    // nor change the setting.
    const int before = storedCount("clientes");
    EXPECT_TRUE(errorOf([&] { ClientesLogic(d()).newClient(); }).contains(QStringLiteral("999999")));
    EXPECT_EQ(storedCount("clientes"), before);
    EXPECT_EQ(d().ParametrosPROXIMA_NF->asString(), QStringLiteral("999999"));
}

// Under a city filter the new client (no city yet) would be hidden and another client opened instead.
TEST_F(ClientesLogicTest, NewClientUnderACityFilterIsTheOneOpenedForChange)
{
    setProximaNf(QStringLiteral("10"));
    addClient(QStringLiteral("000001"), QStringLiteral("BETO"), QStringLiteral("N"), QStringLiteral("ITU"));
    add(d().Cidades, { { "CIDADE", QStringLiteral("ITU") } });
    ClientesLogic logic(d());
    logic.filterByCity(QStringLiteral("ITU"));
    // Stops the test if the filter is not in force, since the rest would then prove nothing.
    ASSERT_EQ(d().Clientes->recordCount(), 1);

    logic.newClient();
    EXPECT_FALSE(d().Clientes->filtered());
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000010"));
    d().ClientesNOME->setAsString(QStringLiteral("NOVO"));
    logic.saveClient();
    EXPECT_EQ(storedClient(QStringLiteral("000010"), "NOME"), QStringLiteral("NOVO"));
    // BETO keeps his name, which shows that the typed name did not land on the client that was
    // current under the filter.
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "NOME"), QStringLiteral("BETO"));
}

// PRECO carries the marker. A save turns "N" or an empty marker into "A", while "+", the mark
// newClient() gives, has to survive because canDelete() depends on it.
TEST_F(ClientesLogicTest, SaveMarksChangedClientsAndKeepsClientsCreatedHere)
{
    const QList<QPair<QString, QString>> markers
        = { { QStringLiteral("N"), QStringLiteral("A") }, { QStringLiteral("A"), QStringLiteral("A") },
              { QStringLiteral("+"), QStringLiteral("+") }, { QStringLiteral(""), QStringLiteral("A") } };
    int code = 1;
    for (const auto &[before, after] : markers) {
        SCOPED_TRACE(before.toStdString());
        // Each marker gets a client of its own, 000001 to 000004, so the rows do not disturb each
        // other.
        const QString client = ClientesLogic::codeOf(code++);
        addClient(client, QStringLiteral("CLIENTE ") + client, before);
        ClientesLogic logic(d());
        logic.editClient();
        logic.saveClient();
        // The second round shows that the marker settles: "N" becomes "A" and then stays "A".
        logic.editClient();
        logic.saveClient();
        EXPECT_FALSE(logic.isChanging());
        EXPECT_EQ(storedClient(client, "PRECO"), after);
    }
}

// Two cities are stored and the client's is a third, so the first save makes three rows and the
// second save must find that row instead of adding another.
TEST_F(ClientesLogicTest, SaveAddsAMissingCityOnceAndLeavesTheCityListOnIt)
{
    add(d().Cidades, { { "CIDADE", QStringLiteral("AMPARO") } });
    add(d().Cidades, { { "CIDADE", QStringLiteral("BAURU") } });
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"), QStringLiteral("N"), QStringLiteral("JUNDIAI"));
    ClientesLogic logic(d());
    for (int save = 0; save < 2; ++save) {
        logic.editClient();
        logic.saveClient();
        EXPECT_EQ(storedCount("cidades"), 3);
        EXPECT_EQ(d().CidadesCIDADE->asString(), QStringLiteral("JUNDIAI"));
    }

    // A known city is found (and becomes current); an empty city is not a city.
    d().Clientes->edit();
    // This change was opened on the table itself, not through editClient(), and saveClient() has
    // to finish it just the same.
    d().ClientesCIDADE->setAsString(QStringLiteral("AMPARO"));
    logic.saveClient();
    EXPECT_EQ(d().CidadesCIDADE->asString(), QStringLiteral("AMPARO"));
    d().Clientes->edit();
    d().ClientesCIDADE->clear();
    logic.saveClient();
    EXPECT_EQ(storedCount("cidades"), 3);
}

// The city of a client moved out of the filtered city is the one added, not the next client's.
TEST_F(ClientesLogicTest, SaveReadsTheCityOfTheSavedClientUnderAFilter)
{
    add(d().Cidades, { { "CIDADE", QStringLiteral("ITU") } });
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"), QStringLiteral("N"), QStringLiteral("ITU"));
    addClient(QStringLiteral("000002"), QStringLiteral("BIA"), QStringLiteral("N"), QStringLiteral("ITU"));
    ClientesLogic logic(d());
    logic.filterByCity(QStringLiteral("ITU"));
    logic.editClient();
    d().ClientesCIDADE->setAsString(QStringLiteral("SALTO"));
    // Once SALTO is posted, ANA no longer passes the ITU filter and BIA can become current; a city
    // read at that point would be ITU, and SALTO would never be added.
    logic.saveClient();
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "CIDADE"), QStringLiteral("SALTO"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "PRECO"), QStringLiteral("A"));
    EXPECT_EQ(storedCount("cidades", QStringLiteral("CIDADE='SALTO'")), 1);
}

// Clients are listed by name, not by code: in CAMPINAS the first is MARIA, 000003, ahead of ZECA,
// 000001.
TEST_F(ClientesLogicTest, FilterByCityAndShowAllLeaveTheFirstClientCurrent)
{
    for (const char *city : { "CAMPINAS", "ITU" })
        add(d().Cidades, { { "CIDADE", QString::fromLatin1(city) } });
    addClient(QStringLiteral("000001"), QStringLiteral("ZECA"), QStringLiteral("N"), QStringLiteral("CAMPINAS"));
    addClient(QStringLiteral("000002"), QStringLiteral("ALICE"), QStringLiteral("N"), QStringLiteral("ITU"));
    addClient(QStringLiteral("000003"), QStringLiteral("MARIA"), QStringLiteral("N"), QStringLiteral("CAMPINAS"));
    addClient(QStringLiteral("000004"), QStringLiteral("D'AVILA"), QStringLiteral("N"),
        QStringLiteral("SANTA BARBARA D'OESTE"));
    ClientesLogic logic(d());

    // Moves the cursor off the first client, so that the call below has to bring it back rather
    // than find it there by chance.
    d().Clientes->last();
    logic.filterByCity(QStringLiteral("CAMPINAS"));
    EXPECT_EQ(d().Clientes->recordCount(), 2);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("MARIA"));

    logic.filterByCity(QStringLiteral("ITU"));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ALICE"));

    d().Clientes->last();
    logic.showAll();
    EXPECT_EQ(d().Clientes->recordCount(), 4);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ALICE"));
    d().Clientes->last();
    logic.showAll(); // already unfiltered
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ALICE"));

    // The apostrophe must not end the text inside the filter expression. This city is also missing
    // from the city list, which the filter does not need.
    logic.filterByCity(QStringLiteral("SANTA BARBARA D'OESTE"));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("D'AVILA"));
}

// An amount due today still counts as falling due. Overdue is 1000,1 + 234,4 = 1234,5; falling due
// is 50,5 + 0,1 + ten times 0,1 = 51,6; together 1286,1. The 99 of the other client must stay out
// of all three.
TEST_F(ClientesLogicTest, ReceivablesSplitOnTodayAndSumToFourDecimals)
{
    // The date is passed in, so the split does not depend on the day the test runs.
    const QDate today(2014, 3, 10);
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000002"), QStringLiteral("BIA"));
    auto receivable = [&](const char *client, const QString &due, const QString &open) {
        add(d().Financeiro, { { "CLIENTE", QString::fromLatin1(client) }, { "VENCTO", due }, { "VL_SALDO", open } });
    };
    receivable("000001", QStringLiteral("09/03/2014"), QStringLiteral("1000,1"));
    receivable("000001", QStringLiteral("10/03/2014"), QStringLiteral("50,5"));
    receivable("000001", QStringLiteral("11/04/2014"), QStringLiteral("0,1"));
    receivable("000001", QString(), QStringLiteral("234,4")); // no due date: overdue
    receivable("000001", QStringLiteral("01/01/2014"), QString()); // no open amount
    for (int i = 0; i < 10; ++i)
        receivable("000001", QStringLiteral("12/03/2014"), QStringLiteral("0,1"));
    receivable("000002", QStringLiteral("01/01/2014"), QStringLiteral("99"));

    ClientesLogic logic(d());
    // The sums are taken for the current client, so it has to be located before each call.
    d().Clientes->locate(QStringLiteral("CODIGO"), QStringLiteral("000001"));
    const ClientesLogic::Receivables sums = logic.receivables(today);
    // The panel text has two decimals, a point for thousands and two trailing spaces, which are
    // part of the comparison.
    EXPECT_EQ(ClientesLogic::panelText(sums.overdue), QStringLiteral("R$ 1.234,50  "));
    EXPECT_EQ(ClientesLogic::panelText(sums.fallingDue), QStringLiteral("R$ 51,60  "));
    EXPECT_EQ(ClientesLogic::panelText(sums.total()), QStringLiteral("R$ 1.286,10  "));
    // One unit is a ten-thousandth, so 51,60 is 516000. Comparing units shows that the repeated
    // 0,1 adds up exactly, which rounded panel text could hide.
    EXPECT_EQ(sums.fallingDue, Money::fromUnits(516000));

    d().Clientes->locate(QStringLiteral("CODIGO"), QStringLiteral("000002"));
    EXPECT_EQ(ClientesLogic::panelText(logic.receivables(today).overdue), QStringLiteral("R$ 99,00  "));

    // A client without receivables must give zeros, not an error or the sums of the client before.
    addClient(QStringLiteral("000003"), QStringLiteral("CAIO"));
    d().Clientes->locate(QStringLiteral("CODIGO"), QStringLiteral("000003"));
    const ClientesLogic::Receivables none = logic.receivables(today);
    for (Money amount : { none.overdue, none.fallingDue, none.total() })
        EXPECT_EQ(ClientesLogic::panelText(amount), QStringLiteral("R$ 0,00  "));
}

TEST_F(ClientesLogicTest, CanDeleteOnlyClientsCreatedHere)
{
    // The same object serves all markers, so canDelete() has to look at the current client on each
    // call and not remember an answer.
    ClientesLogic logic(d());
    EXPECT_FALSE(logic.canDelete()); // no client at all
    for (const char *marker : { "N", "A", "+" }) {
        SCOPED_TRACE(marker);
        d().Clientes->first();
        while (!d().Clientes->eof())
            d().Clientes->deleteRecord();
        addClient(QStringLiteral("000001"), QStringLiteral("ANA"), QString::fromLatin1(marker));
        // Wrapped in QByteArray to compare the text; == on two char pointers would compare
        // addresses.
        EXPECT_EQ(logic.canDelete(), QByteArray(marker) == "+");
    }
}

// Goes through the states the order table can be in: no order, an order already being edited, and
// an order merely being browsed.
TEST_F(ClientesLogicTest, HandOverPutsTheCurrentClientIntoTheOrderBeingEdited)
{
    ClientesLogic logic(d());
    logic.handOverToOrder(); // no client, no order: nothing to do
    addClient(QStringLiteral("000042"), QStringLiteral("LOJA DO ZE"));
    logic.handOverToOrder(); // no order
    // Handing over fills in an order that exists; it must not create one.
    EXPECT_EQ(storedCount("pedidos"), 0);

    add(d().Pedidos,
        { { "CODIGO", QStringLiteral("000001") }, { "CLIENTE", QStringLiteral("000007") },
            { "NOME_CLIENTE", QStringLiteral("OUTRO") }, { "TRANSMITIDO", QStringLiteral("N") } });
    d().Pedidos->edit();
    logic.handOverToOrder();
    EXPECT_EQ(d().PedidosCLIENTE->asString(), QStringLiteral("000042"));
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("LOJA DO ZE"));
    // The hand-over leaves the order open, so posting is up to the caller. Afterwards the order is
    // back in browse state for the next case.
    d().Pedidos->post();

    // An order not open for change is opened for it; the order screen writes it.
    addClient(QStringLiteral("000043"), QStringLiteral("MERCADO"));
    logic.handOverToOrder();
    EXPECT_TRUE(d().Pedidos->isEditing());
    EXPECT_EQ(d().PedidosCLIENTE->asString(), QStringLiteral("000043"));
    d().Pedidos->post();
    // Both conditions together show that the same order was changed, with no second one added.
    EXPECT_EQ(storedCount("pedidos", QStringLiteral("NOME_CLIENTE='MERCADO' AND CODIGO='000001'")), 1);
}

// The search stops at the first name not below the typed text: "b" has no match and lands on JOÃO,
// while "zz" lies beyond the end and stays on the last name, SOUZA.
TEST_F(ClientesLogicTest, NameSearchIgnoresTheCaseOfTheTypedText)
{
    // Read as UTF-8 because of the Ã; Latin-1 would turn its two bytes into two characters.
    for (const char *name : { "ANTONIO", "JOÃO", "SILVA", "SILVEIRA", "SOUZA" })
        add(d().Clientes, { { "NOME", QString::fromUtf8(name) } });
    const QList<QPair<QString, QString>> cases
        = { { QStringLiteral("sil"), QStringLiteral("SILVA") }, { QStringLiteral("Silve"), QStringLiteral("SILVEIRA") },
              { QStringLiteral("joão"), QStringLiteral("JOÃO") }, { QStringLiteral(""), QStringLiteral("ANTONIO") },
              { QStringLiteral("zz"), QStringLiteral("SOUZA") }, { QStringLiteral("b"), QStringLiteral("JOÃO") } };
    for (const auto &[typed, found] : cases) {
        // The cursor is not reset between cases, so each search must start afresh: the empty text
        // has to go back from JOÃO to ANTONIO.
        findNearestName(*d().Clientes, typed);
        EXPECT_EQ(d().ClientesNOME->asString(), found) << typed.toStdString();
    }
}

TEST_F(ClientesLogicTest, ChangingAnEmptyListIsRefusedInsteadOfMakingAClientWithoutCode)
{
    ClientesLogic logic(d());
    try {
        logic.editClient();
        // Reached only if editClient() returns normally; without it, a missing error would pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é possível realizar esta operação em um arquivo vazio"));
    }
    // The refusal must come before the table changes state. An edit on an empty table that turned
    // into an insert would leave a client without a code waiting to be posted.
    EXPECT_EQ(d().Clientes->state(), Table::State::Browse);
    EXPECT_TRUE(d().Clientes->isEmpty());
}
