#include "OrdersFixture.h"

#include "orders/PedidosLogic.h"
#include "transmission/VendasExport.h"

#include <QDir>
#include <QFile>

class PedidosLogicTest : public OrdersFixture
{
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        m_logic = std::make_unique<PedidosLogic>(d());
    }

    void TearDown() override
    {
        m_logic.reset();
        OrdersFixture::TearDown();
    }

    PedidosLogic &logic() { return *m_logic; }

    // A new order with the given client mark, open for change.
    QString newOrder(const QString &mark = QString())
    {
        logic().newOrder(QDate(2014, 3, 5), QTime(14, 5, 33));
        d().PedidosPRECO->setAsString(mark);
        return d().PedidosCODIGO->asString();
    }

    // Takes the product and stores the item with the given quantity, unit price and discount texts.
    void addItem(const QString &product, const QString &quantity, const QString &price, const QString &discount)
    {
        ASSERT_TRUE(logic().takeProduct(product));
        d().ItensQUANTIDADE->setAsString(quantity);
        d().ItensVL_UNITARIO->setAsString(price);
        d().ItensPER_DESC->setAsString(discount);
        ASSERT_TRUE(logic().storeItem());
    }

    // Deletes the item with `seq` of the current order.
    void deleteSeq(int seq)
    {
        ASSERT_TRUE(d().Itens->locate(QStringLiteral("SEQ"), double(seq)));
        logic().deleteItem();
    }

    // The database as a process killed at this moment (a flat battery) leaves it on disk: the file and
    // its log copied as they are, opened again as the next start opens them.
    std::unique_ptr<Database> diskAfterKill()
    {
        QDir folder(m_dir.filePath(QStringLiteral("killed")));
        folder.removeRecursively();
        folder.mkpath(QStringLiteral("."));
        const QString path = d().database().path();
        for (const QString &suffix : { QString(), QStringLiteral("-wal") }) {
            if (QFile::exists(path + suffix)) {
                EXPECT_TRUE(QFile::copy(path + suffix, folder.filePath(QStringLiteral("tarumo.db") + suffix)));
            }
        }
        return std::make_unique<Database>(folder.filePath(QStringLiteral("tarumo.db")));
    }

    // The header of the order on `disk` beside the sum and count of its items.
    static QString headerAndItems(Database &disk, const QString &order)
    {
        auto st = disk.prepare(QStringLiteral(
            "SELECT CLIENTE, NOME_CLIENTE, EMPRESA, FORMA, TOTAL, (SELECT round(sum(VL_TOTAL), 4) FROM itens WHERE "
            "PEDIDO=p.CODIGO), (SELECT count(*) FROM itens WHERE PEDIDO=p.CODIGO) FROM pedidos p WHERE CODIGO=?"));
        st->bind(1, order);
        if (!st->step())
            return QStringLiteral("<none>");
        QStringList parts;
        for (int i = 0; i < 7; ++i)
            parts << st->column(i).toString();
        return parts.join(QLatin1Char('|'));
    }

    std::unique_ptr<PedidosLogic> m_logic;
};

TEST_F(PedidosLogicTest, NextNumberFollowsTheHighestCodeWhateverTheOrdering)
{
    EXPECT_EQ(logic().nextNumber(), 1);
    addOrder(QStringLiteral("000041"), QStringLiteral("ANA"));
    addOrder(QStringLiteral("000007"), QStringLiteral("ZECA"));
    addOrder(QStringLiteral("000012"), QStringLiteral("BETO"));
    for (const QString &ordering : { QStringLiteral("NOME_CLIENTE"), QStringLiteral("DATA"), QString() }) {
        d().Pedidos->setOrder(ordering);
        EXPECT_EQ(logic().nextNumber(), 42) << ordering.toStdString();
        EXPECT_EQ(d().Pedidos->order(), QStringLiteral("CODIGO"));
    }
}

