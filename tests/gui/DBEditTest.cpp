/*
 * Exercises the bound line edit as a user would, with keys, clicks and focus changes, and compares
 * the text shown with the value in the field. Typed text stays pending in the edit while the table
 * only enters its edit state; the field receives it when the focus leaves or when the table posts,
 * and a cancel or Escape drops it. Tests therefore check the edit, the field and the table's state
 * separately, and the order of typing, leaving and posting matters. Refusals met on leaving are
 * read from the fixture's dialogs, while those met in a post come back as exceptions.
 */
#include "GuiFixture.h"

#include "gui/DBEdit.h"
#include "platform/AppError.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QStyleOption>

namespace
{

// Adds helpers to create bound edits and to type into them; the window, the dialogs and the record
// helpers come from GuiFixture.
class DBEditTest : public GuiFixture
{
protected:
    // The window is the parent and so owns the edit; tests keep the pointer without deleting it.
    DBEdit *makeEdit(DataSource *source, const QString &field, DBEdit::CharCase charCase = DBEdit::CharCase::Normal)
    {
        auto *edit = new DBEdit(&window);
        edit->setDataSource(source);
        edit->setDataField(field);
        edit->setCharCase(charCase);
        // Each edit goes 30 pixels below the last, at y = 10, 40, 70, so they don't all lie on the
        // same spot.
        edit->move(10, 10 + 30 * m_edits++);
        return edit;
    }

    // Replaces the whole text as a user would: select all, then type.
    static void retype(DBEdit *edit, const QString &text)
    {
        // Focus comes first, since gaining it can change the text: a number loses its grouping.
        // Selecting afterwards covers the text that is really being edited.
        edit->setFocus();
        edit->selectAll();
        typeText(edit, text);
    }

private:
    // Edits created so far in this test, which gives the next one its row.
    int m_edits = 0;
};

} // namespace

TEST_F(DBEditTest, TypingWithAutoEditOpensTheRecordAndPostWritesTheText)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    DBEdit *name = makeEdit(Dados->DSClientes, QStringLiteral("NOME"), DBEdit::CharCase::Upper);
    DBEdit *city = makeEdit(Dados->DSClientes, QStringLiteral("CIDADE"), DBEdit::CharCase::Upper);
    showWindow();
    EXPECT_EQ(name->text(), QStringLiteral("ANA"));

    // Typed in lower case with an accent, to show that the conversion covers É as well as the
    // plain letters.
    retype(name, QStringLiteral("maria josé"));
    EXPECT_EQ(Dados->Clientes->state(), Table::State::Edit);
    EXPECT_EQ(name->text(), QStringLiteral("MARIA JOSÉ"));
    EXPECT_EQ(Dados->ClientesNOME->asString(), QStringLiteral("ANA")) << "typed text stays in the edit until written";

    // Two edits with pending text: writing one must not drop the other's.
    retype(city, QStringLiteral("curitiba"));
    Dados->Clientes->post();
    EXPECT_EQ(Dados->ClientesNOME->asString(), QStringLiteral("MARIA JOSÉ"));
    EXPECT_EQ(Dados->ClientesCIDADE->asString(), QStringLiteral("CURITIBA"));
    // Once written, the text no longer counts as pending, so a later post has nothing old to write
    // again.
    EXPECT_FALSE(name->isModified());
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(DBEditTest, PendingTextIsWrittenBeforeAnImplicitSave)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000002"), QStringLiteral("BETO"));
    Dados->Clientes->first();
    DBEdit *name = makeEdit(Dados->DSClientes, QStringLiteral("NOME"), DBEdit::CharCase::Upper);
    showWindow();

    retype(name, QStringLiteral("AARAO"));
    Dados->Clientes->last(); // moving saves the record being edited
    EXPECT_EQ(Dados->Clientes->state(), Table::State::Browse);
    EXPECT_EQ(name->text(), QStringLiteral("BETO")) << "the edit follows the cursor";
    // last() left the cursor on BETO, so the test goes back to the first client to see that the
    // typed name was saved in that record and not in the next.
    ASSERT_TRUE(Dados->Clientes->locate(QStringLiteral("CODIGO"), QStringLiteral("000001")));
    EXPECT_EQ(Dados->ClientesNOME->asString(), QStringLiteral("AARAO"));
}

