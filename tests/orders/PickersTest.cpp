/*
 * Drives the three search windows that F1 opens from the client, terms and product boxes of the
 * order screen, and checks what each one hands back to the order. SetUp fills the tables and
 * leaves a new order open, so a test can go straight to a box. The helper pick runs a script of
 * keys and clicks inside the modal picker, then reactivates the order screen, where the test goes
 * on with the order's fields, the focus and the recorded dialogs. Pickers and order screen share
 * the data module behind d(), so a row or filter changed in a picker can outlive it.
 */
#include "OrdersScreenFixture.h"

#include "app/ModalDriver.h"
#include "consultation/TelaClientes.h"
#include "gui/DBEdit.h"
#include "gui/DBGrid.h"
#include "gui/DBLookupComboBox.h"
#include "orders/TelaConsultaClientes.h"
#include "orders/TelaConsultaFormas.h"
#include "orders/TelaConsultaProdutos.h"
#include "orders/TelaPedidos.h"

#include <QPushButton>

class PickersTest : public OrdersScreenFixture
{
protected:
    void SetUp() override
    {
        OrdersScreenFixture::SetUp();
        // Neither the codes nor the names are in order here, so a test that finds CASA VERDE first
        // shows that the list is sorted by name.
        addClient(QStringLiteral("000003"), QStringLiteral("CASA VERDE"), QStringLiteral("N"), QStringLiteral("LINS"));
        addClient(
            QStringLiteral("000001"), QStringLiteral("MERCADO BOM"), QStringLiteral("A"), QStringLiteral("BAURU"));
        addClient(
            QStringLiteral("000002"), QStringLiteral("MERCEARIA ZE"), QStringLiteral("N"), QStringLiteral("LINS"));
        // Due yesterday, so 000002 is the one client that raises the overdue warning.
        addReceivable(QStringLiteral("000002"), today().addDays(-1), QStringLiteral("10"));
        add(d().Cidades, { { "CIDADE", QStringLiteral("BAURU") } });
        add(d().Cidades, { { "CIDADE", QStringLiteral("LINS") } });
        add(d().Formas, { { "CODIGO", QStringLiteral("000060") }, { "DESCRICAO", QStringLiteral("60 DIAS") } });
        // Added after 60 DIAS on purpose of order: the terms picker must still open on 30 DIAS.
        add(d().Formas, { { "CODIGO", QStringLiteral("000030") }, { "DESCRICAO", QStringLiteral("30 DIAS") } });
        addProduct(QStringLiteral("000010"), QStringLiteral("BROCA"), QStringLiteral("5"));
        addProduct(QStringLiteral("000011"), QStringLiteral("ALICATE"), QStringLiteral("7"));
        addProduct(QStringLiteral("000012"), QStringLiteral("SERROTE"), QStringLiteral("9"));
        // One purchase by 000001 and two by 000002, all of product 000010: the row count in the
        // product picker tells whose history is shown.
        for (const char *client : { "000001", "000002", "000002" })
            add(d().HistoricoCli,
                { { "PRODUTO", QStringLiteral("000010") }, { "CLIENTE", QString::fromLatin1(client) },
                    { "QUANTIDADE", QStringLiteral("1") } });
        m_screen = std::make_unique<TFPedidos>(nullptr);
        showActive(*m_screen);
        click(m_screen->B1);
    }

    void TearDown() override
    {
        // The screen has to go before the base fixture is torn down; left to the destructor, it
        // would still exist while TearDown runs.
        m_screen.reset();
        OrdersScreenFixture::TearDown();
    }

    TFPedidos &s() { return *m_screen; }

    // Presses F1 in `box`; `action` runs on the picker once it is up.
    template <class Picker> void pick(QWidget *box, std::function<void(Picker &)> action)
    {
        box->setFocus();
        // Armed before the key press because the picker is modal: keyClick does not return until
        // the picker closes, so the action has to run from inside that call.
        auto driver = whenModal<Picker>([action](Picker &picker) {
            QApplication::setActiveWindow(&picker);
            action(picker);
        });
        QTest::keyClick(box, Qt::Key_F1);
        EXPECT_FALSE(driver->isActive());
        // The picker was made the active window above; without handing activation back, the focus
        // checks that follow a pick would not see the order screen's boxes.
        showActive(s());
    }

    std::unique_ptr<TFPedidos> m_screen;
};

