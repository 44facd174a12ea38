/*
 * Drives the products screen with key presses and clicks, then checks the widgets, the current
 * record and the stored rows. The screen and the tests share the cursor d().Produtos, so a move
 * made on the screen is read back from d(). Records must be added before open(), because the
 * opening itself is under test: it has to land on the first product with the stock box clear.
 */
#include "ScreenFixture.h"

#include "consultation/TelaProdutos.h"
#include "gui/DBEdit.h"
#include "gui/DBGrid.h"
#include "platform/Regional.h"

#include <QCheckBox>
#include <QPushButton>

class TelaProdutosTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The stocks cover the cases the stock box must tell apart: whole, zero, negative, empty
        // and fractional. Only 3, 0,5 and 12 are above zero, so the filtered list is ALICATE,
        // PARAFUSO, SERROTE. The names are in alphabetical order, so row n holds code n + 1.
        const QList<QPair<const char *, const char *>> products = { { "ALICATE", "3" }, { "BROCA", "0" },
            { "CHAVE", "-2" }, { "MARTELO", "" }, { "PARAFUSO", "0,5" }, { "SERROTE", "12" } };
        int code = 1;
        for (const auto &[name, stock] : products)
            add(d().Produtos,
                { { "CODIGO", QString::number(code++) }, { "NOME", QString::fromLatin1(name) },
                    { "ESTOQUE_LOJA", QString::fromLatin1(stock) }, { "PRECO1", QStringLiteral("10") } });
        // Leaves the cursor on SERROTE, so finding ALICATE after open() proves that the screen
        // went to the first record itself.
        d().Produtos->last();
    }

    std::unique_ptr<TFProdutos> open()
    {
        auto screen = std::make_unique<TFProdutos>(nullptr);
        showActive(*screen);
        return screen;
    }

    // Walks the rows up to recordCount(), which follows the filter: three names with the stock box
    // on, six with it off.
    QStringList listedNames()
    {
        QStringList names;
        Table &produtos = *d().Produtos;
        for (int row = 0; row < produtos.recordCount(); ++row)
            names << produtos.valueAt(row, *d().ProdutosNOME).toString();
        return names;
    }

    QString storedPrice(const char *name)
    {
        auto st = d().database().prepare(QStringLiteral("SELECT PRECO1 FROM produtos WHERE NOME=?"));
        st->bind(1, QString::fromLatin1(name));
        return st->step() ? regional::floatToStr(st->column(0).toDouble()) : QStringLiteral("<none>");
    }
};

TEST_F(TelaProdutosTest, StockBoxShowsOnlyProductsInStockFromTheFirst)
{
    auto s = open();
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    EXPECT_EQ(focused(), s->Consulta);
    EXPECT_FALSE(s->CheckBox1->isChecked());
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("ALICATE"));
    EXPECT_EQ(s->DBGrid1->gridModel()->rowCount(), 6);
    // Row 4 is PARAFUSO, counting from zero; its stock "0,5" is shown with three decimals.
    EXPECT_EQ(s->DBGrid1->gridModel()->data(s->DBGrid1->gridModel()->index(4, 2)).toString(), QStringLiteral("0,500"));

    // Moves to BROCA, whose zero stock drops it from the list, so the return to ALICATE below
    // comes from the click.
    QTest::keyClick(s->Consulta, Qt::Key_Down);
    click(s->CheckBox1);
    EXPECT_EQ(listedNames(),
        (QStringList { QStringLiteral("ALICATE"), QStringLiteral("PARAFUSO"), QStringLiteral("SERROTE") }));
    EXPECT_EQ(s->DBGrid1->gridModel()->rowCount(), 3);
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("ALICATE"));

    // With the filter on, Down goes from ALICATE to PARAFUSO; clearing the box must go back to the
    // first product again.
    QTest::keyClick(s->Consulta, Qt::Key_Down);
    click(s->CheckBox1);
    EXPECT_EQ(listedNames().size(), 6);
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("ALICATE"));
}

TEST_F(TelaProdutosTest, APriceTypedOnTheDetailsIsStoredWhenMovingToTheNextProduct)
{
    auto s = open();
    type(s->Consulta, QStringLiteral("mar"));
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("MARTELO"));
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_EQ(s->DBEdit7->text(), QStringLiteral("10,00"));
    EXPECT_GT(s->DBEdit7->font().pointSizeF(), s->DBEdit1->font().pointSizeF());
    EXPECT_TRUE(s->DBEdit7->font().bold());

    s->DBEdit7->setFocus();
    // Selects the shown 10,00 so that the typed digits replace it instead of joining it.
    s->DBEdit7->selectAll();
    QTest::keyClicks(s->DBEdit7, QStringLiteral("1234,5"));
    // The move itself must post the pending edit: nothing else here saves the price before it is
    // read from the database.
    click(s->BitBtn6);
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("PARAFUSO"));
    EXPECT_FALSE(d().Produtos->isEditing());
    EXPECT_EQ(storedPrice("MARTELO"), QStringLiteral("1234,5"));

    // From PARAFUSO the three buttons go to the first product, to the last, and back one from
    // there, which is PARAFUSO again.
    click(s->BitBtn4);
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("ALICATE"));
    click(s->BitBtn7);
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("SERROTE"));
    click(s->BitBtn5);
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("PARAFUSO"));
}