TEST_F(PedidosLogicTest, NoNumberPastSixDigits)
{
    addOrder(QStringLiteral("999998"));
    EXPECT_EQ(newOrder(), QStringLiteral("999999"));
    d().Pedidos->post();
    const QString error = errorOf([&] { newOrder(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não é possível incluir o pedido"))) << error.toStdString();
    EXPECT_EQ(storedCount("pedidos"), 2);
}

TEST_F(PedidosLogicTest, NewOrderIsStoredAtOnceAndLeftOpenForChange)
{
    EXPECT_EQ(newOrder(), QStringLiteral("000001"));
    EXPECT_EQ(d().Pedidos->state(), Table::State::Edit);
    EXPECT_EQ(storedOrder(QStringLiteral("000001"), "DATA").toString(), QStringLiteral("2014-03-05"));
    EXPECT_EQ(storedOrder(QStringLiteral("000001"), "HORA").toString(), QStringLiteral("14:05"));
    EXPECT_EQ(storedOrder(QStringLiteral("000001"), "TRANSMITIDO").toString(), QStringLiteral("N"));
    EXPECT_EQ(storedOrder(QStringLiteral("000001"), "NOTA_FISCAL").toString(), QStringLiteral("S"));
    EXPECT_TRUE(storedOrder(QStringLiteral("000001"), "CLIENTE").isNull());
    EXPECT_TRUE(storedOrder(QStringLiteral("000001"), "EMPRESA").isNull());
}

TEST_F(PedidosLogicTest, TransmittedFlagToggles)
{
    const QList<QPair<QString, QString>> cases
        = { { QStringLiteral("S"), QStringLiteral("N") }, { QStringLiteral("N"), QStringLiteral("S") },
              { QString(), QStringLiteral("S") }, { QStringLiteral("X"), QStringLiteral("S") } };
    int number = 1;
    for (const auto &[before, after] : cases) {
        const QString code = PedidosLogic::completeCode(QString::number(number++));
        addOrder(code, QString(), before);
        logic().toggleTransmitted();
        EXPECT_EQ(storedOrder(code, "TRANSMITIDO").toString(), after) << before.toStdString();
        EXPECT_EQ(d().Pedidos->state(), Table::State::Browse);
    }
}

TEST_F(PedidosLogicTest, ClientCheckCompletesCopiesAndSumsOverdueBalances)
{
    addClient(QStringLiteral("000123"), QStringLiteral("MERCADO BOM"), QStringLiteral("+"), QStringLiteral("LINS"));
    addClient(QStringLiteral("000200"), QStringLiteral("SEM ATRASO"));
    addReceivable(QStringLiteral("000123"), today().addDays(-30), QStringLiteral("100"));
    addReceivable(QStringLiteral("000123"), today().addDays(-1), QStringLiteral("50,50"));
    addReceivable(QStringLiteral("000123"), today(), QStringLiteral("70"));
    addReceivable(QStringLiteral("000123"), today().addDays(10), QStringLiteral("80"));
    addReceivable(QStringLiteral("000200"), today().addDays(-3), QStringLiteral("0"));
    addReceivable(QStringLiteral("000200"), today(), QStringLiteral("90"));
    newOrder();
    d().Clientes->setFilter(QStringLiteral("CIDADE='OUTRA'"));
    d().Clientes->setFiltered(true);

    const PedidosLogic::ClientCheck check = logic().checkClient(QStringLiteral("123"), today());
    EXPECT_EQ(check.result, PedidosLogic::ClientResult::Found);
    EXPECT_EQ(check.code, QStringLiteral("000123"));
    EXPECT_EQ(check.overdue, Money::fromDouble(150.5));
    EXPECT_EQ(PedidosLogic::overdueMessage(check.overdue),
        QStringLiteral("ATENÇÃO: Cliente com Títulos Vencidos!\rR$ 150,50"));
    EXPECT_FALSE(d().Clientes->filtered());
    EXPECT_EQ(d().PedidosCLIENTE->asString(), QStringLiteral("000123"));
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("MERCADO BOM"));
    EXPECT_EQ(d().PedidosPRECO->asString(), QStringLiteral("+"));
    EXPECT_TRUE(d().HistoricoCli->filtered());
    EXPECT_EQ(d().HistoricoCli->filter(), QStringLiteral("CLIENTE='000123'"));

    EXPECT_EQ(logic().checkClient(QStringLiteral("000200"), today()).overdue, Money());
    EXPECT_EQ(PedidosLogic::overdueMessage(Money::fromDouble(1234.5)),
        QStringLiteral("ATENÇÃO: Cliente com Títulos Vencidos!\rR$ 1.234,50"));
}

// The order's code, name and mark always name the same client: an unknown code is not kept, an
// emptied code empties name and mark.
TEST_F(PedidosLogicTest, UnknownOrEmptyClientCodes)
{
    addClient(QStringLiteral("000123"), QStringLiteral("MERCADO BOM"), QStringLiteral("A"));
    newOrder();
    logic().checkClient(QStringLiteral("123"), today());

    const PedidosLogic::ClientCheck unknown = logic().checkClient(QStringLiteral("9"), today());
    EXPECT_EQ(unknown.result, PedidosLogic::ClientResult::NotFound);
    EXPECT_EQ(unknown.code, QStringLiteral("000009"));
    EXPECT_EQ(d().PedidosCLIENTE->asString(), QStringLiteral("000123"));
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("MERCADO BOM"));
    EXPECT_EQ(d().PedidosPRECO->asString(), QStringLiteral("A"));
    EXPECT_EQ(d().HistoricoCli->filter(), QStringLiteral("CLIENTE='000123'"));

    EXPECT_EQ(logic().checkClient(QString(), today()).result, PedidosLogic::ClientResult::Empty);
    for (Field *field : { d().PedidosCLIENTE, d().PedidosNOME_CLIENTE, d().PedidosPRECO })
        EXPECT_TRUE(field->isNull()) << field->name().toStdString();
    EXPECT_EQ(d().HistoricoCli->filter(), QStringLiteral("CLIENTE='000123'"));
    logic().postOrder();
    EXPECT_TRUE(storedOrder(d().PedidosCODIGO->asString(), "NOME_CLIENTE").isNull());

    // A code with an apostrophe is a quoted literal of the filter, not part of its syntax.
    ASSERT_TRUE(logic().openForChange());
    logic().checkClient(QStringLiteral("A'B"), today());
    EXPECT_TRUE(d().PedidosCLIENTE->isNull());
    EXPECT_EQ(d().HistoricoCli->filter(), QStringLiteral("CLIENTE='000123'"));
    addClient(QStringLiteral("000A'B"), QStringLiteral("APOSTROFO"));
    logic().checkClient(QStringLiteral("A'B"), today());
    EXPECT_EQ(d().HistoricoCli->filter(), QStringLiteral("CLIENTE='000A''B'"));
}

TEST_F(PedidosLogicTest, NewItemTakesTheProductAndTheOrdersMark)
{
    addProduct(QStringLiteral("000042"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    addProduct(QStringLiteral("1234567"), QStringLiteral("SEM PRECO"), QString());
    const QString order = newOrder();
    EXPECT_FALSE(logic().takeProduct(QStringLiteral("43")));
    EXPECT_FALSE(logic().hasPendingItem());

    ASSERT_TRUE(logic().takeProduct(QStringLiteral("42")));
    EXPECT_EQ(d().Itens->state(), Table::State::Insert);
    EXPECT_EQ(d().ItensPEDIDO->asString(), order);
    EXPECT_EQ(d().ItensSEQ->asFloat(), 1);
    EXPECT_EQ(d().ItensCOD_PRODUTO->asString(), QStringLiteral("000042"));
    EXPECT_EQ(d().ItensDESCRICAO->asString(), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(d().ItensQUANTIDADE->asFloat(), 1);
    EXPECT_EQ(d().ItensVL_UNITARIO->asFloat(), 10);
    EXPECT_EQ(d().ItensESTOQUE->asString(), QStringLiteral("Loja"));
    EXPECT_EQ(d().ItensPRECO->asString(), QStringLiteral("1"));
    d().Itens->cancel();

    d().PedidosPRECO->setAsString(QStringLiteral("+"));
    ASSERT_TRUE(logic().takeProduct(QStringLiteral("1234567")));
    EXPECT_EQ(d().ItensPRECO->asString(), QStringLiteral("+"));
    EXPECT_TRUE(d().ItensVL_UNITARIO->isNull());
    // Leaving the discount without a price: the total is not valid and the item stays pending.
    EXPECT_FALSE(logic().storeItem());
    EXPECT_TRUE(logic().hasPendingItem());
    EXPECT_TRUE(storedItems(order).isEmpty());
}

TEST_F(PedidosLogicTest, PricingOfTheWorkedExampleAndItsRepetition)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    const QString order = newOrder();
    addItem(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("10"));
    EXPECT_EQ(storedItems(order), QStringList { QStringLiteral("1 000001 2 9 2 18") });
    EXPECT_EQ(d().PedidosTOTAL->asFloat(), 18);

    // Reopened, the item shows the price before its discount; left unchanged, it stays as stored.
    ASSERT_TRUE(logic().reopenItem());
    EXPECT_EQ(d().ItensVL_UNITARIO->asFloat(), 10);
    EXPECT_EQ(logic().checkItem().status, PedidosLogic::ItemStatus::Unchanged);
    ASSERT_TRUE(logic().storeItem());
    EXPECT_FALSE(logic().hasPendingItem());
    EXPECT_EQ(storedItems(order), QStringList { QStringLiteral("1 000001 2 9 2 18") });
    EXPECT_EQ(d().PedidosTOTAL->asFloat(), 18);

    // A changed quantity is priced from the price before the discount.
    ASSERT_TRUE(logic().reopenItem());
    d().ItensQUANTIDADE->setAsString(QStringLiteral("3"));
    ASSERT_TRUE(logic().storeItem());
    EXPECT_EQ(storedItems(order), QStringList { QStringLiteral("1 000001 3 9 3 27") });
    EXPECT_EQ(d().PedidosTOTAL->asFloat(), 27);

    // A price with four decimals comes back whole from its net price.
    addItem(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3,3333"), QStringLiteral("10"));
    ASSERT_TRUE(logic().reopenItem());
    EXPECT_EQ(d().ItensVL_UNITARIO->asFloat(), 3.3333);
    d().ItensPER_DESC->setAsString(QStringLiteral("0"));
    ASSERT_TRUE(logic().storeItem());
    EXPECT_EQ(storedItems(order).last(), QStringLiteral("2 000001 3 3.3333 0 9.9999"));
}

TEST_F(PedidosLogicTest, InvalidTotalsKeepTheItemPending)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    struct Case {
        const char *quantity, *price, *discount;
        bool valid;
    };
    const Case cases[] = {
        { "0", "10", "", false },
        { "", "10", "", false },
        { "2", "0", "", false },
        { "-2", "10", "", false },
        { "2", "-10", "", false },
        { "-2", "-10", "", false },
        { "2", "10", "99,99", true },
        { "2", "10", "100", false },
        { "2", "10", "150", false },
        { "2", "10", "-10", true },
    };
    newOrder();
    for (const Case &c : cases) {
        ASSERT_TRUE(logic().takeProduct(QStringLiteral("1")));
        d().ItensQUANTIDADE->setAsString(QString::fromLatin1(c.quantity));
        d().ItensVL_UNITARIO->setAsString(QString::fromLatin1(c.price));
        d().ItensPER_DESC->setAsString(QString::fromLatin1(c.discount));
        EXPECT_EQ(logic().storeItem(), c.valid) << c.quantity << " x " << c.price << " - " << c.discount << "%";
        EXPECT_EQ(logic().hasPendingItem(), !c.valid);
        if (logic().hasPendingItem()) {
            // Nothing was written: the price typed is still the price before the discount.
            EXPECT_EQ(d().ItensVL_UNITARIO->asFloat(), QString::fromLatin1(c.price).toDouble());
            logic().dropPendingItem();
        }
    }
    // 2 x 0,001, and the negative discount raised the price: 2 x 11.
    EXPECT_DOUBLE_EQ(d().PedidosTOTAL->asFloat(), 0.002 + 22);
}

TEST_F(PedidosLogicTest, CorrectingAfterAnInvalidTotalDiscountsOnce)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    const QString order = newOrder();
    ASSERT_TRUE(logic().takeProduct(QStringLiteral("1")));
    d().ItensQUANTIDADE->setAsString(QStringLiteral("0"));
    d().ItensPER_DESC->setAsString(QStringLiteral("10"));
    EXPECT_FALSE(logic().storeItem());
    EXPECT_EQ(d().ItensVL_UNITARIO->asFloat(), 10);
    d().ItensQUANTIDADE->setAsString(QStringLiteral("1"));
    EXPECT_TRUE(logic().storeItem());
    EXPECT_EQ(storedItems(order), QStringList { QStringLiteral("1 000001 1 9 1 9") });
    EXPECT_EQ(d().PedidosTOTAL->asFloat(), 9);
}

TEST_F(PedidosLogicTest, SeqFollowsTheLastRemainingItem)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    const QString order = newOrder();
    for (int i = 0; i < 3; ++i)
        addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"), QString());
    deleteSeq(2);
    addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"), QString());
    deleteSeq(4);
    deleteSeq(3);
    addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"), QString());
    QStringList seqs;
    for (const QString &line : storedItems(order))
        seqs << line.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(seqs, (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
}

TEST_F(PedidosLogicTest, TotalIsSummedToFourDecimalsAndFollowsDeletions)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    const QString order = newOrder();
    for (const char *price : { "0,1", "0,2", "0,00004" })
        addItem(QStringLiteral("1"), QStringLiteral("1"), QString::fromLatin1(price), QString());
    // Summed as doubles, 0.1 + 0.2 is 0.30000000000000004; the last total rounds to nothing.
    EXPECT_EQ(d().PedidosTOTAL->asFloat(), 0.3);
    deleteSeq(2);
    EXPECT_EQ(d().PedidosTOTAL->asFloat(), 0.1);
    d().Pedidos->post();
    EXPECT_EQ(storedOrder(order, "TOTAL").toDouble(), 0.1);
}

TEST_F(PedidosLogicTest, DeletingAnOrderTakesOnlyItsItems)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    const QString kept = newOrder();
    addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"), QString());
    logic().postOrder();
    const QString deleted = newOrder();
    for (int i = 0; i < 3; ++i)
        addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"), QString());
    ASSERT_TRUE(logic().takeProduct(QStringLiteral("1"))); // pending, never stored
    logic().deleteOrder();
    EXPECT_EQ(storedOrder(deleted, "CODIGO").toString(), QStringLiteral("<none>"));
    EXPECT_EQ(storedCount("itens", QStringLiteral("PEDIDO='%1'").arg(deleted)), 0);
    EXPECT_EQ(storedItems(kept).size(), 1);
    EXPECT_EQ(storedCount("pedidos"), 1);
}

// The order is never stored with an item half computed: the pending item is stored through its
// computation or dropped first (the screen asks which).
TEST_F(PedidosLogicTest, PendingItemIsStoredOrDroppedBeforeTheOrder)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    const QString order = newOrder();
    ASSERT_TRUE(logic().takeProduct(QStringLiteral("1")));
    EXPECT_TRUE(logic().pendingItemChanged());
    d().ItensQUANTIDADE->setAsString(QStringLiteral("3"));
    d().ItensPER_DESC->setAsString(QStringLiteral("10"));
    EXPECT_FALSE(errorOf([&] { logic().postOrder(); }).isEmpty());
    EXPECT_TRUE(storedItems(order).isEmpty());
    ASSERT_TRUE(logic().storeItem());
    logic().postOrder();
    EXPECT_EQ(storedItems(order), QStringList { QStringLiteral("1 000001 3 9 3 27") });
    EXPECT_EQ(storedOrder(order, "TOTAL").toDouble(), 27);

    // A dropped new item is not stored.
    ASSERT_TRUE(logic().openForChange());
    ASSERT_TRUE(logic().takeProduct(QStringLiteral("1")));
    logic().dropPendingItem();
    logic().postOrder();
    EXPECT_EQ(storedItems(order).size(), 1);

    // A reopened item counts as changed only when a value was changed; dropped, it keeps its values.
    ASSERT_TRUE(logic().openForChange());
    ASSERT_TRUE(logic().reopenItem());
    EXPECT_FALSE(logic().pendingItemChanged());
    d().ItensQUANTIDADE->setAsString(QStringLiteral("5"));
    EXPECT_TRUE(logic().pendingItemChanged());
    logic().dropPendingItem();
    logic().postOrder();
    EXPECT_EQ(storedItems(order), QStringList { QStringLiteral("1 000001 3 9 3 27") });
    EXPECT_EQ(storedOrder(order, "TOTAL").toDouble(), 27);
}

