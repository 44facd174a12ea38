#include "OrdersScreenFixture.h"

#include "app/ModalDriver.h"
#include "consultation/TelaClientes.h"
#include "gui/DBComboBox.h"
#include "gui/DBEdit.h"
#include "gui/DBGrid.h"
#include "gui/DBLookupComboBox.h"
#include "gui/DBText.h"
#include "orders/TelaPedidos.h"
#include "platform/Regional.h"
#include "reports/TelaRelVenda.h"
#include "support/CapturePrinter.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

class TelaPedidosTest : public OrdersScreenFixture
{
protected:
    void SetUp() override
    {
        OrdersScreenFixture::SetUp();
        addClient(QStringLiteral("000123"), QStringLiteral("MERCADO BOM"), QStringLiteral("+"));
        addClient(QStringLiteral("000200"), QStringLiteral("PADARIA SOL"));
        addReceivable(QStringLiteral("000123"), today().addDays(-5), QStringLiteral("100"));
        addReceivable(QStringLiteral("000123"), today().addDays(-2), QStringLiteral("50,5"));
        addReceivable(QStringLiteral("000123"), today().addDays(3), QStringLiteral("70"));
        addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), QStringLiteral("10"));
        addProduct(QStringLiteral("000002"), QStringLiteral("ARRUELA"), QStringLiteral("3,3333"));
        add(d().Formas, { { "CODIGO", QStringLiteral("000030") }, { "DESCRICAO", QStringLiteral("30 DIAS") } });
        add(d().Tipos, { { "TIPO", QStringLiteral("BOLETO") } });
        add(d().Tipos, { { "TIPO", QStringLiteral("DINHEIRO") } });
    }

    std::unique_ptr<TFPedidos> open()
    {
        auto screen = std::make_unique<TFPedidos>(nullptr);
        showActive(*screen);
        return screen;
    }

    // Replaces the text of the focused box and leaves it with Enter.
    static void enter(QLineEdit *box, const QString &text)
    {
        ASSERT_EQ(focused(), box) << box->objectName().toStdString();
        box->selectAll();
        keys(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // From the product box: takes the product and confirms quantity, price (empty keeps it) and
    // discount.
    static void addItem(
        TFPedidos &s, const QString &product, const QString &quantity, const QString &price, const QString &discount)
    {
        enter(s.Produto, product);
        ASSERT_TRUE(s.PValores->isVisible());
        // The quantity is offered selected: typing replaces it.
        ASSERT_EQ(focused(), s.DBEdit4);
        EXPECT_EQ(s.DBEdit4->selectedText(), s.DBEdit4->text());
        keys(s.DBEdit4, quantity);
        QTest::keyClick(s.DBEdit4, Qt::Key_Return);
        if (price.isEmpty())
            QTest::keyClick(s.DBEdit5, Qt::Key_Return);
        else
            enter(s.DBEdit5, price);
        enter(s.DBEdit6, discount);
        ASSERT_FALSE(s.PValores->isVisible());
        ASSERT_EQ(focused(), s.Produto);
    }

    // A new order with a client and a company, open on the product box.
    void startOrder(TFPedidos &s)
    {
        click(s.B1);
        enter(s.Cliente, QStringLiteral("200"));
        s.DBComboBox1->setFocus();
        QTest::keyClick(s.DBComboBox1, Qt::Key_Down);
        QTest::keyClick(s.DBComboBox1, Qt::Key_Return);
        m_dialogs.clear();
    }

    static QVariant cell(DBGrid *grid, int row, int column, int role = Qt::DisplayRole)
    {
        return grid->gridModel()->data(grid->gridModel()->index(row, column), role);
    }
};

TEST_F(TelaPedidosTest, TheRoadOfOneOrderFromTheKeyboard)
{
    auto s = open();
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    EXPECT_EQ(focused(), s->Consulta);
    EXPECT_FALSE(s->PDados->isEnabled());

    click(s->B1);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_TRUE(s->PDados->isEnabled());
    EXPECT_EQ(storedOrder(QStringLiteral("000001"), "TRANSMITIDO").toString(), QStringLiteral("N"));

    enter(s->Cliente, QStringLiteral("123"));
    EXPECT_EQ(s->Cliente->text(), QStringLiteral("000123"));
    EXPECT_EQ(
        m_dialogs.messages(), QStringList { QStringLiteral("ATENÇÃO: Cliente com Títulos Vencidos!\rR$ 150,50") });
    EXPECT_EQ(s->NomeCliente->text(), QStringLiteral("MERCADO BOM"));
    enter(s->Forma, QStringLiteral("000030"));
    EXPECT_EQ(s->DescricaoForma->text(), QStringLiteral("30 DIAS"));
    ASSERT_EQ(focused(), s->DBLookupComboBox1);
    QTest::keyClick(s->DBLookupComboBox1, Qt::Key_Down);
    QTest::keyClick(s->DBLookupComboBox1, Qt::Key_Down);
    QTest::keyClick(s->DBLookupComboBox1, Qt::Key_Return);
    ASSERT_EQ(focused(), s->DBComboBox1);
    QTest::keyClick(s->DBComboBox1, Qt::Key_Down);
    QTest::keyClick(s->DBComboBox1, Qt::Key_Down);
    QTest::keyClick(s->DBComboBox1, Qt::Key_Return);

    addItem(*s, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12,5"), QStringLiteral("10"));
    addItem(*s, QStringLiteral("2"), QStringLiteral("3"), QString(), QString());
    EXPECT_EQ(s->DBText1->text(), QStringLiteral("32,50"));
    QTest::keyClick(s->Produto, Qt::Key_Return);
    EXPECT_EQ(focused(), s->Observacoes.first());
    keys(s->Observacoes.first(), QStringLiteral("entregar cedo"));
    QTest::keyClick(s->Observacoes.first(), Qt::Key_Return);
    EXPECT_EQ(focused(), s->Observacoes[1]);

    m_dialogs.clear();
    click(s->B2);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    EXPECT_EQ(focused(), s->B1);
    EXPECT_FALSE(s->PDados->isEnabled());
    EXPECT_FALSE(d().Pedidos->isEditing());

    const QString code = QStringLiteral("000001");
    const QList<QPair<const char *, QString>> header = {
        { "DATA", iso(today()) },
        { "CLIENTE", QStringLiteral("000123") },
        { "NOME_CLIENTE", QStringLiteral("MERCADO BOM") },
        { "PRECO", QStringLiteral("+") },
        { "FORMA", QStringLiteral("000030") },
        { "OBS3", QStringLiteral("DINHEIRO") },
        { "EMPRESA", QStringLiteral("2 BRAVETO MATRIZ") },
        { "TRANSMITIDO", QStringLiteral("N") },
        { "NOTA_FISCAL", QStringLiteral("S") },
        { "OBS1", QStringLiteral("ENTREGAR CEDO") },
        // 2 x 11,25 + 3 x 3,3333, each item total to four decimals.
        { "TOTAL", QStringLiteral("32.4999") },
    };
    for (const auto &[field, value] : header)
        EXPECT_EQ(storedOrder(code, field).toString(), value) << field;
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(storedOrder(code, "HORA").toString()).hasMatch());
    for (const char *untouched : { "PERC_DESC", "VL_DESC", "PERC_ACRE", "VL_ACRE", "TABELA_PRECO", "ORDEM" })
        EXPECT_TRUE(storedOrder(code, untouched).isNull()) << untouched;
    EXPECT_EQ(storedItems(code),
        (QStringList { QStringLiteral("1 000001 2 11.25 2.5 22.5"), QStringLiteral("2 000002 3 3.3333 0 9.9999") }));
    EXPECT_EQ(cell(s->DBGrid1, 0, 2).toString(), QStringLiteral("MERCADO BOM"));
}

TEST_F(TelaPedidosTest, GravarWantsTheCompanyButTheListTabSavesWithout)
{
    auto s = open();
    click(s->B1);
    enter(s->Cliente, QStringLiteral("200"));
    click(s->B2);
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Informe a Empresa!") });
    EXPECT_EQ(focused(), s->DBComboBox1);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_TRUE(d().Pedidos->isEditing());
    EXPECT_TRUE(storedOrder(QStringLiteral("000001"), "CLIENTE").isNull());

    m_dialogs.clear();
    clickTab(s->Paginas, s->Acesso);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_FALSE(d().Pedidos->isEditing());
    EXPECT_EQ(storedOrder(QStringLiteral("000001"), "CLIENTE").toString(), QStringLiteral("000200"));
    EXPECT_TRUE(storedOrder(QStringLiteral("000001"), "EMPRESA").isNull());
    EXPECT_EQ(focused(), s->Consulta);
}

TEST_F(TelaPedidosTest, NumberingAndTheDetailsTabOfAnEmptyRegister)
{
    auto s = open();
    clickTab(s->Paginas, s->Detalhes);
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Não Há Pedidos para Alteração!") });
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    m_dialogs.clear();

    addOrder(QStringLiteral("000041"), QStringLiteral("ANA"));
    addOrder(QStringLiteral("000007"), QStringLiteral("ZECA"));
    s->ComboBox1->setFocus();
    QTest::keyClick(s->ComboBox1, Qt::Key_Down); // "Data"
    QTest::keyClick(s->ComboBox1, Qt::Key_Down); // "Cliente"
    EXPECT_EQ(d().Pedidos->order(), QStringLiteral("NOME_CLIENTE"));
    click(s->B1);
    EXPECT_EQ(s->DBEdit1->text(), QStringLiteral("000042"));
    EXPECT_EQ(s->ComboBox1->currentText(), QStringLiteral("Cliente"));
}

TEST_F(TelaPedidosTest, PopupEntryTogglesTheFlagAndTheRowColour)
{
    addOrder(QStringLiteral("000001"), QStringLiteral("ANA"), QStringLiteral("S"));
    addOrder(QStringLiteral("000002"), QStringLiteral("BETO"), QString());
    auto s = open();
    const QColor blue(0, 128, 192);
    EXPECT_EQ(cell(s->DBGrid1, 0, 0, Qt::BackgroundRole).value<QColor>(), blue);
    EXPECT_EQ(cell(s->DBGrid1, 0, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(cell(s->DBGrid1, 1, 0, Qt::BackgroundRole).isValid());

    const auto popup = [&] {
        s->PopupMenu1->popup(s->DBGrid1->mapToGlobal(QPoint(10, 10)));
        const QString caption = s->Transmitido1->text();
        s->Transmitido1->trigger();
        s->PopupMenu1->close();
        return caption;
    };
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000002"));
    EXPECT_EQ(popup(), QStringLiteral("Marcar como Transmitido"));
    EXPECT_EQ(storedOrder(QStringLiteral("000002"), "TRANSMITIDO").toString(), QStringLiteral("S"));
    EXPECT_EQ(cell(s->DBGrid1, 1, 0, Qt::BackgroundRole).value<QColor>(), blue);
    EXPECT_EQ(popup(), QStringLiteral("Marcar como Não Transmitido"));
    EXPECT_EQ(storedOrder(QStringLiteral("000002"), "TRANSMITIDO").toString(), QStringLiteral("N"));
    EXPECT_FALSE(cell(s->DBGrid1, 1, 0, Qt::BackgroundRole).isValid());
}

TEST_F(TelaPedidosTest, DeletingAnOrderAsksAndTakesItsItems)
{
    auto s = open();
    startOrder(*s);
    addItem(*s, QStringLiteral("1"), QStringLiteral("1"), QString(), QString());
    addItem(*s, QStringLiteral("2"), QStringLiteral("1"), QString(), QString());
    const QString code = d().PedidosCODIGO->asString();

    m_dialogs.answerQuestion(false);
    click(s->B3);
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Confirma Exclusão do Pedido ?") });
    // Enter moves on in this screen: it must not delete.
    EXPECT_EQ(m_dialogs.calls().last().detail, QStringLiteral("&Não"));
    EXPECT_EQ(storedItems(code).size(), 2);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);

    m_dialogs.answerQuestion(true);
    click(s->B3);
    EXPECT_EQ(storedOrder(code, "CODIGO").toString(), QStringLiteral("<none>"));
    EXPECT_TRUE(storedItems(code).isEmpty());
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
}

TEST_F(TelaPedidosTest, DeleteKeyInTheItemGridLowersTheTotal)
{
    auto s = open();
    startOrder(*s);
    addItem(*s, QStringLiteral("1"), QStringLiteral("1"), QString(), QString());
    addItem(*s, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"), QString());
    EXPECT_EQ(s->DBText1->text(), QStringLiteral("25,00"));

    s->DBGrid2->setFocus();
    s->DBGrid2->selectRow(0);
    m_dialogs.answerQuestion(false);
    QTest::keyClick(s->DBGrid2, Qt::Key_Delete);
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Excluir Produto ?") });
    EXPECT_EQ(m_dialogs.calls().last().detail, QStringLiteral("&Não"));
    EXPECT_EQ(s->DBText1->text(), QStringLiteral("25,00"));
    m_dialogs.answerQuestion(true);
    QTest::keyClick(s->DBGrid2, Qt::Key_Delete);
    EXPECT_EQ(s->DBText1->text(), QStringLiteral("15,00"));
    EXPECT_EQ(s->DBGrid2->gridModel()->rowCount(), 1);
}

TEST_F(TelaPedidosTest, ItemMessagesAndReopeningAnItem)
{
    auto s = open();
    startOrder(*s);
    enter(s->Produto, QStringLiteral("99"));
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Produto Não Cadastrado!") });
    EXPECT_EQ(focused(), s->Produto);
    EXPECT_EQ(s->Produto->selectedText(), QStringLiteral("000099"));
    EXPECT_FALSE(s->PValores->isVisible());
    m_dialogs.clear();

    enter(s->Produto, QStringLiteral("1"));
    enter(s->DBEdit4, QStringLiteral("0"));
    QTest::keyClick(s->DBEdit5, Qt::Key_Return);
    enter(s->DBEdit6, QStringLiteral("10"));
    EXPECT_EQ(m_dialogs.messages(),
        QStringList { QStringLiteral("ATENÇÃO: Valor Total é Inválido!\rVerifique Quantidade/Valor Unit.") });
    EXPECT_EQ(focused(), s->DBEdit4);
    EXPECT_TRUE(s->PValores->isVisible());
    // The price is still the one before the discount: correcting the quantity discounts it once.
    EXPECT_EQ(s->DBEdit5->text(), QStringLiteral("10,00"));
    enter(s->DBEdit4, QStringLiteral("2"));
    QTest::keyClick(s->DBEdit5, Qt::Key_Return);
    QTest::keyClick(s->DBEdit6, Qt::Key_Return);
    EXPECT_EQ(s->DBText1->text(), QStringLiteral("18,00"));
    const QString code = d().PedidosCODIGO->asString();
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 2 9 2 18") });

    // Reopened, the item shows its price before the discount; left unchanged, it stays as it was.
    doubleClickRow(s->DBGrid2, 0);
    EXPECT_EQ(s->Produto->text(), QStringLiteral("000001"));
    EXPECT_EQ(focused(), s->DBEdit4);
    EXPECT_EQ(s->DBEdit5->text(), QStringLiteral("10,00"));
    QTest::keyClick(s->DBEdit4, Qt::Key_Return);
    QTest::keyClick(s->DBEdit5, Qt::Key_Return);
    QTest::keyClick(s->DBEdit6, Qt::Key_Return);
    EXPECT_EQ(s->DBText1->text(), QStringLiteral("18,00"));
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 2 9 2 18") });
    EXPECT_EQ(m_dialogs.calls().size(), 1);
}

TEST_F(TelaPedidosTest, SearchingByDateWaitsForEnter)
{
    for (const auto &[code, date] : { std::pair { "000001", "2014-03-01" }, std::pair { "000002", "2014-03-09" },
             std::pair { "000003", "2014-03-05" } })
        add(d().Pedidos,
            { { "CODIGO", QString::fromLatin1(code) },
                { "DATA", regional::dateToStr(QDate::fromString(QString::fromLatin1(date), Qt::ISODate)) } });
    auto s = open();
    s->ComboBox1->setFocus();
    QTest::keyClick(s->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(focused(), s->Consulta);
    EXPECT_EQ(d().Pedidos->order(), QStringLiteral("DATA"));
    d().Pedidos->first();
    keys(s->Consulta, QStringLiteral("04/03/2014"));
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000001"));
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000003"));

    s->Consulta->setText(QStringLiteral("31/02/2014"));
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    EXPECT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000003"));
    m_dialogs.clear();

    s->ComboBox1->setFocus();
    QTest::keyClick(s->ComboBox1, Qt::Key_Up);
    s->Consulta->setText(QStringLiteral("000002"));
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000002"));
    QTest::keyClick(s->Consulta, Qt::Key_Up);
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000001"));
}

TEST_F(TelaPedidosTest, NewClientButtonOpensTheRegisterAndHandsTheClientOver)
{
    setProximaNf(QStringLiteral("500"));
    auto s = open();
    click(s->B1);
    auto driver = whenModal<TFClientes>([this](TFClientes &screen) {
        EXPECT_TRUE(screen.NovoCliente);
        EXPECT_TRUE(screen.PreenchePedido);
        keys(screen.DBEdit2, QStringLiteral("loja nova"));
        screen.close();
    });
    click(s->SpeedButton4);
    EXPECT_FALSE(driver->isActive());
    showActive(*s);
    EXPECT_EQ(focused(), s->Cliente);
    EXPECT_EQ(s->Cliente->text(), QStringLiteral("000500"));
    EXPECT_EQ(s->NomeCliente->text(), QStringLiteral("LOJA NOVA"));
    EXPECT_TRUE(d().PedidosPRECO->asString().isEmpty());
    QTest::keyClick(s->Cliente, Qt::Key_Return);
    EXPECT_EQ(d().PedidosPRECO->asString(), QStringLiteral("+"));
}

TEST_F(TelaPedidosTest, NavigationButtonsStoreThePendingItemAndOpenTheNextOrder)
{
    auto s = open();
    startOrder(*s);
    addItem(*s, QStringLiteral("1"), QStringLiteral("1"), QString(), QString());
    const QString first = d().PedidosCODIGO->asString();
    click(s->B2);
    startOrder(*s);
    enter(s->Produto, QStringLiteral("2"));
    enter(s->DBEdit4, QStringLiteral("3"));
    const QString second = d().PedidosCODIGO->asString();
    m_dialogs.answerQuestion(true);
    click(s->BitBtn5);
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Gravar o item pendente?") });
    EXPECT_EQ(storedItems(second), QStringList { QStringLiteral("1 000002 3 3.3333 0 9.9999") });
    EXPECT_EQ(storedOrder(second, "TOTAL").toString(), QStringLiteral("9.9999"));
    EXPECT_EQ(d().PedidosCODIGO->asString(), first);
    EXPECT_TRUE(d().Pedidos->isEditing());
    EXPECT_FALSE(s->PValores->isVisible());
    EXPECT_TRUE(s->Produto->text().isEmpty());
}

TEST_F(TelaPedidosTest, ClosingStoresTheOrderWithItsPendingItem)
{
    auto s = open();
    startOrder(*s);
    enter(s->Produto, QStringLiteral("1"));
    enter(s->DBEdit4, QStringLiteral("4"));
    const QString code = d().PedidosCODIGO->asString();
    m_dialogs.answerQuestion(true);
    click(s->BitBtn1);
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Gravar o item pendente?") });
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(d().Pedidos->isEditing());
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 4 10 0 40") });
    EXPECT_EQ(storedOrder(code, "TOTAL").toString(), QStringLiteral("40"));
    EXPECT_EQ(storedOrder(code, "CLIENTE").toString(), QStringLiteral("000200"));
}

// The item being typed shows as a row of its own below the stored items.
TEST_F(TelaPedidosTest, PendingItemShowsAsAnExtraRow)
{
    auto s = open();
    startOrder(*s);
    addItem(*s, QStringLiteral("1"), QStringLiteral("1"), QString(), QString());
    enter(s->Produto, QStringLiteral("2"));
    ASSERT_EQ(s->DBGrid2->gridModel()->rowCount(), 2);
    EXPECT_EQ(cell(s->DBGrid2, 0, 0).toString(), QStringLiteral("000001"));
    EXPECT_EQ(cell(s->DBGrid2, 1, 0).toString(), QStringLiteral("000002"));
}

// "&Imprimir" stores the order and prints its ticket; "E-Mail" wants the company, then shows the
// report of the stored order and leaves the order open for change.
TEST_F(TelaPedidosTest, ImprimirPrintsTheTicketAndEMailShowsTheReport)
{
    CapturePrinter printer;
    auto s = open();
    startOrder(*s);
    enter(s->Produto, QStringLiteral("1"));
    enter(s->DBEdit4, QStringLiteral("4"));
    const QString code = d().PedidosCODIGO->asString();
    m_dialogs.answerQuestion(true);
    click(s->B5);
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 4 10 0 40") });
    ASSERT_FALSE(printer.jobs.isEmpty());
    EXPECT_EQ(printer.jobs.first().title, u"Impressao Itens"_qs);
    EXPECT_EQ(printer.jobs.last().title, u"Impressao Pedido"_qs);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    EXPECT_FALSE(d().Pedidos->isEditing());

    click(s->B1);
    enter(s->Cliente, QStringLiteral("200"));
    m_dialogs.clear();
    click(s->BitBtn2);
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Informe a Empresa!") });
    EXPECT_EQ(focused(), s->DBComboBox1);

    s->DBComboBox1->setFocus();
    QTest::keyClick(s->DBComboBox1, Qt::Key_Down);
    QTest::keyClick(s->DBComboBox1, Qt::Key_Return);
    m_dialogs.clear();
    bool shown = false;
    auto driver = whenModal<TFRelVenda>([&](TFRelVenda &report) {
        shown = true;
        EXPECT_FALSE(d().Pedidos->isEditing()); // the report reads the stored order
        report.close();
    });
    click(s->BitBtn2);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(d().Pedidos->isEditing());
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
}

// The order's code, name and mark name one client: an unknown code is not kept, whether the box is
// left or the order is stored straight from the box; an emptied code empties name and mark.
TEST_F(TelaPedidosTest, UnknownClientIsNotKept)
{
    auto s = open();
    click(s->B1);
    enter(s->Cliente, QStringLiteral("123"));
    m_dialogs.clear();
    s->Cliente->setFocus();
    enter(s->Cliente, QStringLiteral("999"));
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Cliente Não Cadastrado!") });
    EXPECT_EQ(focused(), s->Cliente);
    EXPECT_EQ(s->Cliente->text(), QStringLiteral("000123"));
    EXPECT_EQ(s->Cliente->selectedText(), QStringLiteral("000123"));
    EXPECT_EQ(s->NomeCliente->text(), QStringLiteral("MERCADO BOM"));

    // Alt+C and the tab do not take the focus from the box: the typed code is checked all the same.
    m_dialogs.clear();
    keys(s->Cliente, QStringLiteral("998"));
    QTest::keyClick(s->Cliente, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Cliente Não Cadastrado!") });
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_TRUE(d().Pedidos->isEditing());
    const QString code = d().PedidosCODIGO->asString();
    EXPECT_TRUE(storedOrder(code, "CLIENTE").isNull());
    m_dialogs.clear();
    keys(s->Cliente, QStringLiteral("997"));
    clickTab(s->Paginas, s->Acesso);
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Cliente Não Cadastrado!") });
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);

    m_dialogs.clear();
    s->Cliente->selectAll();
    QTest::keyClick(s->Cliente, Qt::Key_Delete);
    QTest::keyClick(s->Cliente, Qt::Key_Return);
    EXPECT_TRUE(s->NomeCliente->text().isEmpty());
    s->Produto->setFocus();
    addItem(*s, QStringLiteral("1"), QStringLiteral("1"), QString(), QString());
    clickTab(s->Paginas, s->Acesso);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    for (const char *field : { "CLIENTE", "NOME_CLIENTE", "PRECO" })
        EXPECT_TRUE(storedOrder(code, field).isNull()) << field;
}

// "&Novo" then leaving: the order with neither client nor items is not kept; its number is free.
TEST_F(TelaPedidosTest, EmptyNewOrderIsNotKept)
{
    auto s = open();
    click(s->B1);
    EXPECT_EQ(s->DBEdit1->text(), QStringLiteral("000001"));
    clickTab(s->Paginas, s->Acesso);
    EXPECT_EQ(storedCount("pedidos"), 0);
    click(s->B1);
    EXPECT_EQ(s->DBEdit1->text(), QStringLiteral("000001"));
    click(s->BitBtn1);
    EXPECT_EQ(storedCount("pedidos"), 0);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // What was typed in it is dropped only when the salesperson says so; "&Não", the default, goes
    // back to the order.
    showActive(*s);
    click(s->B1);
    s->Observacoes.first()->setFocus();
    keys(s->Observacoes.first(), QStringLiteral("só obs"));
    const QString discard = QStringLiteral("Pedido sem cliente e sem itens: descartar o que foi digitado nele?");
    m_dialogs.answerQuestion(false);
    // Alt+S leaves the focus in the box: its text counts all the same.
    QTest::keyClick(s->Observacoes.first(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return !m_dialogs.questions().isEmpty(); }));
    ASSERT_EQ(m_dialogs.questions(), QStringList { discard });
    EXPECT_EQ(m_dialogs.calls().last().detail, QStringLiteral("&Não"));
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_TRUE(d().Pedidos->isEditing());
    EXPECT_EQ(d().PedidosOBS1->asString(), QStringLiteral("SÓ OBS"));
    m_dialogs.answerQuestion(true);
    click(s->BitBtn1);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(storedCount("pedidos"), 0);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());

    // "&Imprimir" is a way out as well: nothing to print, the number is free.
    CapturePrinter printer;
    showActive(*s);
    m_dialogs.clear();
    click(s->B1);
    click(s->B5);
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    clickTab(s->Paginas, s->Acesso);
    EXPECT_EQ(storedCount("pedidos"), 0);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// The navigation buttons from a new empty order, which is freed on the way: the previous order is
// the one that stood before it.
TEST_F(TelaPedidosTest, NavigatingFromAFreedEmptyOrder)
{
    for (const char *code : { "000001", "000002", "000003" })
        addOrder(QString::fromLatin1(code));
    auto s = open();
    click(s->B1);
    EXPECT_EQ(s->DBEdit1->text(), QStringLiteral("000004"));
    click(s->BitBtn5);
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000003"));
    EXPECT_EQ(storedCount("pedidos"), 3);
    click(s->BitBtn5);
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000002"));

    clickTab(s->Paginas, s->Acesso);
    click(s->B1);
    click(s->BitBtn6);
    EXPECT_EQ(d().PedidosCODIGO->asString(), QStringLiteral("000003"));
    EXPECT_TRUE(d().Pedidos->isEditing());
    EXPECT_EQ(storedCount("pedidos"), 3);
}

// A click or an accelerator puts the focus where the salesperson pointed: leaving the product box
// moves the focus on only when Enter or Down left it.
TEST_F(TelaPedidosTest, FocusGoesWhereTheSalespersonPointed)
{
    auto s = open();
    startOrder(*s);
    const QString code = d().PedidosCODIGO->asString();
    ASSERT_EQ(focused(), s->Produto);
    QTest::mouseClick(s->Observacoes[3], Qt::LeftButton);
    EXPECT_EQ(focused(), s->Observacoes[3]);
    keys(focused(), QStringLiteral("carnê"));
    EXPECT_EQ(s->Observacoes[3]->text(), QStringLiteral("CARNÊ"));
    EXPECT_TRUE(s->Observacoes.first()->text().isEmpty());

    // A product code left by a click is taken; the focus stays where the click put it.
    s->Produto->setFocus();
    keys(s->Produto, QStringLiteral("1"));
    QTest::mouseClick(s->Observacoes[4], Qt::LeftButton);
    EXPECT_EQ(focused(), s->Observacoes[4]);
    EXPECT_TRUE(s->PValores->isVisible());
    // Enter still moves on from the product box.
    s->Produto->setFocus();
    QTest::keyClick(s->Produto, Qt::Key_Return);
    EXPECT_EQ(focused(), s->DBEdit4);

    // From the product box to the list (the item typed there dropped) and a new order by
    // accelerators: typing lands in the client box.
    m_dialogs.answerQuestion(false);
    s->Produto->setFocus();
    QTest::keyClick(s->Produto, Qt::Key_C, Qt::AltModifier);
    ASSERT_EQ(s->Paginas->currentWidget(), s->Acesso);
    QTest::keyClick(focused(), Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return s->Paginas->currentWidget() == s->Detalhes; }));
    keys(focused(), QStringLiteral("55"));
    EXPECT_EQ(focused(), s->Cliente);
    EXPECT_EQ(s->Cliente->text(), QStringLiteral("55"));
    EXPECT_EQ(storedOrder(code, "OBS1").toString(), QString());
    EXPECT_EQ(storedOrder(code, "obs5").toString(), QStringLiteral("CARNÊ"));
}

// Another product over an item being typed, typed or chosen with F1: the item is not replaced
// without "Gravar o item pendente?".
TEST_F(TelaPedidosTest, ReplacingThePendingItemAsks)
{
    auto s = open();
    startOrder(*s);
    const QString code = d().PedidosCODIGO->asString();
    enter(s->Produto, QStringLiteral("1"));
    keys(s->DBEdit4, QStringLiteral("7"));
    QTest::keyClick(s->DBEdit4, Qt::Key_Return);
    s->Produto->setFocus();
    m_dialogs.answerQuestion(true);
    enter(s->Produto, QStringLiteral("2"));
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Gravar o item pendente?") });
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 7 10 0 70") });
    EXPECT_EQ(d().ItensCOD_PRODUTO->asString(), QStringLiteral("000002"));
    EXPECT_EQ(focused(), s->DBEdit4);
    EXPECT_EQ(s->Produto->text(), QStringLiteral("000002"));

    // Answered "&Não": the typed item is dropped and the new product taken.
    m_dialogs.clear();
    keys(s->DBEdit4, QStringLiteral("5"));
    s->Produto->setFocus();
    m_dialogs.answerQuestion(false);
    enter(s->Produto, QStringLiteral("1"));
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Gravar o item pendente?") });
    EXPECT_EQ(storedItems(code).size(), 1);
    EXPECT_EQ(d().ItensCOD_PRODUTO->asString(), QStringLiteral("000001"));

    // The same product again keeps the item as typed, without a question.
    m_dialogs.clear();
    keys(s->DBEdit4, QStringLiteral("4"));
    s->Produto->setFocus();
    QTest::keyClick(s->Produto, Qt::Key_Return);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(d().ItensQUANTIDADE->asFloat(), 4);
}

// Amounts are typed as the screen shows them ("1.234,56"); a dot that does not group thousands is
// still refused.
TEST_F(TelaPedidosTest, AmountsAreTypedAsTheScreenShowsThem)
{
    auto s = open();
    startOrder(*s);
    const QString code = d().PedidosCODIGO->asString();
    enter(s->Produto, QStringLiteral("1"));
    enter(s->DBEdit4, QStringLiteral("2"));
    enter(s->DBEdit5, QStringLiteral("1.234,56"));
    enter(s->DBEdit6, QString());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 2 1234.56 0 2469.12") });

    enter(s->Produto, QStringLiteral("1"));
    enter(s->DBEdit4, QStringLiteral("1.5"));
    ASSERT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_TRUE(m_dialogs.errors().first().startsWith(QStringLiteral("'1.5' não é um valor de ponto flutuante válido")))
        << m_dialogs.errors().first().toStdString();
    EXPECT_EQ(focused(), s->DBEdit4);
    m_dialogs.clear();
}

// A click as the salesperson makes it: when a message box opens while the button is held down, the
// release lands on the box and the button never sees it.
static void clickAsAUser(ScriptedDialogs &dialogs, QAbstractButton *button)
{
    const qsizetype before = dialogs.calls().size();
    const QPoint at(std::min(8, button->width() / 2), button->height() / 2);
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    if (dialogs.calls().size() == before)
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
}

// The overdue warning of a client typed just before a click does not take the click away: after
// the warning the action goes on.
TEST_F(TelaPedidosTest, OverdueWarningLetsTheClickedActionGoOn)
{
    for (const char *code : { "000001", "000002" })
        add(d().Pedidos, { { "CODIGO", QString::fromLatin1(code) }, { "EMPRESA", TFPedidos::empresas.first() } });
    auto s = open();
    bool shown = false;
    auto driver = whenModal<TFRelVenda>([&](TFRelVenda &report) {
        shown = true;
        report.close();
    });
    doubleClickRow(s->DBGrid1, 0);
    ASSERT_EQ(focused(), s->Cliente);
    keys(s->Cliente, QStringLiteral("123"));
    clickAsAUser(m_dialogs, s->BitBtn2);
    EXPECT_EQ(
        m_dialogs.messages(), QStringList { QStringLiteral("ATENÇÃO: Cliente com Títulos Vencidos!\rR$ 150,50") });
    EXPECT_TRUE(shown);

    showActive(*s); // the preview had the activation
    clickTab(s->Paginas, s->Acesso);
    doubleClickRow(s->DBGrid1, 1);
    ASSERT_EQ(focused(), s->Cliente);
    keys(s->Cliente, QStringLiteral("123"));
    m_dialogs.clear();
    clickAsAUser(m_dialogs, s->B2);
    EXPECT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    EXPECT_EQ(storedOrder(QStringLiteral("000002"), "NOME_CLIENTE").toString(), QStringLiteral("MERCADO BOM"));
}

// Nothing is stored or dropped silently: leaving the order with a pending item asks, "&Não" being the
// default (only what the salesperson confirmed reaches the head office unasked).
TEST_F(TelaPedidosTest, PendingItemIsStoredOnlyWhenTheSalespersonSaysSo)
{
    auto s = open();
    startOrder(*s);
    addItem(*s, QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("10"));
    const QString code = d().PedidosCODIGO->asString();

    // Picked but never confirmed, then a navigation button: not stored with quantity 1.
    enter(s->Produto, QStringLiteral("2"));
    m_dialogs.answerQuestion(false);
    click(s->BitBtn7);
    ASSERT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Gravar o item pendente?") });
    EXPECT_EQ(m_dialogs.calls().last().detail, QStringLiteral("&Não"));
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 2 9 2 18") });

    // A product code typed but never taken, then Alt+C: taken, and asked about like any pending item.
    m_dialogs.clear();
    doubleClickRow(s->DBGrid1, 0);
    s->Produto->setFocus();
    keys(s->Produto, QStringLiteral("2"));
    m_dialogs.answerQuestion(false);
    QTest::keyClick(s->Produto, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Gravar o item pendente?") });
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 2 9 2 18") });
    doubleClickRow(s->DBGrid1, 0);

    // A reopened item whose quantity changed, then Alt+C: stored as changed when the answer is Yes.
    m_dialogs.clear();
    doubleClickRow(s->DBGrid2, 0);
    keys(s->DBEdit4, QStringLiteral("3"));
    m_dialogs.answerQuestion(true);
    QTest::keyClick(s->DBEdit4, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Gravar o item pendente?") });
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 3 9 3 27") });
    EXPECT_EQ(storedOrder(code, "TOTAL").toDouble(), 27);

    // Reopened and left untouched: nothing to ask.
    m_dialogs.clear();
    doubleClickRow(s->DBGrid1, 0);
    doubleClickRow(s->DBGrid2, 0);
    click(s->B2);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 3 9 3 27") });
}

// Absurd values: a negative quantity or price, a value wider than its field in the head office's
// file (named with its limit) and a value the money type cannot hold are refused. Nothing is stored
// until the item is.
TEST_F(TelaPedidosTest, AbsurdValuesAreRefusedBeforeAnythingIsStored)
{
    auto s = open();
    startOrder(*s);
    const QString code = d().PedidosCODIGO->asString();
    const QString invalid = QStringLiteral("ATENÇÃO: Valor Total é Inválido!\rVerifique Quantidade/Valor Unit.");
    enter(s->Produto, QStringLiteral("1"));
    enter(s->DBEdit4, QStringLiteral("-2"));
    enter(s->DBEdit5, QStringLiteral("-10"));
    enter(s->DBEdit6, QString());
    EXPECT_EQ(m_dialogs.messages(), QStringList { invalid });
    EXPECT_EQ(focused(), s->DBEdit4);

    m_dialogs.clear();
    enter(s->DBEdit4, QStringLiteral("99999999"));
    enter(s->DBEdit5, QStringLiteral("778,13"));
    enter(s->DBEdit6, QString());
    EXPECT_TRUE(m_dialogs.questions().isEmpty());
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    const QString refusal = m_dialogs.messages().first();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Quantidade: 99.999.999,000 (até 999.999,999)")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Total do item: 77.812.999.221,87 (até 9.999.999,99)")))
        << refusal.toStdString();
    EXPECT_EQ(focused(), s->DBEdit4);
    EXPECT_TRUE(s->PValores->isVisible());
    EXPECT_TRUE(storedItems(code).isEmpty());

    m_dialogs.clear();
    enter(s->DBEdit4, QStringLiteral("1000000000000000"));
    QTest::keyClick(s->DBEdit5, Qt::Key_Return);
    enter(s->DBEdit6, QString());
    EXPECT_EQ(m_dialogs.messages(),
        QStringList { QStringLiteral("ATENÇÃO: Valor Total grande demais!\rVerifique Quantidade/Valor Unit.") });
    EXPECT_TRUE(storedItems(code).isEmpty());
    EXPECT_TRUE(d().PedidosTOTAL->isNull());

    m_dialogs.clear();
    enter(s->DBEdit4, QStringLiteral("2"));
    QTest::keyClick(s->DBEdit5, Qt::Key_Return);
    enter(s->DBEdit6, QString());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(storedItems(code), QStringList { QStringLiteral("1 000001 2 778.13 0 1556.26") });
    EXPECT_EQ(s->DBText1->text(), QStringLiteral("1.556,26"));
}

