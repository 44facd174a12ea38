/*
 * Drives the statistics screens as a user would, with keys and clicks, and checks what the
 * windows, the grids and the chart show. Opening a result window blocks the click that caused it,
 * so a test first registers a handler with `whenModal`, then clicks, and the handler does its
 * checks and closes the window. Flags or the state of the handler are looked at afterwards,
 * because a window that never came would otherwise let the checks be skipped unnoticed. Work that
 * must happen while a ranking is running is queued with a zero timer before the click. The chart's
 * texts and class limits are also tested on the widget alone, without a database.
 */
#include "StatisticsScreenFixture.h"
#include "app/ModalDriver.h"

#include "gui/DBGrid.h"
#include "gui/DBText.h"
#include "statistics/GraficoABC.h"
#include "statistics/TelaDetalhes.h"
#include "statistics/TelaEstatisticas.h"
#include "statistics/TelaMostraVendas.h"
#include "statistics/TelaResultado.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

namespace
{

// Gives each screen test the same small sales history and the helpers to fill in the period and
// read grids as text.
class TelaEstatisticasTest : public StatisticsScreenFixture
{
protected:
    // The base class has to set up first, since the rows go into its database. March holds
    // 1,234.50 for the first client and 99.99 for ANA, 1,334.49 in all; the 5,000 of 1 April shows
    // up in a total when a period reaches one day too far.
    void SetUp() override
    {
        StatisticsScreenFixture::SetUp();
        add(d().Clientes, { { "CODIGO", QStringLiteral("000001") }, { "NOME", QStringLiteral("MERCADO SÃO JOÃO") } });
        add(d().Clientes, { { "CODIGO", QStringLiteral("000002") }, { "NOME", QStringLiteral("ANA") } });
        addItem(QStringLiteral("2014-03-01"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 1000);
        addItem(QStringLiteral("2014-03-15"), QStringLiteral("000001"), QStringLiteral("CAFÉ"), 234.5);
        addItem(QStringLiteral("2014-03-31"), QStringLiteral("000002"), QStringLiteral("ARROZ"), 99.99);
        addItem(QStringLiteral("2014-04-01"), QStringLiteral("000002"), QStringLiteral("SAL"), 5000);
    }

    // Types the period into the date edits, as a user does, choosing statistics `item`.
    void choose(TFABC &screen, const QString &inicio, const QString &fim, int item)
    {
        // The dates are typed as bare digits and the edit's mask supplies the slashes: 01032014
        // becomes 01/03/2014. An empty text types nothing and leaves what the edit already holds.
        type(screen.DataI, inicio);
        type(screen.DataF, fim);
        click(screen.RadioGroup1Items[size_t(item)]);
    }

    // Reads the model's own data, cells joined by a bar, so a caption that is merely painted in
    // place of an empty value does not appear here; `shownText` is for that.
    static QStringList gridTexts(DBGrid *grid)
    {
        QStringList rows;
        auto *model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // A cell's text as the grid paints it.
    static QString shownText(DBGrid *grid, int row, int column)
    {
        // Goes through the delegate because that is where the painted text can differ from the
        // model's; a cell without such a delegate falls back on the model's text.
        auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(grid->model()->index(row, column)));
        return delegate ? delegate->displayText(grid->model()->index(row, column).data(), QLocale())
                        : grid->model()->index(row, column).data().toString();
    }

    // Takes the column titles from the model's horizontal header, in column order.
    static QStringList titles(DBGrid *grid)
    {
        QStringList result;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            result << grid->model()->headerData(c, Qt::Horizontal).toString();
        return result;
    }
};

// Enter and the arrow keys move between the fields like Tab: Return and Down go forward, Up goes
// back, and the keypad's Enter counts as Return.
TEST_F(TelaEstatisticasTest, StartsBlankWithTheFirstChoiceAndMovesByEnterAndArrows)
{
    TFABC screen;
    showActive(screen);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Tarumo"));
    EXPECT_EQ(screen.Label1->text(), QStringLiteral("Período:"));
    EXPECT_EQ(screen.Label2->text(), QStringLiteral("até"));
    EXPECT_EQ(screen.RadioGroup1->title(), QStringLiteral("Estatística"));
    QStringList captions;
    for (QRadioButton *item : screen.RadioGroup1Items)
        captions << item->text();
    EXPECT_EQ(captions,
        QStringList(
            { QStringLiteral("Por Cliente"), QStringLiteral("Por Produto"), QStringLiteral("Geral - Período") }));
    EXPECT_EQ(screen.itemIndex(), 0);
    EXPECT_EQ(screen.BitBtn2->text(), QStringLiteral("&Gerar"));
    EXPECT_EQ(screen.BitBtn1->text(), QStringLiteral("&Sair"));
    // The mask's blanks and slashes are what an empty date looks like on the screen.
    EXPECT_EQ(screen.DataI->displayText(), QStringLiteral("  /  /    "));
    EXPECT_EQ(screen.Gauge1->value(), 0);
    // Focus arrives with the activation of the window, which is asynchronous, so the test waits
    // for it before sending keys to the focused widget.
    EXPECT_TRUE(waitFor([&] { return screen.DataI->hasFocus(); }));

    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), screen.DataF);
    QTest::keyClick(focused(), Qt::Key_Up);
    EXPECT_EQ(focused(), screen.DataI);
    QTest::keyClick(focused(), Qt::Key_Down);
    EXPECT_EQ(focused(), screen.DataF);
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    // From the second date the focus lands on the radio button that is chosen, here the first.
    EXPECT_EQ(focused(), screen.RadioGroup1Items[0]);
    click(screen.BitBtn1);
    EXPECT_FALSE(screen.isVisible());
}