// "&Novo" then leaving: an order with neither client nor items is not kept, and its number is free.
TEST_F(PedidosLogicTest, EmptyNewOrderIsNotKept)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
    addClient(QStringLiteral("000123"), QStringLiteral("MERCADO BOM"));
    using Left = PedidosLogic::LeftOrder;
    EXPECT_EQ(newOrder(), QStringLiteral("000001"));
    EXPECT_EQ(logic().leaveOrder(), Left::Discarded);
    EXPECT_EQ(storedCount("pedidos"), 0);
    EXPECT_EQ(newOrder(), QStringLiteral("000001"));
    d().PedidosOBS1->setAsString(QStringLiteral("NADA"));
    EXPECT_EQ(logic().leaveOrder(), Left::DiscardedWithText);
    EXPECT_EQ(storedCount("pedidos"), 0);

    EXPECT_EQ(newOrder(), QStringLiteral("000001"));
    logic().checkClient(QStringLiteral("123"), today());
    EXPECT_EQ(logic().leaveOrder(), Left::Stored);
    EXPECT_EQ(newOrder(), QStringLiteral("000002"));
    addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"), QString());
    EXPECT_EQ(logic().leaveOrder(), Left::Stored);
    EXPECT_EQ(storedCount("pedidos"), 2);

    // Only the order just created is taken back; an empty order of an earlier session is kept.
    addOrder(QStringLiteral("000003"));
    ASSERT_TRUE(d().Pedidos->locate(QStringLiteral("CODIGO"), QStringLiteral("000003")));
    ASSERT_TRUE(logic().openForChange());
    EXPECT_EQ(logic().leaveOrder(), Left::Stored);
    EXPECT_EQ(storedCount("pedidos"), 3);
}