// Tab and Shift+Tab leave the item grid in focus order; the current item stays where it was.
TEST_F(TelaPedidosTest, TabLeavesTheItemGrid)
{
    auto s = open();
    startOrder(*s);
    addItem(*s, QStringLiteral("1"), QStringLiteral("1"), QString(), QString());
    addItem(*s, QStringLiteral("2"), QStringLiteral("1"), QString(), QString());
    // Enter in the last observation goes to the grid.
    s->Observacoes.last()->setFocus();
    QTest::keyClick(s->Observacoes.last(), Qt::Key_Return);
    ASSERT_EQ(focused(), s->DBGrid2);
    s->DBGrid2->selectRow(0);
    QTest::keyClick(s->DBGrid2, Qt::Key_Tab);
    EXPECT_EQ(focused(), s->Cliente);
    EXPECT_EQ(d().ItensSEQ->asFloat(), 1);
    s->DBGrid2->setFocus();
    QTest::keyClick(s->DBGrid2, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), s->Observacoes.last());
    EXPECT_EQ(d().ItensSEQ->asFloat(), 1);
}

// The overdue warning is given when a client is entered, not again when the focus passes through
// the client box: reopening an item, or the first click on "E-Mail" after opening the order.
TEST_F(TelaPedidosTest, OverdueWarningIsNotRepeated)
{
    auto s = open();
    click(s->B1);
    enter(s->Cliente, QStringLiteral("123"));
    EXPECT_EQ(m_dialogs.messages().size(), 1);
    s->DBComboBox1->setFocus();
    QTest::keyClick(s->DBComboBox1, Qt::Key_Down);
    QTest::keyClick(s->DBComboBox1, Qt::Key_Return);
    addItem(*s, QStringLiteral("1"), QStringLiteral("1"), QString(), QString());
    click(s->B2);
    m_dialogs.clear();

    doubleClickRow(s->DBGrid1, 0);
    EXPECT_EQ(focused(), s->Cliente);
    doubleClickRow(s->DBGrid2, 0);
    EXPECT_EQ(focused(), s->DBEdit4);
    enter(s->DBEdit4, QStringLiteral("2"));
    QTest::keyClick(s->DBEdit5, Qt::Key_Return);
    QTest::keyClick(s->DBEdit6, Qt::Key_Return);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    clickTab(s->Paginas, s->Acesso);
    doubleClickRow(s->DBGrid1, 0);
    EXPECT_EQ(focused(), s->Cliente);
    bool shown = false;
    auto driver = whenModal<TFRelVenda>([&](TFRelVenda &report) {
        shown = true;
        report.close();
    });
    click(s->BitBtn2);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// A transmitted row (white on blue) never looks like the selected row.
TEST_F(TelaPedidosTest, TransmittedRowsAreNotTakenForTheSelectedRow)
{
    addOrder(QStringLiteral("000001"), QStringLiteral("ANA"), QStringLiteral("S"));
    addOrder(QStringLiteral("000002"), QStringLiteral("BETO"), QStringLiteral("S"));
    addOrder(QStringLiteral("000003"), QStringLiteral("CAIO"));
    auto s = open();
    const auto colours = [&] {
        const QImage image = s->DBGrid1->viewport()->grab().toImage();
        QList<QColor> result;
        for (int row = 0; row < 3; ++row) {
            const QRect cell = s->DBGrid1->visualRect(s->DBGrid1->gridModel()->index(row, 2));
            result << image.pixelColor(cell.center().x(), cell.center().y())
                   << image.pixelColor(cell.center().x(), cell.top() + 1);
        }
        return result;
    };
    const QColor blue(0, 128, 192);
    s->DBGrid1->selectRow(2);
    QList<QColor> seen = colours();
    EXPECT_EQ(seen[0], blue);
    EXPECT_EQ(seen[2], blue);
    EXPECT_NE(seen[4], blue);
    EXPECT_NE(seen[4], seen[0]);
    EXPECT_NE(seen[4], QColor(Qt::white));

    // Selected, a transmitted row keeps its blue inside a frame of the selection colour.
    s->DBGrid1->selectRow(1);
    seen = colours();
    EXPECT_EQ(seen[2], blue);
    EXPECT_NE(seen[3], blue);
    EXPECT_EQ(seen[1], blue);
}
