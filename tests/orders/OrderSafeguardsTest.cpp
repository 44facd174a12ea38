#include "OrdersFixture.h"

#include "orders/PedidosLogic.h"

using namespace Qt::StringLiterals;

// What the order logic never lets happen to an order, whatever the screen in front of it does.
class OrderSafeguardsTest : public OrdersFixture
{
protected:
    void SetUp() override
    {
        OrdersFixture::SetUp();
        addProduct(u"000001"_s, u"TRATOR"_s, u"6000000"_s);
        m_logic = std::make_unique<PedidosLogic>(d());
        m_logic->newOrder(QDate(2014, 3, 5), QTime(14, 5));
        m_order = d().PedidosCODIGO->asString();
    }

    void TearDown() override
    {
        m_logic.reset();
        OrdersFixture::TearDown();
    }

    PedidosLogic &logic() { return *m_logic; }

    // Types an item of product 000001 with the quantity and price given; it stays pending.
    void typeItem(const QString &quantity, const QString &price)
    {
        ASSERT_TRUE(logic().takeProduct(u"1"_s));
        d().ItensQUANTIDADE->setAsString(quantity);
        d().ItensVL_UNITARIO->setAsString(price);
    }

    std::unique_ptr<PedidosLogic> m_logic;
    QString m_order; // the order "&Novo" created
};

// An order is deleted with its items or not at all: when its own row cannot go (a refusing trigger
// stands for a disk failing at that moment), its items stay with it instead of leaving an empty
// order behind for the head office.
TEST_F(OrderSafeguardsTest, AnOrderIsDeletedWithItsItemsOrNotAtAll)
{
    for (int i = 0; i < 2; ++i) {
        typeItem(u"1"_s, u"10"_s);
        ASSERT_TRUE(logic().storeItem());
    }
    logic().postOrder();
    d().database().exec(u"CREATE TRIGGER recusa BEFORE DELETE ON pedidos BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"_s);

    EXPECT_NE(errorOf([&] { logic().deleteOrder(); }), u"<no error>"_s);

    EXPECT_EQ(storedOrder(m_order, "CODIGO").toString(), m_order);
    EXPECT_EQ(storedItems(m_order).size(), 2);
}

// The order total has its own field of ten characters in the head office's file: two items that each
// fit can make a total that does not. The second is not stored (without a confirmation) and the
// order keeps the total of the first.
TEST_F(OrderSafeguardsTest, AnItemThatMakesTheOrderTotalTooWideIsNotStored)
{
    typeItem(u"1"_s, u"6000000"_s);
    ASSERT_TRUE(logic().storeItem());
    typeItem(u"1"_s, u"6000000"_s);

    bool stored = false;
    errorOf([&] { stored = logic().storeItem(); });

    EXPECT_FALSE(stored);
    logic().dropPendingItem();
    EXPECT_EQ(d().PedidosTOTAL->asFloat(), 6000000);
    logic().postOrder();
    EXPECT_EQ(storedItems(m_order).size(), 1);
    EXPECT_EQ(storedOrder(m_order, "TOTAL").toDouble(), 6000000);
}

// The value that does not fit is named as the screen shows it, beside the most its field takes.
TEST_F(OrderSafeguardsTest, ATooWideQuantityIsNamedWithItsLimit)
{
    typeItem(u"1000000"_s, u"1"_s);
    EXPECT_EQ(logic().checkItem().wide, QStringList { u"Quantidade: 1.000.000,000 (até 999.999,999)"_s });
}

// A new order whose only content is an item being typed is not the empty order "&Novo" leaves
// behind: leaving it never deletes it, nor what was typed.
TEST_F(OrderSafeguardsTest, ANewOrderHoldingOnlyATypedItemIsKept)
{
    typeItem(u"3"_s, u"10"_s);

    errorOf([&] { logic().leaveOrder(); });

    EXPECT_EQ(storedOrder(m_order, "CODIGO").toString(), m_order);
    EXPECT_TRUE(logic().hasPendingItem() || storedItems(m_order).size() == 1);
}