// A value the money type cannot hold is refused before anything is stored, and the order total
// keeps counting every item stored later.
TEST_F(PedidosLogicTest, ValuesTheMoneyTypeCannotHoldAreRefused)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("7,78"));
    const QString order = newOrder();
    for (const char *quantity : { "1000000000000000", "1e300" }) {
        ASSERT_TRUE(logic().takeProduct(QStringLiteral("1")));
        d().ItensQUANTIDADE->setAsFloat(QString::fromLatin1(quantity).toDouble());
        EXPECT_EQ(logic().checkItem().status, PedidosLogic::ItemStatus::OutOfRange) << quantity;
        EXPECT_FALSE(logic().storeItem());
        EXPECT_TRUE(logic().hasPendingItem());
        EXPECT_TRUE(storedItems(order).isEmpty());
        logic().dropPendingItem();
    }
    addItem(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("7,78"), QString());
    addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("7,78"), QString());
    EXPECT_EQ(storedItems(order).size(), 2);
    EXPECT_EQ(d().PedidosTOTAL->asFloat(), 23.34);
}

// The head office reads each value of an "ITE" line, and the order total of the "PED" line, in a
// field of ten characters; a wider value would move the rest of the line. Just inside a field the
// item is stored; just outside it the item is refused, naming the value and its limit, and nothing
// reaches the file.
TEST_F(PedidosLogicTest, EntryLimitsFollowTheWidthsOfTheExportFile)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("1"));
    struct Case {
        const char *quantity, *price, *discount;
        QStringList wide; // the captions of the values refused
    };
    const QString quantity = QStringLiteral("Quantidade"), price = QStringLiteral("Valor Unit."),
                  total = QStringLiteral("Total do item"), order = QStringLiteral("Total do pedido"),
                  discount = QStringLiteral("Desconto R$"), percent = QStringLiteral("% Desc.");
    const Case cases[] = {
        { "999999,999", "1", "", {} },
        { "1000000", "1", "", { quantity } },
        { "99999999", "1,04", "", { quantity, total, order } },
        { "1", "9999999,99", "", {} },
        { "1", "10000000", "", { price, total, order } },
        { "2", "4999999,99", "", {} },
        { "2", "5000000", "", { total, order } },
        { "1", "9999999,99", "-0,01", { price, total, order } },
        { "99999", "9999", "99", { discount } },
        { "1", "1", "-999999,99", {} },
        { "1", "1", "-1000000", { percent } },
    };
    const QString code = newOrder();
    for (const Case &c : cases) {
        const std::string what = std::string(c.quantity) + " x " + c.price + " - " + c.discount + "%";
        ASSERT_TRUE(logic().takeProduct(QStringLiteral("1")));
        d().ItensQUANTIDADE->setAsString(QString::fromLatin1(c.quantity));
        d().ItensVL_UNITARIO->setAsString(QString::fromLatin1(c.price));
        d().ItensPER_DESC->setAsString(QString::fromLatin1(c.discount));
        const PedidosLogic::ItemCheck check = logic().checkItem();
        QStringList captions;
        for (const QString &line : check.wide)
            captions << line.section(QLatin1Char(':'), 0, 0);
        EXPECT_EQ(captions, c.wide) << what;
        EXPECT_EQ(check.status, c.wide.isEmpty() ? PedidosLogic::ItemStatus::Valid : PedidosLogic::ItemStatus::Wide)
            << what;
        EXPECT_EQ(logic().storeItem(), c.wide.isEmpty()) << what;
        if (!c.wide.isEmpty()) {
            EXPECT_TRUE(logic().hasPendingItem()) << what;
            EXPECT_TRUE(storedItems(code).isEmpty()) << what;
            logic().dropPendingItem();
            continue;
        }
        d().Pedidos->post();
        const QStringList lines = VendasExport(d()).lines();
        ASSERT_EQ(lines.size(), 2) << what;
        // Without a price table the "ITE" line ends at 166; the "PED" line keeps its length.
        EXPECT_EQ(lines[1].size(), 166) << what;
        EXPECT_EQ(lines[0].size(), 137 + 120 + 1 + 5) << what;
        d().Pedidos->edit();
        logic().deleteItem();
    }
    EXPECT_EQ(PedidosLogic::wideMessage({ PedidosLogic::ItemStatus::Wide, 0, 0, 0, {},
                  { QStringLiteral("Quantidade: 1.000.000,000 (até 999.999,999)") } }),
        QStringLiteral("ATENÇÃO: Valor maior do que o arquivo da matriz comporta!\rQuantidade: 1.000.000,000 (até "
                       "999.999,999)"));
}

