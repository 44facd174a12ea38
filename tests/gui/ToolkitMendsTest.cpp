// The toolkit on the paths order entry takes: a record inserted under a grid, errors inside bound
// controls, characters a field refuses, and the desktop's keyboard habits.
#include "GuiFixture.h"

#include "gui/DBEdit.h"
#include "gui/DBGrid.h"
#include "gui/DBText.h"
#include "gui/DesktopKeys.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

using ToolkitTest = GuiFixture;

// Reads the texts through the grid's model, top to bottom, so a record still being inserted is
// included just as the grid would show it.
QStringList gridColumn(DBGrid *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

} // namespace

TEST_F(ToolkitTest, InsertedRecordShowsAsAnExtraRowAndLeavesTheStoredRowsAlone)
{
    addProduct(u"000001"_qs, u"ANEL"_qs, 1);
    addProduct(u"000002"_qs, u"BOLA"_qs, 2);
    auto *grid = new DBGrid(&window);
    grid->addColumn(*Dados->ProdutosCODIGO, u"Código"_qs);
    grid->addColumn(*Dados->ProdutosNOME, u"Nome"_qs);
    grid->setDataSource(Dados->DSProdutos);
    showWindow();
    // Stands on ANEL, row 0, before the insert, so that the cancel below has a known row to return
    // to.
    Dados->Produtos->first();

    Dados->Produtos->append();
    Dados->ProdutosNOME->setAsString(u"CAIXA"_qs);
    // The new record is not posted yet: it must come after the stored rows, as row 2, without
    // replacing the text of either.
    EXPECT_EQ(gridColumn(grid, 1), (QStringList { u"ANEL"_qs, u"BOLA"_qs, u"CAIXA"_qs }));
    EXPECT_EQ(grid->currentIndex().row(), 2);

    Dados->Produtos->cancel();
    EXPECT_EQ(gridColumn(grid, 1), (QStringList { u"ANEL"_qs, u"BOLA"_qs }));
    EXPECT_EQ(grid->currentIndex().row(), 0);

    Dados->Produtos->append();
    Dados->ProdutosNOME->setAsString(u"AAA"_qs);
    Dados->Produtos->post(); // posted, it takes its place in the order
    EXPECT_EQ(gridColumn(grid, 1), (QStringList { u"AAA"_qs, u"ANEL"_qs, u"BOLA"_qs }));
    // AAA sorts before ANEL, so the posted record moves from the extra last row to row 0 and the
    // grid's current row has to follow it.
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(ToolkitTest, ErrorsInsideBoundControlsAreReportedOnceAndShowEmpty)
{
    addClient(u"000001"_qs, u"ANA"_qs);
    auto *text = new DBText(&window);
    text->setDataSource(Dados->DSClientes);
    text->setDataField(u"NOME"_qs);
    EXPECT_EQ(text->text(), u"ANA"_qs);

    auto *grid = new DBGrid(&window);
    grid->addColumn(u"NOME"_qs, u"Nome"_qs);
    grid->setDataSource(Dados->DSClientes);
    showWindow();

    // A field the table does not have: every signal and repaint would fail again; one report.
    text->setDataField(u"NAO_EXISTE"_qs);
    // Moving the cursor, repainting and handling queued events each give the control another
    // chance to read the missing field.
    Dados->Clientes->first();
    text->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(text->text(), QString());
    // Stops the test on a wrong count, because first() below needs a list that is not empty.
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(u"NAO_EXISTE"_qs)) << qPrintable(dialogs.errors().first());

    text->setDataField(*Dados->ClientesNOME);
    EXPECT_EQ(text->text(), u"ANA"_qs);

    // The grid follows its table through a close and an open without an error.
    Dados->Clientes->close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    Dados->Clientes->open();
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), u"ANA"_qs);
    QCoreApplication::processEvents();
    // The count still includes the report about NAO_EXISTE, so 1 means that closing and reopening
    // the table added none.
    EXPECT_EQ(dialogs.errors().size(), 1);
}

TEST_F(ToolkitTest, ABoundEditRefusesACharacterTheFieldCannotHoldAndKeepsTheFocus)
{
    addClient(u"000001"_qs, u"ANA"_qs);
    auto *layout = new QVBoxLayout(&window);
    auto *name = new DBEdit(&window);
    auto *city = new DBEdit(&window);
    for (DBEdit *edit : { name, city }) {
        edit->setDataSource(Dados->DSClientes);
        layout->addWidget(edit);
    }
    name->setDataField(*Dados->ClientesNOME);
    city->setDataField(u"CIDADE"_qs);
    showWindow();
    name->setFocus();
    // With everything selected, the insert replaces ANA instead of adding to it.
    name->selectAll();
    name->insert(u"JOÃO ŞAHİN"_qs);
    emit name->textEdited(name->text());
    city->setFocus();
    ASSERT_EQ(dialogs.errors().size(), 1);
    // The text also holds 'Ã', which is accepted, and 'İ' further on; the message names just the
    // first character refused.
    EXPECT_EQ(dialogs.errors().first(), u"O caractere 'Ş' (U+015E) não pode ser gravado no campo 'NOME'."_qs);
    EXPECT_TRUE(name->hasFocus());
    // The refusal is for the whole text: no part of it, not even the valid start "JOÃO ", replaces
    // the field's value.
    EXPECT_EQ(Dados->ClientesNOME->asString(), u"ANA"_qs);
    // Abandons the change so that the record is not left in the middle of an edit when the fixture
    // is torn down.
    Dados->Clientes->cancel();
}

TEST_F(ToolkitTest, EnterPressesAFocusedButton)
{
    installDesktopKeys();
    auto *button = new QPushButton(u"&Gravar"_qs, &window);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    showWindow();
    button->setFocus();
    // A QPushButton answers Space by itself, but Return and Enter only when it is a default or
    // auto-default button. The main and keypad keys have different codes, so both are tried; one
    // click each gives 2.
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, 2);
}

TEST_F(ToolkitTest, SharedAcceleratorGoesToTheButtonOfTheCurrentPage)
{
    installDesktopKeys();
    auto *layout = new QVBoxLayout(&window);
    auto *pages = new QTabWidget(&window);
    // Created without a parent because addTab() puts it into the tab widget, which then owns it
    // together with its button.
    auto *details = new QWidget;
    auto *cancel = new QPushButton(u"&Cancelar"_qs, details);
    pages->addTab(new QWidget, u"&Consulta"_qs);
    pages->addTab(details, u"&Detalhes"_qs);
    layout->addWidget(pages);
    int cancelled = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancelled; });
    showWindow();
    // The button can answer its accelerator only while its page is showing.
    pages->setCurrentIndex(1);
    QTest::qWait(10);

    // Alt+C matches both the first tab, "&Consulta", and the button, "&Cancelar". Qt treats a
    // shared shortcut as ambiguous and would not simply click the button; here the button must win
    // and the page must stay at 1.
    QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
    QTest::qWait(300); // the button's press animation
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(pages->currentIndex(), 1);

    pages->setCurrentIndex(0); // on the list page the button is hidden: the tab's accelerator is alone
    // Alt+D belongs to the second tab, so the index going from 0 to 1 shows that tab accelerators
    // still work with the desktop keys installed.
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(pages->currentIndex(), 1);
}
