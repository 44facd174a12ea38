/*
 * Binds display, choice, check and lookup controls to table fields and checks both directions: a
 * change in the table shows in the control, and a user's choice reaches the field. Each test
 * stores its records, creates a control as a child of the fixture's window, sets its source and
 * field, and then drives either the table or the control. Tests that send keys or clicks show the
 * window first. The tables are reached through the shared Dados object, so what a control does is
 * read back from the same cursor it is bound to.
 */
#include "GuiFixture.h"

#include "gui/DBCheckBox.h"
#include "gui/DBComboBox.h"
#include "gui/DBLookupComboBox.h"
#include "gui/DBText.h"

#include <QSignalSpy>

namespace
{

using BoundControlsTest = GuiFixture;

// Appending moves the table's own cursor, so a test that depends on the current city has to
// position it afterwards.
void addCity(const QString &city)
{
    Dados->Cidades->append();
    Dados->CidadesCIDADE->setAsString(city);
    Dados->Cidades->post();
}

} // namespace

TEST_F(BoundControlsTest, DBTextFollowsEveryChange)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("CANETA"), 1234.5);
    addProduct(QStringLiteral("000002"), QStringLiteral("LAPIS"), 3);
    // The cursor has to be on the 1234.5 record before the control is bound, as its price is the
    // first text expected.
    Dados->Produtos->first();
    auto *price = new DBText(&window);
    price->setDataSource(Dados->DSProdutos);
    price->setDataField(QStringLiteral("PRECO1"));
    // Nothing has moved since the binding, so setting the field alone must fill the text: 1234.5
    // shows with a dot for thousands, a comma and two decimals.
    EXPECT_EQ(price->text(), QStringLiteral("1.234,50"));

    Dados->Produtos->next();
    EXPECT_EQ(price->text(), QStringLiteral("3,00"));
    Dados->Produtos->edit();
    // The new price shows before any post, and the cancel below brings back the stored 3.
    Dados->ProdutosPRECO1->setAsFloat(7.25);
    EXPECT_EQ(price->text(), QStringLiteral("7,25"));
    Dados->Produtos->cancel();
    EXPECT_EQ(price->text(), QStringLiteral("3,00"));
    // No product has this name, so the filter leaves no current record. The text must then be
    // empty instead of keeping the last price, and the same holds once the table is closed.
    Dados->Produtos->setFilter(QStringLiteral("NOME='NADA'"));
    Dados->Produtos->setFiltered(true);
    EXPECT_EQ(price->text(), QStringLiteral(""));
    Dados->Produtos->close();
    EXPECT_EQ(price->text(), QStringLiteral(""));

    showWindow();
    QSignalSpy doubleClicks(price, &DBText::doubleClicked);
    QTest::mouseDClick(price, Qt::LeftButton);
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST_F(BoundControlsTest, DBComboBoxWritesTheChosenItem)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    auto *kind = new DBComboBox(&window);
    kind->addItems({ QStringLiteral("F"), QStringLiteral("J") });
    kind->setDataSource(Dados->DSClientes);
    kind->setDataField(QStringLiteral("CONCEITO"));
    showWindow();
    EXPECT_EQ(kind->currentIndex(), -1) << "an empty field is no choice";

    kind->setFocus();
    // From no choice (-1), Down picks entry 0, "F". That one key both opens the record for change
    // and puts the value in the field.
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_EQ(Dados->Clientes->state(), Table::State::Edit);
    EXPECT_EQ(Dados->ClientesCONCEITO->asString(), QStringLiteral("F"));
    QTest::keyClick(kind, Qt::Key_Down);
    Dados->Clientes->post();
    EXPECT_EQ(Dados->ClientesCONCEITO->asString(), QStringLiteral("J"));

    // Now the other direction: a value set by code moves the box to "F", and cancelling takes it
    // back to the posted "J".
    Dados->Clientes->edit();
    Dados->ClientesCONCEITO->setAsString(QStringLiteral("F"));
    EXPECT_EQ(kind->currentText(), QStringLiteral("F"));
    Dados->Clientes->cancel();
    EXPECT_EQ(kind->currentText(), QStringLiteral("J"));
}