TEST_F(DBEditTest, LettersTurnToTheChosenCaseWhileTyped)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    DBEdit *mail = makeEdit(Dados->DSClientes, QStringLiteral("EMAIL"), DBEdit::CharCase::Lower);
    // No case is given, so this edit keeps letters as typed and serves as the comparison for the
    // converting one.
    DBEdit *plain = makeEdit(Dados->DSClientes, QStringLiteral("FONE"));
    showWindow();

    retype(mail, QStringLiteral("Ana@Loja.COM.br"));
    EXPECT_EQ(mail->text(), QStringLiteral("ana@loja.com.br"));
    retype(plain, QStringLiteral("Ramal A"));
    EXPECT_EQ(plain->text(), QStringLiteral("Ramal A"));

    // Pasted text is converted too.
    mail->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("OUTRO@X.COM"));
    mail->paste();
    EXPECT_EQ(mail->text(), QStringLiteral("outro@x.com"));
}

TEST_F(DBEditTest, MaskLiteralsAreStoredWithTheText)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    DBEdit *cep = makeEdit(Dados->DSClientes, QStringLiteral("CEP")); // declared mask "99999-999"
    DBEdit *cnpj = makeEdit(Dados->DSClientes, QStringLiteral("CNPJ"));
    // Unlike CEP, whose mask comes from the field's declaration, this one is set on the edit
    // itself.
    cnpj->setEditMask(QStringLiteral("99.999.999/9999-99"));
    showWindow();
    EXPECT_EQ(cep->editMask(), QStringLiteral("99999-999"));

    cep->setFocus();
    // In a masked edit typing starts at the cursor, so it is put at the start for the digits to
    // fill the mask from its first place.
    cep->setCursorPosition(0);
    // Only digits are typed; the mask supplies the hyphen, so 01310100 is stored as 01310-100.
    QTest::keyClicks(cep, QStringLiteral("01310100"));
    cnpj->setFocus();
    cnpj->setCursorPosition(0);
    QTest::keyClicks(cnpj, QStringLiteral("12345678000190"));
    Dados->Clientes->post();
    EXPECT_EQ(Dados->ClientesCEP->asString(), QStringLiteral("01310-100"));
    EXPECT_EQ(Dados->ClientesCNPJ->asString(), QStringLiteral("12.345.678/0001-90"));

    // Emptied, only the literals would remain: the field becomes empty.
    cep->setFocus();
    cep->selectAll();
    QTest::keyClick(cep, Qt::Key_Backspace);
    Dados->Clientes->post();
    EXPECT_TRUE(Dados->ClientesCEP->isNull());

    // Removing the mask must not touch the text: the literals are part of the stored value and
    // stay visible without it.
    cnpj->setEditMask(QString());
    EXPECT_EQ(cnpj->editMask(), QStringLiteral(""));
    EXPECT_EQ(cnpj->text(), QStringLiteral("12.345.678/0001-90"));
}

TEST_F(DBEditTest, NumbersShowFormattedAndEditWithoutGrouping)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("CANETA"), 1234.5);
    DBEdit *price = makeEdit(Dados->DSProdutos, QStringLiteral("PRECO1"));
    DBEdit *name = makeEdit(Dados->DSProdutos, QStringLiteral("NOME"));
    showWindow();
    // The focus is moved off the price before the first check, because a focused edit shows the
    // number in its ungrouped form.
    name->setFocus();
    EXPECT_EQ(price->text(), QStringLiteral("1.234,50"));
    price->setFocus();
    EXPECT_EQ(price->text(), QStringLiteral("1234,50"));
    name->setFocus();
    EXPECT_EQ(price->text(), QStringLiteral("1.234,50"));
}