TEST_F(PickersTest, ClientPickerSearchesByNameAndEnterChooses)
{
    pick<TFConsClientes>(s().Cliente, [this](TFConsClientes &picker) {
        EXPECT_EQ(focused(), picker.Consulta);
        EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("CASA VERDE"));
        // "merc" matches two names and lands on the first, MERCADO BOM; Down then steps to
        // MERCEARIA ZE, so Enter must return the highlighted row, not the first match.
        keys(picker.Consulta, QStringLiteral("merc"));
        EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("MERCADO BOM"));
        QTest::keyClick(picker.Consulta, Qt::Key_Down);
        EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("MERCEARIA ZE"));
        QTest::keyClick(picker.Consulta, Qt::Key_Return);
    });
    EXPECT_EQ(d().PedidosCLIENTE->asString(), QStringLiteral("000002"));
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("MERCEARIA ZE"));
    EXPECT_EQ(d().PedidosPRECO->asString(), QStringLiteral("N"));
    EXPECT_EQ(focused(), s().Cliente);
    EXPECT_EQ(s().Cliente->selectedText(), QStringLiteral("000002"));
    // Choosing 000002 gives no warning although it has an overdue title; the warning comes when
    // Enter leaves the box.
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // Leaving the box checks the picked client again.
    QTest::keyClick(s().Cliente, Qt::Key_Return);
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("ATENÇÃO: Cliente com Títulos Vencidos!\rR$ 10,00") });
}

TEST_F(PickersTest, CancelLeavesTheOrderUntouched)
{
    pick<TFConsClientes>(s().Cliente, [](TFConsClientes &picker) {
        // Moves the current client before cancelling, so the null checks below prove that the
        // order does not follow the highlighted row.
        QTest::keyClick(picker.Consulta, Qt::Key_Down);
        click(picker.BitBtn2);
    });
    pick<TFConsFormas>(s().Forma, [](TFConsFormas &picker) { click(picker.BitBtn2); });
    EXPECT_TRUE(d().PedidosCLIENTE->isNull());
    EXPECT_TRUE(d().PedidosNOME_CLIENTE->isNull());
    EXPECT_TRUE(d().PedidosFORMA->isNull());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(PickersTest, CityFilterStaysUntilTheClientBoxIsLeft)
{
    pick<TFConsClientes>(s().Cliente, [this](TFConsClientes &picker) {
        // "Filtrar" with no city chosen says so and filters nothing.
        click(picker.BitBtn3);
        EXPECT_EQ(m_dialogs.errors(),
            QStringList { QStringLiteral("Escolha na lista \"Cidade:\" a cidade dos clientes a mostrar.") });
        m_dialogs.clear();
        EXPECT_EQ(d().Clientes->recordCount(), 3);
        QTest::keyClick(picker.DBLookupComboBox1, Qt::Key_L);
        click(picker.BitBtn3); // the city the box shows
        // LINS keeps CASA VERDE and MERCEARIA ZE, 2 of the 3 clients; BAURU further down keeps
        // only MERCADO BOM.
        EXPECT_EQ(d().Clientes->recordCount(), 2);
        EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("CASA VERDE"));
        click(picker.BitBtn4);
        EXPECT_EQ(d().Clientes->recordCount(), 3);
        picker.DBLookupComboBox1->setFocus();
        QTest::keyClick(picker.DBLookupComboBox1, Qt::Key_Up); // from LINS to BAURU
        click(picker.BitBtn3);
        EXPECT_EQ(d().Clientes->recordCount(), 1);
        QTest::keyClick(picker.Consulta, Qt::Key_Return);
    });
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("MERCADO BOM"));
    // Closing the picker does not lift the filter. Client 3 lives in LINS, outside the BAURU
    // filter still in force, yet the typed code must be found, and leaving the box must end the
    // filter.
    EXPECT_TRUE(d().Clientes->filtered());
    s().Cliente->selectAll();
    keys(s().Cliente, QStringLiteral("3"));
    QTest::keyClick(s().Cliente, Qt::Key_Return);
    EXPECT_FALSE(d().Clientes->filtered());
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("CASA VERDE"));
}

TEST_F(PickersTest, TermsPickerWritesTheCode)
{
    pick<TFConsFormas>(s().Forma, [this](TFConsFormas &picker) {
        EXPECT_EQ(d().FormasDESCRICAO->asString(), QStringLiteral("30 DIAS"));
        QTest::keyClick(picker.Consulta, Qt::Key_Down);
        QTest::keyClick(picker.Consulta, Qt::Key_Return);
    });
    EXPECT_EQ(d().PedidosFORMA->asString(), QStringLiteral("000060"));
    EXPECT_EQ(focused(), s().Forma);
    EXPECT_EQ(s().Forma->selectedText(), QStringLiteral("000060"));
}