TEST_F(TelaEstatisticasTest, ByClientShowsTheRankingTheChartAndTheDetails)
{
    TFABC screen;
    showActive(screen);
    choose(screen, QStringLiteral("01032014"), QStringLiteral("31032014"), 0);
    bool sawResult = false;
    // Must be registered before the click on `BitBtn2`, and the object has to stay in scope until
    // that click returns, as the result window runs its own event loop inside it.
    auto driver = whenModal<TFResultado>([&](TFResultado &resultado) {
        sawResult = true;
        EXPECT_EQ(resultado.windowTitle(), QStringLiteral("Tarumo"));
        EXPECT_EQ(resultado.Panel2->text(), QStringLiteral("Estatísticas - Por Cliente - R$ 1.334,49"));
        EXPECT_EQ(titles(resultado.DBGrid1), QStringList({ QStringLiteral("Descrição"), QStringLiteral("Total R$") }));
        EXPECT_EQ(gridTexts(resultado.DBGrid1),
            QStringList({ QStringLiteral("MERCADO SÃO JOÃO|1.234,50"), QStringLiteral("ANA|99,99") }));
        EXPECT_EQ(resultado.Grafico->curve().size(), 2);
        EXPECT_EQ(resultado.Grafico->current(), 0);
        // 1,234.50 of 1,334.49 is 92.5%. As the first line its accumulated share is the same, and
        // with nothing ranked above it the class is A.
        EXPECT_TRUE(resultado.Grafico->headline().startsWith(
            QStringLiteral("1º MERCADO SÃO JOÃO\n92,5% do total, 92,5% acumulado, classe A")));

        // The chart follows the grid; Enter opens the current line's details, Enter closes them and the
        // grid stays on that line.
        const struct {
            QString name;
            QStringList details;
        } lines[] = {
            { QStringLiteral("MERCADO SÃO JOÃO"), { QStringLiteral("ARROZ|1.000,00"), QStringLiteral("CAFÉ|234,50") } },
            { QStringLiteral("ANA"), { QStringLiteral("ARROZ|99,99") } },
        };
        resultado.DBGrid1->setFocus();
        // Starts on the line that is current when the window opens and moves down once, so the
        // second round proves that chart and details follow the grid.
        for (int row = 0; row < 2; ++row) {
            if (row > 0)
                QTest::keyClick(resultado.DBGrid1, Qt::Key_Down);
            EXPECT_EQ(resultado.Grafico->current(), row);
            bool sawDetails = false;
            // A new handler for each row, registered before Return opens the details; it runs
            // nested inside the handler of the result window.
            auto details = whenModal<TFMostraDetalhes>([&](TFMostraDetalhes &mostra) {
                sawDetails = true;
                EXPECT_EQ(mostra.Panel2->text(), resultado.Panel2->text());
                EXPECT_EQ(mostra.DBText1->text(), lines[row].name);
                EXPECT_EQ(gridTexts(mostra.DBGrid1), lines[row].details);
                EXPECT_TRUE(mostra.BitBtn1->isDefault());
                // The key goes to the grid, not to the button, and still closes the window,
                // because the button is the window's default.
                QTest::keyClick(mostra.DBGrid1, Qt::Key_Return);
            });
            QTest::keyClick(resultado.DBGrid1, Qt::Key_Return);
            EXPECT_TRUE(sawDetails);
            // Return must not move the grid on: the same row is current after the details have
            // closed.
            EXPECT_EQ(resultado.DBGrid1->currentIndex().row(), row);
            EXPECT_TRUE(resultado.isVisible());
        }
        // Closes the result window, which lets the click that started the ranking return.
        click(resultado.BitBtn1);
    });
    click(screen.BitBtn2);
    EXPECT_TRUE(sawResult);
    // The first check keeps the second from passing on an empty gauge whose value and maximum are
    // both 0.
    EXPECT_GT(screen.Gauge1->maximum(), 0); // read the whole item file and wrote the whole result
    EXPECT_EQ(screen.Gauge1->value(), screen.Gauge1->maximum());
    EXPECT_TRUE(screen.BitBtn2->isEnabled());
}