TEST_F(BoundControlsTest, DBCheckBoxWritesCheckedAndUncheckedValues)
{
    Dados->Parametros->append();
    // Lower case on purpose: the box writes capitals, but must also recognise a value stored this
    // way.
    Dados->ParametrosALTERA_PRECO->setAsString(QStringLiteral("s"));
    Dados->Parametros->post();
    auto *check = new DBCheckBox(QStringLiteral("Altera"), &window);
    check->setDataSource(Dados->DSParametros);
    check->setDataField(QStringLiteral("ALTERA_PRECO"));
    showWindow();
    EXPECT_TRUE(check->isChecked()) << "the checked value matches without regard to case";

    // Without autoEdit the click is refused while the record is not being changed.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(Dados->Parametros->state(), Table::State::Browse);

    // With the record opened by code, the same click is accepted and writes the unchecked value,
    // "N".
    Dados->Parametros->edit();
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(Dados->ParametrosALTERA_PRECO->asString(), QStringLiteral("N"));
    // The field still holds "N", which is neither of the new values. The next click must
    // nevertheless check the box and write "True".
    check->setValueChecked(QStringLiteral("True"));
    check->setValueUnchecked(QStringLiteral("False"));
    QTest::mouseClick(check, Qt::LeftButton);
    Dados->Parametros->post();
    EXPECT_EQ(Dados->ParametrosALTERA_PRECO->asString(), QStringLiteral("True"));
}

TEST_F(BoundControlsTest, LookupBoxMakesTheChosenCityCurrent)
{
    addCity(QStringLiteral("CURITIBA"));
    addCity(QStringLiteral("ARAUCARIA"));
    addCity(QStringLiteral("LONDRINA"));
    Dados->Cidades->first();
    auto *cities = new DBLookupComboBox(&window);
    cities->setListSource(Dados->DSCidades);
    cities->setListField(QStringLiteral("CIDADE"));
    showWindow();

    // Entries in the list table's order; reading them does not move it.
    EXPECT_EQ(cities->count(), 3);
    // The order is the one in which the cities were added; sorted by name, ARAUCARIA would come
    // first.
    EXPECT_EQ(cities->itemText(0), QStringLiteral("CURITIBA"));
    EXPECT_EQ(Dados->CidadesCIDADE->asString(), QStringLiteral("CURITIBA"));

    cities->setFocus();
    // The box starts with no choice even though CURITIBA is the current record, so it takes two
    // presses to reach entry 1: from -1 to 0, then to 1.
    QTest::keyClick(cities, Qt::Key_Down);
    QTest::keyClick(cities, Qt::Key_Down);
    EXPECT_EQ(cities->currentText(), QStringLiteral("ARAUCARIA"));
    // This box has a list source but no data source, so choosing an entry has no field to write
    // and moves the list table's cursor instead.
    EXPECT_EQ(Dados->CidadesCIDADE->asString(), QStringLiteral("ARAUCARIA"));

    // A city added later is listed once the list is reread, and the choice stays.
    addCity(QStringLiteral("MARINGA"));
    cities->refreshItems();
    EXPECT_EQ(cities->count(), 4);
    EXPECT_EQ(cities->currentText(), QStringLiteral("ARAUCARIA"));
}

TEST_F(BoundControlsTest, BoundLookupBoxWritesTheKey)
{
    addCity(QStringLiteral("CURITIBA"));
    addCity(QStringLiteral("LONDRINA"));
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"), QStringLiteral("LONDRINA"));
    auto *city = new DBLookupComboBox(&window);
    city->setListSource(Dados->DSCidades);
    city->setListField(QStringLiteral("CIDADE"));
    // The list source supplies the entries; the data source names the client's field that receives
    // the chosen one.
    city->setDataSource(Dados->DSClientes);
    city->setDataField(QStringLiteral("CIDADE"));
    showWindow();
    EXPECT_EQ(city->currentText(), QStringLiteral("LONDRINA"));

    city->setFocus();
    // Up goes from LONDRINA, entry 1, to CURITIBA, entry 0. The choice is written to the client
    // and also makes that city current in the list table.
    QTest::keyClick(city, Qt::Key_Up);
    Dados->Clientes->post();
    EXPECT_EQ(Dados->ClientesCIDADE->asString(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(Dados->CidadesCIDADE->asString(), QStringLiteral("CURITIBA"));
}