TEST_F(PickersTest, ProductPickerReopensOnTheLastProductUntilTheNextOrder)
{
    s().Cliente->setFocus();
    // The client is entered first because the purchase grid of the product picker depends on it:
    // of the three purchases of BROCA, just one belongs to 000001.
    keys(s().Cliente, QStringLiteral("1"));
    QTest::keyClick(s().Cliente, Qt::Key_Return);
    pick<TFConsProdutos>(s().Produto, [this](TFConsProdutos &picker) {
        EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("ALICATE"));
        keys(picker.Consulta, QStringLiteral("b"));
        EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("BROCA"));
        // The purchases of the highlighted product by the client checked last.
        EXPECT_EQ(picker.DBGrid2->gridModel()->rowCount(), 1);
        picker.DBGrid1->setFocus();
        QTest::keyClick(picker.DBGrid1, Qt::Key_Down);
        EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("SERROTE"));
        EXPECT_EQ(picker.DBGrid2->gridModel()->rowCount(), 0);
        d().Produtos->setFilter(QStringLiteral("PRECO1>6"));
        d().Produtos->setFiltered(true);
        // Filtering can move the current row, so the product to be chosen is located again before
        // the click.
        d().Produtos->locate(QStringLiteral("CODIGO"), QStringLiteral("000012"));
        click(picker.BitBtn1);
    });
    EXPECT_EQ(s().Produto->text(), QStringLiteral("000012"));
    EXPECT_EQ(s().UltimoProduto, QStringLiteral("000012"));
    // Unlike the city filter on clients, a filter on products does not survive the picker.
    EXPECT_FALSE(d().Produtos->filtered());
    EXPECT_EQ(focused(), s().Produto);
    QTest::keyClick(s().Produto, Qt::Key_Return);
    EXPECT_EQ(d().ItensCOD_PRODUTO->asString(), QStringLiteral("000012"));
    EXPECT_EQ(focused(), s().DBEdit4);

    pick<TFConsProdutos>(s().Produto, [this](TFConsProdutos &picker) {
        // Reopens on 000012 rather than on ALICATE, the first by name; cancelling afterwards must
        // not clear the remembered code.
        EXPECT_EQ(d().ProdutosCODIGO->asString(), QStringLiteral("000012"));
        click(picker.BitBtn2);
    });
    EXPECT_EQ(s().UltimoProduto, QStringLiteral("000012"));

    click(s().B2);
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Informe a Empresa!") });
    m_dialogs.clear();
    s().BitBtn7->setFocus();
    // The answer is set before the click because the question comes up during it. Item 000012 is
    // still pending, and refusing to store it does not forget the last product either.
    m_dialogs.answerQuestion(false); // "Gravar o item pendente?"
    click(s().BitBtn7);
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Gravar o item pendente?") });
    EXPECT_EQ(s().UltimoProduto, QStringLiteral("000012"));
    clickTab(s().Paginas, s().Acesso);
    click(s().B1);
    // Starting another order is what empties the remembered code, so the next picker opens on the
    // first name again.
    EXPECT_TRUE(s().UltimoProduto.isEmpty());
    pick<TFConsProdutos>(s().Produto, [this](TFConsProdutos &picker) {
        EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("ALICATE"));
        click(picker.BitBtn2);
    });
}

TEST_F(PickersTest, NovoInTheClientPickerRegistersWithoutTouchingTheOrder)
{
    setProximaNf(QStringLiteral("700"));
    pick<TFConsClientes>(s().Cliente, [this](TFConsClientes &picker) {
        // A second driver, armed inside the first one's action: the register opens as another
        // modal window on top of the picker.
        auto driver = whenModal<TFClientes>([](TFClientes &screen) {
            EXPECT_TRUE(screen.NovoCliente);
            // Tells the register not to fill in the order; the new client just becomes the
            // picker's current row.
            EXPECT_FALSE(screen.PreenchePedido);
            keys(screen.DBEdit2, QStringLiteral("nova"));
            screen.close();
        });
        click(picker.BitBtn5);
        EXPECT_FALSE(driver->isActive());
        EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000700"));
        // Cancelling separates the two effects: client 000700, numbered from the 700 set above,
        // stays stored, while the order still has no client.
        click(picker.BitBtn2);
    });
    EXPECT_EQ(storedClient(QStringLiteral("000700"), "NOME"), QStringLiteral("NOVA"));
    EXPECT_TRUE(d().PedidosCLIENTE->isNull());
}