// Items whose client code is unknown or empty make one line without a name; the grid, the chart and
// the details call it "(cliente não cadastrado)", and its details open like any other line's.
TEST_F(TelaEstatisticasTest, TheLineWithoutANameOpensItsDetails)
{
    // An unknown code and an empty one, 300 + 65.51 = 365.51, merge into one line that ranks
    // between the two known clients.
    addItem(QStringLiteral("2014-03-10"), QStringLiteral("999999"), QStringLiteral("FEIJÃO"), 300);
    addItem(QStringLiteral("2014-03-11"), QString(), QStringLiteral("SAL"), 65.51);
    TFABC screen;
    showActive(screen);
    choose(screen, QStringLiteral("01032014"), QStringLiteral("31032014"), 0);
    bool sawDetails = false;
    auto driver = whenModal<TFResultado>([&](TFResultado &resultado) {
        // The cell's data stays empty for the nameless line; the caption in brackets belongs to
        // the painting, as the next check shows.
        EXPECT_EQ(gridTexts(resultado.DBGrid1),
            QStringList({ QStringLiteral("MERCADO SÃO JOÃO|1.234,50"), QStringLiteral("|365,51"),
                QStringLiteral("ANA|99,99") }));
        EXPECT_EQ(shownText(resultado.DBGrid1, 1, 0), QStringLiteral("(cliente não cadastrado)"));
        EXPECT_EQ(shownText(resultado.DBGrid1, 0, 0), QStringLiteral("MERCADO SÃO JOÃO"));
        resultado.DBGrid1->setFocus();
        QTest::keyClick(resultado.DBGrid1, Qt::Key_Down);
        // The whole is now 1,700.00: 365.51 is 21.5% of it, and with the 1,234.50 above it 94.1%.
        // The class is still A because the line above makes just 72.6%, short of the 80% where A
        // ends.
        EXPECT_EQ(resultado.Grafico->headline(),
            QStringLiteral("2º (cliente não cadastrado)\n21,5% do total, 94,1% acumulado, classe A"));
        auto details = whenModal<TFMostraDetalhes>([&](TFMostraDetalhes &mostra) {
            sawDetails = true;
            EXPECT_EQ(mostra.DBText1->text(), QStringLiteral("(cliente não cadastrado)"));
            // Opening the details by an empty name has to find both products, which belong to two
            // different client codes.
            EXPECT_EQ(gridTexts(mostra.DBGrid1),
                QStringList({ QStringLiteral("FEIJÃO|300,00"), QStringLiteral("SAL|65,51") }));
            click(mostra.BitBtn1);
        });
        QTest::keyClick(resultado.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(resultado.DBGrid1->currentIndex().row(), 1);
        click(resultado.BitBtn1);
    });
    click(screen.BitBtn2);
    EXPECT_TRUE(sawDetails);
}

TEST_F(TelaEstatisticasTest, ByProductOpensNoDetailsAndAnEmptyPeriodShowsZero)
{
    TFABC screen;
    showActive(screen);
    // The first period takes in 1 April, so SAL's 5,000 joins the March sales: 1,334.49 + 5,000 =
    // 6,334.49 in three products. The second has no sales, and the result window still opens, with
    // a total of zero and no rows.
    const struct {
        QString inicio, fim, title;
        int rows;
    } cases[] = {
        { QStringLiteral("01032014"), QStringLiteral("01042014"),
            QStringLiteral("Estatísticas - Por Produto - R$ 6.334,49"), 3 },
        { QStringLiteral("01012015"), QStringLiteral("31012015"),
            QStringLiteral("Estatísticas - Por Produto - R$ 0,00"), 0 },
    };
    for (const auto &c : cases) {
        choose(screen, c.inicio, c.fim, 1);
        // Stands guard for the whole round: neither a double click nor Return may open the details
        // of a product ranking.
        auto forbid = forbidModal<TFMostraDetalhes>();
        auto driver = whenModal<TFResultado>([&](TFResultado &resultado) {
            EXPECT_EQ(resultado.Panel2->text(), c.title);
            EXPECT_EQ(resultado.DBGrid1->model()->rowCount(), c.rows);
            // With no rows to hit, -1 is passed so that the double click does not aim at a row;
            // the empty grid must take it without opening anything.
            doubleClickRow(resultado.DBGrid1, c.rows > 0 ? 0 : -1);
            QTest::keyClick(resultado.DBGrid1, Qt::Key_Return);
            // Lets pending events run, so that a details window opened with a delay would still be
            // noticed before the result closes.
            settle();
            click(resultado.BitBtn1);
        });
        click(screen.BitBtn2);
        // The handler stops being active once it has met its window, so this shows that the result
        // really opened, for the empty period too.
        EXPECT_FALSE(driver->isActive());
    }
}

TEST_F(TelaEstatisticasTest, WhileARankingRunsTheButtonsAreOffAndCancelarHasAnAccelerator)
{
    TFABC screen;
    showActive(screen);
    choose(screen, QStringLiteral("01032014"), QStringLiteral("31032014"), 1);
    bool checked = false;
    // The timer is queued before the click and fires while the ranking is being made, which works
    // because the ranking lets events through as it runs. `checked` proves that it did fire.
    QTimer::singleShot(0, &screen, [&] {
        checked = true;
        EXPECT_FALSE(screen.BitBtn2->isEnabled());
        EXPECT_FALSE(screen.BitBtn1->isEnabled());
        EXPECT_TRUE(screen.Cancelar->isVisible());
        EXPECT_EQ(screen.Cancelar->text(), QStringLiteral("&Cancelar"));
        EXPECT_EQ(screen.Status->text(), QStringLiteral("Lendo as vendas do período..."));
    });
    // Without a handler to close it, the result window would hold the click below for good.
    auto driver = whenModal<TFResultado>([](TFResultado &resultado) { resultado.close(); });
    click(screen.BitBtn2);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(driver->isActive());
    // The buttons come back and the status line is cleared once the ranking has ended and its
    // window is closed.
    EXPECT_TRUE(screen.BitBtn1->isEnabled());
    EXPECT_TRUE(screen.Status->text().isEmpty());
}

// Esc, Alt+C and closing the window stop a running ranking: the previous ranking stays whole, the
// screen says so and the gauge starts again from empty; closing then closes the screen.
TEST_F(TelaEstatisticasTest, EscAltCAndClosingCancelARankingAndKeepThePreviousOne)
{
    // `closes` tells whether the screen itself should be gone afterwards: closing the window is
    // the one way that both cancels and leaves.
    const struct {
        const char *name;
        std::function<void(TFABC &)> stop;
        bool closes;
    } cases[] = {
        { "Esc", [](TFABC &screen) { QTest::keyClick(&screen, Qt::Key_Escape); }, false },
        { "Alt+C",
            [](TFABC &screen) {
                QTest::keyClick(&screen, Qt::Key_C, Qt::AltModifier);
                QTest::qWait(300); // the button's press animation, which a long ranking lets run
            },
            false },
        { "fechar", [](TFABC &screen) { screen.close(); }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFABC screen;
        showActive(screen);
        choose(screen, QStringLiteral("01032014"), QStringLiteral("31032014"), 1);
        {
            // The block ends this handler before `forbidModal` is set for the same window type, so
            // the two do not overlap.
            auto driver = whenModal<TFResultado>([](TFResultado &resultado) { resultado.close(); });
            click(screen.BitBtn2);
        }
        const QStringList previous = storedLines("abc");
        // The March ranking by product has the lines ARROZ and CAFÉ. It ends the test if that is
        // not so, since there would be no earlier result to compare with.
        ASSERT_EQ(previous.size(), 2);

        showActive(screen); // back from the result window, as the window system does
        // The ranking to be stopped differs in kind and period from the stored one: it would put
        // client names in `abc` and fill the details, so any trace of it is visible.
        choose(screen, QStringLiteral("01032014"), QStringLiteral("30042014"), 0);
        auto forbid = forbidModal<TFResultado>();
        // Queued ahead of the click, so the stop arrives while the ranking runs inside that click.
        QTimer::singleShot(0, &screen, [&] { c.stop(screen); });
        click(screen.BitBtn2);
        settle();
        EXPECT_EQ(storedLines("abc"), previous);
        // The kept ranking is by product and has no details, so anything counted here would come
        // from the cancelled one by client.
        EXPECT_EQ(storedCount("abcdetalhes"), 0);
        EXPECT_EQ(screen.Gauge1->value(), 0);
        // A maximum of 1 with the value 0 draws an empty gauge instead of leaving it where the
        // cancelled ranking had got to.
        EXPECT_EQ(screen.Gauge1->maximum(), 1);
        EXPECT_EQ(screen.isVisible(), !c.closes);
        if (!c.closes) {
            EXPECT_EQ(screen.Status->text(), QStringLiteral("Classificação cancelada: o resultado anterior foi mantido."));
            EXPECT_TRUE(screen.BitBtn2->isEnabled());
            EXPECT_FALSE(screen.Cancelar->isVisible());
        }
    }
}

// Orders of 1 March and 31 March count and the one of 28 February does not: 1,000.50 + 20.00 =
// 1,020.50. Whether an order was transmitted makes no difference.
TEST_F(TelaEstatisticasTest, GeralPeriodoListsTheOrdersOfThePeriodWithTheirTotal)
{
    addOrder(QStringLiteral("000001"), QStringLiteral("28/02/2014"), QStringLiteral("50"), QStringLiteral("N"));
    addOrder(QStringLiteral("000002"), QStringLiteral("01/03/2014"), QStringLiteral("1000,5"), QStringLiteral("S"),
        QStringLiteral("MERCADO SÃO JOÃO"));
    addOrder(QStringLiteral("000003"), QStringLiteral("31/03/2014"), QStringLiteral("20"), QStringLiteral("N"),
        QStringLiteral("ANA"));
    TFABC screen;
    showActive(screen);
    choose(screen, QStringLiteral("01032014"), QStringLiteral("31032014"), 2);
    auto driver = whenModal<TFMostraVendas>([&](TFMostraVendas &vendas) {
        EXPECT_EQ(vendas.Panel2->text(), QStringLiteral("Pedidos - Período"));
        EXPECT_EQ(vendas.Label1->text(), QStringLiteral("Período:"));
        EXPECT_EQ(vendas.Label2->text(), QStringLiteral("01/03/2014 até 31/03/2014"));
        EXPECT_EQ(vendas.Label3->text(), QStringLiteral("Total Pedidos R$:"));
        EXPECT_EQ(vendas.Label4->text(), QStringLiteral("1.020,50"));
        EXPECT_EQ(titles(vendas.DBGrid1),
            QStringList({ QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("Hora"),
                QStringLiteral("Cliente"), QStringLiteral("Total R$") }));
        EXPECT_EQ(gridTexts(vendas.DBGrid1),
            QStringList({ QStringLiteral("000002|01/03/2014|10:15:00|MERCADO SÃO JOÃO|1.000,50"),
                QStringLiteral("000003|31/03/2014|10:15:00|ANA|20,00") }));
        click(vendas.BitBtn1);
    });
    click(screen.BitBtn2);
    EXPECT_FALSE(driver->isActive());
    // The list runs on a cursor of its own, so the shared orders cursor still shows the February
    // order as well.
    EXPECT_EQ(d().Pedidos->recordCount(), 3);
    // This choice lists orders and makes no ranking, so the result table stays empty.
    EXPECT_EQ(storedCount("abc"), 0);
}

// A period that cannot be used is refused before anything is touched, naming the field to mend,
// which takes the focus; the last ranking stays.
TEST_F(TelaEstatisticasTest, ABlankImpossibleOrReversedPeriodIsRefusedNamingTheField)
{
    TFABC screen;
    showActive(screen);
    {
        // A valid ranking is made first, so that there is a result which the refused periods could
        // damage. The block ends its handler before result windows are forbidden below.
        auto driver = whenModal<TFResultado>([](TFResultado &resultado) { resultado.close(); });
        choose(screen, QStringLiteral("01032014"), QStringLiteral("31032014"), 1);
        click(screen.BitBtn2);
    }
    const QStringList previous = storedLines("abc");
    auto forbidResult = forbidModal<TFResultado>();
    auto forbidOrders = forbidModal<TFMostraVendas>();
    // Covers a blank, an unfinished and an impossible date and a reversed pair. When both dates
    // are good but reversed, the final date is the one given the focus.
    const struct {
        QString inicio, fim, message;
        bool inicioFocused;
    } cases[] = {
        { QString(), QStringLiteral("31032014"), QStringLiteral("Preencha a data inicial do período."), true },
        { QStringLiteral("01032014"), QString(), QStringLiteral("Preencha a data final do período."), false },
        { QStringLiteral("0103"), QStringLiteral("31032014"),
            QStringLiteral("A data inicial do período, '01/03/    ', não é uma data válida."), true },
        { QStringLiteral("01032014"), QStringLiteral("31022014"),
            QStringLiteral("A data final do período, '31/02/2014', não é uma data válida."), false },
        { QStringLiteral("31032014"), QStringLiteral("01032014"),
            QStringLiteral("As datas do período estão invertidas: a data final (01/03/2014) é anterior à data "
                           "inicial (31/03/2014)."),
            false },
    };
    // Each of the three statistics is tried with each of the five periods, since the check has to
    // come before any of them starts.
    for (int item : { 0, 1, 2 })
        for (const auto &c : cases) {
            SCOPED_TRACE(c.message.toStdString() + " " + std::to_string(item));
            // The edits are emptied first because typing an empty text would leave the date of the
            // previous case in place.
            screen.DataI->clear();
            screen.DataF->clear();
            choose(screen, c.inicio, c.fim, item);
            click(screen.BitBtn2);
            settle();
            // Exactly one message, and none among the errors: a refused period is a notice to the
            // user, caught before the engine sees the date.
            EXPECT_EQ(m_dialogs.messages(), QStringList { c.message });
            EXPECT_TRUE(m_dialogs.errors().isEmpty());
            // The messages gather across cases, so they are cleared for the next comparison.
            m_dialogs.clear();
            EXPECT_EQ(screen.focusWidget(), c.inicioFocused ? screen.DataI : screen.DataF);
            EXPECT_TRUE(screen.BitBtn2->isEnabled());
        }
    EXPECT_EQ(storedLines("abc"), previous);
}

// The chart names the current line's own share of the total, with the decimals a small share needs,
// also for a return (a negative line) that has pushed the running sum past the whole.
TEST(GraficoABCTest, LegendNamesEachLinesOwnShareWithTheDecimalsItNeeds)
{
    GraficoABC grafico;
    std::vector<double> valores { 400, 50, 36.5, -10 };
    // The small lines go in before the return, which stays last at index 2003. The total is 400 +
    // 50 + 36.5 + 100 - 10 = 576.5.
    valores.insert(valores.begin() + 3, 2000, 0.05); // a long tail of small lines
    grafico.setCurve(CurvaABC(valores));
    const struct {
        int linha;
        QString nome, legenda;
    } cases[] = {
        { 2, QStringLiteral("CAFÉ"), QStringLiteral("3º CAFÉ\n6,3% do total, 84,4% acumulado, classe A") },
        { 3, QStringLiteral("SAL"), QStringLiteral("4º SAL\n0,0087% do total, 84,4% acumulado, classe B") },
        { 2003, QStringLiteral("SAL"), QStringLiteral("2.004º SAL\n-1,7% do total, 100,0% acumulado, classe C") },
    };
    for (const auto &c : cases) {
        grafico.setCurrent(c.linha, c.nome);
        EXPECT_EQ(grafico.headline(), c.legenda);
    }
    // One decimal is the least shown; smaller shares get as many as two significant digits need,
    // so 0.00054 is 0,054%. Zero has no such digits and stays at 0,0%.
    const struct {
        double share;
        QString text;
    } percents[] = { { 0.925, QStringLiteral("92,5%") }, { 0.00054, QStringLiteral("0,054%") },
        { 0.0000012, QStringLiteral("0,00012%") }, { 0, QStringLiteral("0,0%") }, { 1, QStringLiteral("100,0%") },
        { 0.05, QStringLiteral("5,0%") } };
    for (const auto &p : percents)
        EXPECT_EQ(GraficoABC::percent(p.share), p.text);
}

// Where each class ends over the whole ranking, however long it is: a line belongs to the class of
// the share that the lines above it make together.
TEST(GraficoABCTest, ClassEndsNameTheFirstAndLastLineOfEachClass)
{
    const struct {
        std::vector<double> valores;
        QString ends;
    } cases[] = {
        { std::vector<double>(18344, 10.0), QStringLiteral("A: 1º a 14.676º   B: 14.677º a 17.427º   C: 17.428º a 18.344º") },
        { { 100 }, QStringLiteral("A: 1º   B: nenhuma   C: nenhuma") },
        { { 90, 9, 1 }, QStringLiteral("A: 1º   B: 2º   C: 3º") },
        { {}, QStringLiteral("A: nenhuma   B: nenhuma   C: nenhuma") },
    };
    for (const auto &c : cases) {
        GraficoABC grafico;
        grafico.setCurve(CurvaABC(c.valores));
        EXPECT_EQ(grafico.classEnds(), c.ends);
    }
}

// A click on a bar chooses its line in the grid; a click on the curve of the whole ranking chooses
// the line at that place.
TEST_F(TelaEstatisticasTest, AClickOnABarOrOnTheCurveChoosesItsLine)
{
    // Thirty items worth 100 down to 71 follow ARROZ with 1,099.99 and CAFÉ with 234.50, so there
    // are 32 lines and ITEM 01, worth 99, stands at index 3.
    for (int i = 0; i < 30; ++i)
        addItem(QStringLiteral("2014-03-02"), QString(), QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0')),
            100 - i);
    TFABC screen;
    showActive(screen);
    choose(screen, QStringLiteral("01032014"), QStringLiteral("31032014"), 1);
    bool saw = false;
    auto driver = whenModal<TFResultado>([&](TFResultado &resultado) {
        saw = true;
        GraficoABC *grafico = resultado.Grafico;
        ASSERT_EQ(grafico->curve().size(), 32);
        // `barRect` takes the index of the line in the ranking, not the place of the bar in the
        // run shown, so 3 means the fourth line.
        QTest::mouseClick(grafico, Qt::LeftButton, {}, grafico->barRect(3).center().toPoint());
        EXPECT_EQ(resultado.DBGrid1->currentIndex().row(), 3);
        EXPECT_EQ(grafico->current(), 3);
        EXPECT_TRUE(grafico->headline().startsWith(QStringLiteral("4º ITEM 01\n")))
            << grafico->headline().toStdString();
        const QRect curve = grafico->curveRect();
        // The right edge of the curve stands for the end of the ranking, so a click there selects
        // the last line, index 31, which had no bar on view near the top.
        QTest::mouseClick(grafico, Qt::LeftButton, {}, QPoint(curve.right(), curve.center().y()));
        EXPECT_EQ(resultado.DBGrid1->currentIndex().row(), 31);
        EXPECT_EQ(grafico->current(), 31);
        EXPECT_FALSE(grafico->barRect(31).isEmpty());
        EXPECT_TRUE(grafico->barRect(3).isEmpty()); // the run shown follows the current line
        click(resultado.BitBtn1);
    });
    click(screen.BitBtn2);
    EXPECT_TRUE(saw);
}

} // namespace