TEST_F(DBEditTest, RefusedTextOnLeavingIsReportedAndTheFocusStays)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("CANETA"), 2);
    DBEdit *price = makeEdit(Dados->DSProdutos, QStringLiteral("PRECO1"));
    DBEdit *name = makeEdit(Dados->DSProdutos, QStringLiteral("NOME"));
    auto *button = new QPushButton(QStringLiteral("&Gravar"), &window);
    button->move(10, 200);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    showWindow();
    // No caption or label is set for this edit, so the message falls back to the field's own name.
    const QString message = QStringLiteral("'abc' não é um valor de ponto flutuante válido para o campo 'PRECO1'");

    retype(price, QStringLiteral("abc"));
    // Tab tries to leave, which makes the edit write its text. The number can't be read, so one
    // message appears, the focus stays and the bad text remains there to be corrected.
    QTest::keyClick(price, Qt::Key_Tab);
    EXPECT_EQ(dialogs.errors(), QStringList { message });
    EXPECT_EQ(QApplication::focusWidget(), price);
    EXPECT_EQ(price->text(), QStringLiteral("abc"));

    // A click elsewhere is refused the same way, and the clicked button does not act.
    QTest::mouseClick(button, Qt::LeftButton);
    // Lets events queued by the refused click run before the focus and the messages are checked.
    QApplication::processEvents();
    EXPECT_EQ(dialogs.errors(), (QStringList { message, message }));
    EXPECT_EQ(QApplication::focusWidget(), price);
    EXPECT_EQ(clicks, 0);

    // When the table asks, the error goes to the caller.
    EXPECT_THROW(Dados->Produtos->post(), AppError);
    // A failed post leaves the record open, so the text can be corrected and posted again.
    EXPECT_EQ(Dados->Produtos->state(), Table::State::Edit);

    // The comma is the decimal sign: "12,5" is written as 12.5 and, once the focus has left, shows
    // as 12,50.
    retype(price, QStringLiteral("12,5"));
    QTest::keyClick(price, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_DOUBLE_EQ(Dados->ProdutosPRECO1->asFloat(), 12.5);
    EXPECT_EQ(price->text(), QStringLiteral("12,50"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Still the two messages from Tab and the click: the failed post threw to its caller and
    // showed nothing.
    EXPECT_EQ(dialogs.errors().size(), 2);
}

// A refusal names the field as the screen captions it: by the caption set on the edit, or by the
// label whose accelerator leads to it.
TEST_F(DBEditTest, RefusalsNameTheFieldByItsCaption)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("CANETA"), 2);
    DBEdit *price = makeEdit(Dados->DSProdutos, QStringLiteral("PRECO1"));
    // The message must say 'Preço 1', without the accelerator mark and the closing colon of the
    // label's text.
    auto *label = new QLabel(QStringLiteral("&Preço 1:"), &window);
    label->setBuddy(price);
    DBEdit *name = makeEdit(Dados->DSProdutos, QStringLiteral("NOME"));
    name->setCaption(QStringLiteral("Descrição"));
    showWindow();

    retype(price, QStringLiteral("abc"));
    QTest::keyClick(price, Qt::Key_Tab);
    // The price must be valid again before Tab can move on; otherwise the focus would never reach
    // the name.
    retype(price, QStringLiteral("3"));
    QTest::keyClick(price, Qt::Key_Tab);
    // A text field can refuse too, here over one character it can't store. The message gives both
    // the letter and its code.
    retype(name, QStringLiteral("CANETA \u014C"));
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_EQ(dialogs.errors(),
        (QStringList { QStringLiteral("'abc' não é um valor de ponto flutuante válido para o campo 'Preço 1'"),
            QStringLiteral("O caractere 'Ō' (U+014C) não pode ser gravado no campo 'Descrição'.") }));
    EXPECT_EQ(QApplication::focusWidget(), name);
}