// Codes come from the update's fixed-width fields; a stored code must match the typed one exactly.
TEST_F(PedidosLogicTest, CodesFromFixedWidthFieldsAreFound)
{
    addProduct(QStringLiteral("000042              "), QStringLiteral("PARAFUSO  "), QStringLiteral("10"));
    addClient(QStringLiteral("000123"), QStringLiteral("MERCADO BOM                    "));
    newOrder();
    EXPECT_EQ(logic().checkClient(QStringLiteral("123"), today()).result, PedidosLogic::ClientResult::Found);
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("MERCADO BOM"));
    ASSERT_TRUE(logic().takeProduct(QStringLiteral("42")));
    EXPECT_EQ(d().ItensDESCRICAO->asString(), QStringLiteral("PARAFUSO"));
}

// An item never reaches the disk without its order: killed after any stored item or deleted one,
// the order on disk holds the client, terms and company typed so far and totals its items.
TEST_F(PedidosLogicTest, AnOrderOnDiskAlwaysTotalsItsItems)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("2,08"));
    addClient(QStringLiteral("000123"), QStringLiteral("MERCADO BOM"));
    const QString order = newOrder();
    logic().checkClient(QStringLiteral("123"), today());
    d().PedidosFORMA->setAsString(QStringLiteral("000030"));
    d().PedidosEMPRESA->setAsString(QStringLiteral("1 IRMÃOS ZORVEN"));
    addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2,08"), QString());
    EXPECT_EQ(headerAndItems(*diskAfterKill(), order),
        QStringLiteral("000123|MERCADO BOM|1 IRMÃOS ZORVEN|000030|2.08|2.08|1"));
    EXPECT_EQ(d().Pedidos->state(), Table::State::Edit);

    addItem(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2,08"), QStringLiteral("10"));
    EXPECT_EQ(headerAndItems(*diskAfterKill(), order),
        QStringLiteral("000123|MERCADO BOM|1 IRMÃOS ZORVEN|000030|7.696|7.696|2"));

    // A reopened item changed, then one deleted.
    ASSERT_TRUE(d().Itens->locate(QStringLiteral("SEQ"), 1.0));
    ASSERT_TRUE(logic().reopenItem());
    d().ItensQUANTIDADE->setAsString(QStringLiteral("2"));
    ASSERT_TRUE(logic().storeItem());
    EXPECT_EQ(headerAndItems(*diskAfterKill(), order),
        QStringLiteral("000123|MERCADO BOM|1 IRMÃOS ZORVEN|000030|9.776|9.776|2"));
    deleteSeq(2);
    EXPECT_EQ(headerAndItems(*diskAfterKill(), order),
        QStringLiteral("000123|MERCADO BOM|1 IRMÃOS ZORVEN|000030|4.16|4.16|1"));
    EXPECT_EQ(d().Pedidos->state(), Table::State::Edit);

    // A pending item is not on disk, and neither is the total it would give.
    ASSERT_TRUE(logic().takeProduct(QStringLiteral("1")));
    d().ItensQUANTIDADE->setAsString(QStringLiteral("7"));
    EXPECT_EQ(headerAndItems(*diskAfterKill(), order),
        QStringLiteral("000123|MERCADO BOM|1 IRMÃOS ZORVEN|000030|4.16|4.16|1"));
}