TEST_F(TelaProdutosTest, ClosingSavesTheTypedChangeAndSwitchesTheStockFilterOff)
{
    auto s = open();
    click(s->CheckBox1);
    // The rest depends on the filter: one Down from ALICATE reaches PARAFUSO only while BROCA and
    // CHAVE are hidden.
    ASSERT_TRUE(d().Produtos->filtered());
    QTest::keyClick(s->Consulta, Qt::Key_Down);
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    s->DBEdit9->setFocus();
    QTest::keyClicks(s->DBEdit9, QStringLiteral("7"));
    // The 7 has not been posted yet, so closing has to save it as well as remove the filter.
    click(s->BitBtn1);
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(d().Produtos->filtered());
    EXPECT_FALSE(d().Produtos->isEditing());
    EXPECT_EQ(d().Produtos->recordCount(), 6);
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("ALICATE"));
    auto st = d().database().prepare(QStringLiteral("SELECT PRECO3 FROM produtos WHERE NOME='PARAFUSO'"));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).toDouble(), 7.0);

    // The next opening starts unfiltered with the box clear.
    auto again = open();
    EXPECT_FALSE(again->CheckBox1->isChecked());
    EXPECT_EQ(again->DBGrid1->gridModel()->rowCount(), 6);
}

TEST_F(TelaProdutosTest, SearchEditAndDoubleClickTurnToTheDetails)
{
    auto s = open();
    type(s->Consulta, QStringLiteral("ch"));
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("CHAVE"));
    // Up in the search edit moves the list from CHAVE to BROCA, while the text cursor stays after
    // the two typed letters.
    QTest::keyClick(s->Consulta, Qt::Key_Up);
    EXPECT_EQ(d().ProdutosNOME->asString(), QStringLiteral("BROCA"));
    EXPECT_EQ(s->Consulta->cursorPosition(), 2);
    doubleClickRow(s->DBGrid1, 1);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_EQ(s->DBEdit2->text(), QStringLiteral("BROCA"));

    // Back on "&Consulta" the focus is in the search edit; with no product listed, a double-click
    // stays there and Enter still turns to the details.
    clickTab(s->Paginas, s->Acesso);
    EXPECT_EQ(focused(), s->Consulta);
    // The loop has no step of its own: each deletion brings the following record under the cursor,
    // until none is left.
    for (d().Produtos->first(); !d().Produtos->eof();)
        d().Produtos->deleteRecord();
    doubleClickRow(s->DBGrid1, -1);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
}

// Typed as it comes, with or without accents and capitals, the search finds names stored in mixed
// case and with accents, and the list shows them in Portuguese order.
TEST_F(TelaProdutosTest, SearchIgnoresCaseAndAccents)
{
    add(d().Produtos, { { "CODIGO", u"7"_qs }, { "NOME", u"Parafuso Phillips"_qs } });
    add(d().Produtos, { { "CODIGO", u"8"_qs }, { "NOME", u"AÇÚCAR"_qs } });
    add(d().Produtos, { { "CODIGO", u"9"_qs }, { "NOME", u"ÓLEO DE SOJA"_qs } });
    auto s = open();
    // A plain byte comparison would put AÇÚCAR after ALICATE and ÓLEO DE SOJA after SERROTE, so
    // this list fails without the Portuguese order.
    EXPECT_EQ(listedNames(),
        QStringList({ u"AÇÚCAR"_qs, u"ALICATE"_qs, u"BROCA"_qs, u"CHAVE"_qs, u"MARTELO"_qs, u"ÓLEO DE SOJA"_qs,
            u"PARAFUSO"_qs, u"Parafuso Phillips"_qs, u"SERROTE"_qs }));
    // The last search needs its space and final letter: "parafuso" alone also matches PARAFUSO,
    // which is listed earlier.
    const QList<QPair<QString, QString>> searches = {
        { u"acucar"_qs, u"AÇÚCAR"_qs },
        { u"oleo"_qs, u"ÓLEO DE SOJA"_qs },
        { u"parafuso p"_qs, u"Parafuso Phillips"_qs },
    };
    for (const auto &[typed, found] : searches) {
        s->Consulta->clear();
        type(s->Consulta, typed);
        EXPECT_EQ(d().ProdutosNOME->asString(), found) << qPrintable(typed);
    }
}