TEST_F(DBEditTest, WithoutAutoEditTypingIsRefusedUntilTheRecordIsOpenedForChange)
{
    Dados->Parametros->append();
    Dados->ParametrosNOME_EMPRESA->setAsString(QStringLiteral("LOJA"));
    Dados->Parametros->post();
    DBEdit *company = makeEdit(Dados->DSParametros, QStringLiteral("NOME_EMPRESA"), DBEdit::CharCase::Upper);
    showWindow();

    // retype selects everything first, so if a single key were accepted LOJA would be lost. The
    // old text and the Browse state show that not one was.
    retype(company, QStringLiteral("outra"));
    EXPECT_EQ(company->text(), QStringLiteral("LOJA"));
    EXPECT_EQ(Dados->Parametros->state(), Table::State::Browse);
    EXPECT_FALSE(company->isModified());

    Dados->Parametros->edit();
    retype(company, QStringLiteral("outra"));
    Dados->Parametros->post();
    EXPECT_EQ(Dados->ParametrosNOME_EMPRESA->asString(), QStringLiteral("OUTRA"));
}

TEST_F(DBEditTest, ReadOnlyEditsAndEscapeLeaveTheFieldAlone)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    DBEdit *code = makeEdit(Dados->DSClientes, QStringLiteral("CODIGO"));
    code->setReadOnly(true);
    DBEdit *name = makeEdit(Dados->DSClientes, QStringLiteral("NOME"));
    showWindow();

    // The typing must not even open the record, although this data source does so for the name
    // edit below.
    retype(code, QStringLiteral("999"));
    EXPECT_EQ(code->text(), QStringLiteral("000001"));
    EXPECT_EQ(Dados->Clientes->state(), Table::State::Browse);

    retype(name, QStringLiteral("BIA"));
    // Escape puts the field's value back and clears the pending mark, so the post that follows has
    // no BIA to write.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), QStringLiteral("ANA"));
    EXPECT_FALSE(name->isModified());
    Dados->Clientes->post();
    EXPECT_EQ(Dados->ClientesNOME->asString(), QStringLiteral("ANA"));
}

TEST_F(DBEditTest, CancelDropsTypedTextAndCodeChangesShow)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    DBEdit *name = makeEdit(Dados->DSClientes, QStringLiteral("NOME"));
    showWindow();

    retype(name, QStringLiteral("BIA"));
    // The cancel comes from the table, not the edit, yet it has to discard the text the edit had
    // not written.
    Dados->Clientes->cancel();
    EXPECT_EQ(name->text(), QStringLiteral("ANA"));
    EXPECT_FALSE(name->isModified());

    // A value set by code replaces what is shown, even over typed text of that very field.
    retype(name, QStringLiteral("CAIO"));
    // CAIO is still pending when the code sets DORA. The edit must forget it, or the post below
    // would write CAIO over the new value.
    Dados->ClientesNOME->setAsString(QStringLiteral("DORA"));
    EXPECT_EQ(name->text(), QStringLiteral("DORA"));
    Dados->Clientes->post();
    EXPECT_EQ(Dados->ClientesNOME->asString(), QStringLiteral("DORA"));
}

TEST_F(DBEditTest, PasswordModeShowsStars)
{
    // The appended record only gives the edit something to be bound to; it is cancelled at the end
    // and never stored.
    Dados->Parametros->append();
    DBEdit *password = makeEdit(Dados->DSParametros, QStringLiteral("SENHA"));
    password->setPasswordMode(true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QStyleOptionFrame option;
    option.initFrom(password);
    // Password mode alone leaves the masking character to the style, so the style is asked, with
    // this edit as the widget, which character it would draw.
    EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, password), int('*'));
    Dados->Parametros->cancel();
}