// Any SQLite tool may write the database: a new order is numbered from what is stored at that
// moment, codes that are not numbers are passed over, and the database itself refuses a second
// order with a number in use, whoever writes it.
TEST_F(PedidosLogicTest, NumbersComeFromWhatIsStoredWhoeverWroteIt)
{
    addOrder(QStringLiteral("000003"));
    d().Pedidos->last();
    Database other(d().database().path());
    other.exec(QStringLiteral("INSERT INTO pedidos (CODIGO, NOME_CLIENTE, TRANSMITIDO) VALUES "
                              "('000501', 'OUTRA FERRAMENTA', 'N'), ('P-0042', 'SEM NUMERO', 'N'), ('', '', 'N')"));
    EXPECT_EQ(newOrder(), QStringLiteral("000502"));
    logic().postOrder();
    EXPECT_TRUE(d().Pedidos->locate(QStringLiteral("CODIGO"), QStringLiteral("000501")));
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("OUTRA FERRAMENTA"));

    const QString refused = QStringLiteral("Já existe um pedido com este número.");
    EXPECT_EQ(errorOf([&] { other.exec(QStringLiteral("INSERT INTO pedidos (CODIGO) VALUES ('000502')")); }), refused);
    EXPECT_EQ(errorOf([&] { other.exec(QStringLiteral("UPDATE pedidos SET CODIGO='000003' WHERE CODIGO='000501'")); }),
        refused);
    EXPECT_EQ(errorOf([&] {
        d().Pedidos->append();
        d().PedidosCODIGO->setAsString(QStringLiteral("000501"));
        d().Pedidos->post();
    }),
        refused);
    d().Pedidos->cancel();
    EXPECT_EQ(storedCount("pedidos", QStringLiteral("CODIGO IN ('000501', '000502', '000003')")), 3);
    // Changing anything else of an order is not a second number.
    other.exec(QStringLiteral("UPDATE pedidos SET TRANSMITIDO='S' WHERE CODIGO='000501'"));
}

// However an order becomes current, the client table stands on its client and the purchase history
// shows that client's purchases; the overdue warning still comes once.
TEST_F(PedidosLogicTest, ClientRecordAndHistoryFollowTheCurrentOrder)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000055"), QStringLiteral("BETO"));
    addReceivable(QStringLiteral("000001"), today().addDays(-3), QStringLiteral("10"));
    const QString first = newOrder();
    EXPECT_EQ(logic().checkClient(QStringLiteral("1"), today()).overdue, Money::fromDouble(10));
    logic().leaveOrder();
    newOrder();
    logic().checkClient(QStringLiteral("55"), today());
    logic().leaveOrder();
    EXPECT_EQ(d().HistoricoCli->filter(), QStringLiteral("CLIENTE='000055'"));

    d().Clientes->setFilter(QStringLiteral("CIDADE='OUTRA'"));
    d().Clientes->setFiltered(true);
    ASSERT_TRUE(d().Pedidos->locate(QStringLiteral("CODIGO"), first));
    ASSERT_TRUE(logic().openForChange());
    EXPECT_EQ(d().HistoricoCli->filter(), QStringLiteral("CLIENTE='000001'"));
    EXPECT_TRUE(d().HistoricoCli->filtered());
    EXPECT_FALSE(d().Clientes->filtered());
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000001"));

    // The client box left unchanged after the history moved elsewhere (a picker, another screen).
    d().HistoricoCli->setFilter(QStringLiteral("CLIENTE='000055'"));
    d().Clientes->locate(QStringLiteral("CODIGO"), QStringLiteral("000055"));
    EXPECT_EQ(logic().checkClient(QStringLiteral("000001"), today()).result, PedidosLogic::ClientResult::Unchanged);
    EXPECT_EQ(d().HistoricoCli->filter(), QStringLiteral("CLIENTE='000001'"));
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000001"));
}

// Reopened, an item shows the price it was typed with, not one rounded from its net price: changing
// its quantity then keeps the net price exact.
TEST_F(PedidosLogicTest, ReopenedItemKeepsTheExactPriceBeforeItsDiscount)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("1"));
    const QString order = newOrder();
    addItem(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2,46912"), QStringLiteral("10"));
    ASSERT_TRUE(logic().reopenItem());
    EXPECT_EQ(d().ItensVL_UNITARIO->asFloat(), 2.46912);
    d().ItensQUANTIDADE->setAsString(QStringLiteral("2"));
    ASSERT_TRUE(logic().storeItem());
    ASSERT_EQ(storedItems(order).size(), 1);
    EXPECT_DOUBLE_EQ(storedItems(order).first().section(QLatin1Char(' '), 3, 3).toDouble(), 2.222208);
    EXPECT_DOUBLE_EQ(d().PedidosTOTAL->asFloat(), 4.4444);
}
