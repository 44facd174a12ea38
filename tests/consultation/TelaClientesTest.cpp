/*
 * Drives the client register screen through real mouse clicks and key events, then compares what
 * the widgets show with what the database holds. Most tests seed clients, open the screen, turn
 * from the search page to the details and save, cancel or delete there. Dialogs are scripted: an
 * answer is queued before the click that raises the question, and the recorded calls are cleared
 * before the next check. The PRECO marker runs through many tests: "N" for a received client, "A"
 * once it has been changed here, "+" for one created here. An error left uncleared fails the test
 * at tear-down.
 */
#include "ScreenFixture.h"
#include "app/ModalDriver.h"

#include "consultation/TelaClientes.h"
#include "gui/DBComboBox.h"
#include "gui/DBGrid.h"
#include "gui/DBLookupComboBox.h"
#include "gui/DesktopKeys.h"
#include "gui/MessageBoxDialogs.h"
#include "platform/Regional.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>

class TelaClientesTest : public ScreenFixture
{
protected:
    // Starts the counter at 100, so the first new client gets code 000100, a number several tests
    // expect. A test that needs another start calls setProximaNf again, which edits the one
    // parameters record instead of adding a second.
    void SetUp() override
    {
        // The base set-up goes first because the counter is written through the data module.
        ScreenFixture::SetUp();
        setProximaNf(QStringLiteral("100"));
    }

    // Opens the register as the main menu does and waits until it is on screen.
    std::unique_ptr<TFClientes> open(bool novoCliente = false, bool preenchePedido = false)
    {
        auto screen = std::make_unique<TFClientes>(nullptr);
        // Both flags are set before the screen is shown: with NovoCliente the tests expect the new
        // client to be open already when this method returns.
        screen->NovoCliente = novoCliente;
        screen->PreenchePedido = preenchePedido;
        showActive(*screen);
        return screen;
    }

    // The state outside a change: the details panel is locked, and saving and cancelling are
    // disabled. BitBtn5 and BitBtn6 are left out, so a failure here never points at them.
    static bool browsing(const TFClientes &s)
    {
        return !s.Panel12->isEnabled() && s.B1->isEnabled() && s.B2->isEnabled() && s.B3->isEnabled()
            && s.BitBtn4->isEnabled() && s.BitBtn7->isEnabled() && !s.B4->isEnabled() && !s.B5->isEnabled();
    }

    // The state during a change. It is not the plain negation of browsing: a half-switched screen
    // fails both, which is why tests check for the state they expect instead of the absence of the
    // other. One button that browsing looks at is left out here, because a new client leaves it
    // enabled.
    static bool changing(const TFClientes &s)
    {
        return s.Panel12->isEnabled() && !s.B2->isEnabled() && !s.B3->isEnabled() && !s.BitBtn4->isEnabled()
            && !s.BitBtn5->isEnabled() && !s.BitBtn6->isEnabled() && !s.BitBtn7->isEnabled() && s.B4->isEnabled()
            && s.B5->isEnabled();
    }

    // Replaces the text of an edit by typing over it.
    static void retype(QLineEdit *edit, const QString &text)
    {
        // Selecting the whole text makes the first key replace it. type() puts the caret at the
        // start instead and would leave the old text behind the new.
        edit->setFocus();
        edit->selectAll();
        keys(edit, text);
    }

    // Moves the list to the client with `code`, as the user would by searching.
    void goTo(TFClientes &s, const QString &name)
    {
        // Emptied first because type() puts the caret at the start, so the new name would
        // otherwise run into the old search text. The whole name is typed and must match exactly,
        // so names should be unique within a test. A failed ASSERT here ends this helper, not the
        // test that called it.
        s.Consulta->clear();
        type(s.Consulta, name);
        ASSERT_EQ(d().ClientesNOME->asString(), name);
    }
};

// A received client turns from "N" to "A" at its first save, while a client created here keeps "+"
// through three saves in a row.
TEST_F(TelaClientesTest, AlterarAndGravarMarkReceivedClientsAndKeepClientsCreatedHere)
{
    addClient(QStringLiteral("000001"), QStringLiteral("RECEBIDO"));
    auto s = open();
    EXPECT_TRUE(browsing(*s));
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    EXPECT_EQ(focused(), s->Consulta);

    // Enter in the search edit turns to the details page, where the next button has to be showing
    // for click() to work.
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    click(s->B2);
    EXPECT_TRUE(changing(*s));
    EXPECT_EQ(focused(), s->DBEdit2);
    click(s->B4);
    EXPECT_TRUE(browsing(*s));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "PRECO"), QStringLiteral("A"));

    // Back to the search page first, since the next button must be showing to be clicked.
    clickTab(s->Paginas, s->Acesso);
    click(s->B1);
    const QString created = d().ClientesCODIGO->asString();
    EXPECT_EQ(created, QStringLiteral("000100"));
    for (const QString &name : { QStringLiteral("primeiro"), QStringLiteral("segundo"), QStringLiteral("terceiro") }) {
        // The new client is already open for changes on the first pass; after each save the screen
        // is browsing again, so the second and third passes have to reopen it.
        if (!changing(*s))
            click(s->B2);
        s->DBEdit2->selectAll();
        QTest::keyClicks(s->DBEdit2, name);
        click(s->B4);
        // Names are typed in lower case and stored in capitals: "primeiro" becomes "PRIMEIRO".
        EXPECT_EQ(storedClient(created, "NOME"), name.toUpper());
        EXPECT_EQ(storedClient(created, "PRECO"), QStringLiteral("+"));
    }
}

// A cancelled new client must not use up a number. Two are dropped here, one after a question and
// one silently, and the third still gets code 000001.
TEST_F(TelaClientesTest, NovoThenCancelarLeavesTheRegisterAndProximoClienteAsTheyWere)
{
    // An empty counter counts as 1: the new client shows 000001, and once it is saved the counter
    // holds "2".
    setProximaNf(QString());
    addClient(QStringLiteral("000050"), QStringLiteral("ZULMIRA"));
    auto s = open();
    click(s->B1);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_TRUE(changing(*s));
    EXPECT_TRUE(s->B1->isEnabled());
    EXPECT_EQ(focused(), s->DBEdit2);
    EXPECT_EQ(s->DBEdit1->text(), QStringLiteral("000001"));

    QTest::keyClicks(s->DBEdit2, QStringLiteral("fulano"));
    EXPECT_EQ(s->DBEdit2->text(), QStringLiteral("FULANO"));
    m_dialogs.answerQuestion(true); // "Descartar o que foi digitado neste cliente?"
    click(s->B5);
    // Forgets the question just asked, so that the later check for no calls covers only the silent
    // cancel.
    m_dialogs.clear();
    EXPECT_TRUE(browsing(*s));
    EXPECT_EQ(storedCount("clientes"), 1);
    // The counter is still empty: it moves when the client is saved, not when its code is handed
    // out.
    EXPECT_EQ(d().ParametrosPROXIMA_NF->asString(), QStringLiteral(""));
    EXPECT_EQ(s->DBGrid1->gridModel()->rowCount(), 1);
    // The list is back on the client that was current before.
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ZULMIRA"));

    // Nothing typed: turning back to the list drops the new client without a word.
    clickTab(s->Paginas, s->Acesso);
    // No answer is queued this time, because no question is expected.
    click(s->B1);
    clickTab(s->Paginas, s->Acesso);
    EXPECT_TRUE(browsing(*s));
    EXPECT_EQ(storedCount("clientes"), 1);
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // A client needs a name: "&Gravar" says so and keeps the client open with the focus on the name.
    clickTab(s->Paginas, s->Acesso);
    click(s->B1);
    // Fills the address and leaves the name empty, so the save has something to keep but lacks the
    // one thing it requires.
    type(s->DBEdit4, QStringLiteral("rua sem nome"));
    click(s->B4);
    EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Informe o nome ou a razão social do cliente.") });
    EXPECT_TRUE(changing(*s));
    EXPECT_EQ(focused(), s->DBEdit2);
    EXPECT_EQ(storedCount("clientes"), 1);
    m_dialogs.clear();
    type(s->DBEdit2, QStringLiteral("bento"));
    click(s->B4);
    EXPECT_TRUE(browsing(*s));
    // Code 000001 again, although two earlier new clients had shown it.
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "NOME"), QStringLiteral("BENTO"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "PRECO"), QStringLiteral("+"));
    EXPECT_EQ(d().ParametrosPROXIMA_NF->asString(), QStringLiteral("2"));
}

// A client of the head office arrives with "Fis/Jur" empty; the tax number keeps its form, whatever
// the mask the list would choose.
TEST_F(TelaClientesTest, AlterarKeepsAHeadOfficeTaxNumberByteForByte)
{
    // The mask is the one expected after leaving the list with nothing chosen; empty means that
    // the number's form fits neither mask.
    struct Case {
        QString cnpj;
        QString mask;
    };
    // Punctuation decides the mask. "11.222.333/0001-81" gets the company mask, but the same
    // fourteen digits without punctuation get none, since a mask would rewrite them. The fourth
    // number has a wrong check digit and must still be kept without a question.
    const QList<Case> clients = {
        { QStringLiteral("11.222.333/0001-81"), TFClientes::companyMask },
        { QStringLiteral("529.982.247-25"), TFClientes::personMask },
        { QStringLiteral("11222333000181"), QString() },
        { QStringLiteral("19.066.532/0001-57"), TFClientes::companyMask },
        { QStringLiteral("ISENTO"), QString() },
    };
    // Codes follow the order of the list above, so the fourth client is 000004, the one corrected
    // at the end of the test.
    int code = 1;
    for (const Case &c : clients)
        add(d().Clientes,
            { { "CODIGO", ClientesLogic::codeOf(code++) }, { "NOME", QStringLiteral("CLIENTE ") + c.cnpj },
                { "PRECO", QStringLiteral("N") }, { "CNPJ", c.cnpj } });
    auto s = open();
    for (const Case &c : clients) {
        // Names the client in any failure message, as the same checks run for each of them.
        SCOPED_TRACE(c.cnpj.toStdString());
        goTo(*s, QStringLiteral("CLIENTE ") + c.cnpj);
        QTest::keyClick(s->Consulta, Qt::Key_Return);
        click(s->B2);
        // Through the list by Enter, leaving it with nothing chosen, to the tax number.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(focused(), Qt::Key_Return);
        // Eight steps from the name: the list, then DBEdit3 to DBEdit8, then DBEdit9. A change to
        // the focus order breaks this count, hence the ASSERT before the mask is read.
        ASSERT_EQ(focused(), s->DBEdit9);
        EXPECT_EQ(s->DBComboBox1->currentText(), QStringLiteral(""));
        EXPECT_EQ(s->DBEdit9->editMask(), c.mask);
        EXPECT_EQ(s->DBEdit9->text(), c.cnpj);
        // As the head office sent it: kept without a question, however it is written.
        click(s->B4);
        EXPECT_TRUE(browsing(*s));
        EXPECT_EQ(storedClient(d().ClientesCODIGO->asString(), "CNPJ"), c.cnpj);
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        // Starts the next client with an empty record, so a failure here is not reported again
        // there.
        m_dialogs.clear();
        clickTab(s->Paginas, s->Acesso);
    }

    // Correcting the wrong check digit under the mask keeps the form: 0 typed over the final 7.
    goTo(*s, QStringLiteral("CLIENTE 19.066.532/0001-57"));
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    click(s->B2);
    s->DBComboBox1->setFocus();
    // Enter leaves the list, and that sets the mask on the tax number. Going straight to the edit
    // would test it without one.
    QTest::keyClick(s->DBComboBox1, Qt::Key_Return);
    s->DBEdit9->setFocus();
    // With the caret at the end, Backspace removes the 7 and the 0 takes its place, while the
    // punctuation stays.
    s->DBEdit9->end(false);
    QTest::keyClick(s->DBEdit9, Qt::Key_Backspace);
    QTest::keyClick(s->DBEdit9, Qt::Key_0);
    click(s->B4);
    EXPECT_TRUE(browsing(*s));
    // 50 is the valid ending: the weighted sums are 182 and 177, with remainders 6 and 1 by 11,
    // which give the digits 5 and 0. So this save needs no answer.
    EXPECT_EQ(storedClient(QStringLiteral("000004"), "CNPJ"), QStringLiteral("19.066.532/0001-50"));
    EXPECT_EQ(storedClient(QStringLiteral("000004"), "PRECO"), QStringLiteral("A"));
}

// Each finding stops the save with the focus where it is corrected; a tax number or phone the
// salesperson confirms is stored as typed, an e-mail must be corrected.
TEST_F(TelaClientesTest, GravarChecksTaxNumberEmailAndPhones)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    auto s = open();
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    click(s->B2);
    // Enters three bad values at once to show the order of the checks: tax number, e-mail, fax.
    // For 123456789 the sums 210 and 255 leave 1 and 2 by 11, giving the digits 0 and 9, so the
    // ending 00 is wrong and 09 would be right.
    type(s->DBEdit9, QStringLiteral("123.456.789-00"));
    type(s->DBEdit14, QStringLiteral("teste.email@@exemplo"));
    type(s->DBEdit13, QStringLiteral("abc"));

    m_dialogs.answerQuestion(false);
    click(s->B4);
    // One question although three values are bad: a refusal ends the save at the first finding.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls()[0].text,
        QStringLiteral("O CPF/CNPJ \"123.456.789-00\" não é um CPF válido: os dígitos verificadores não conferem."
                       "\rGravar assim mesmo?"));
    EXPECT_EQ(m_dialogs.calls()[0].detail, QStringLiteral("&Não"));
    EXPECT_EQ(focused(), s->DBEdit9);
    EXPECT_TRUE(changing(*s));
    m_dialogs.clear();

    // Answers are used in the order they were queued. The tax number is asked about again, as a
    // confirmation does not outlast a save that was stopped, and the second answer goes to the
    // e-mail.
    m_dialogs.answerQuestion(true);
    m_dialogs.answerQuestion(false);
    click(s->B4);
    EXPECT_EQ(m_dialogs.questions().last(),
        QStringLiteral("O e-mail \"teste.email@@exemplo\" não parece um endereço válido (como "
                       "nome@empresa.com.br).\rGravar assim mesmo?"));
    EXPECT_EQ(focused(), s->DBEdit14);
    // Still "N": confirming the tax number stored nothing, because the e-mail then stopped the
    // save.
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "PRECO"), QStringLiteral("N"));
    m_dialogs.clear();

    retype(s->DBEdit14, QStringLiteral("teste.email@exemplo.com.br"));
    // The e-mail is now good and raises no question, so the second answer reaches the fax.
    m_dialogs.answerQuestion(true);
    m_dialogs.answerQuestion(false);
    click(s->B4);
    EXPECT_EQ(m_dialogs.questions().last(),
        QStringLiteral("O Fax \"abc\" não parece um número de telefone.\rGravar assim mesmo?"));
    EXPECT_EQ(focused(), s->DBEdit13);
    m_dialogs.clear();

    retype(s->DBEdit13, QStringLiteral("(11) 3456-7890"));
    // One answer is enough: only the tax number is still in doubt.
    m_dialogs.answerQuestion(true);
    click(s->B4);
    EXPECT_TRUE(browsing(*s));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "CNPJ"), QStringLiteral("123.456.789-00"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "EMAIL"), QStringLiteral("teste.email@exemplo.com.br"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "FAX"), QStringLiteral("(11) 3456-7890"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "PRECO"), QStringLiteral("A"));
}

// Covers both ends of numbering: a code already taken is skipped, and a counter beyond six digits
// is refused.
TEST_F(TelaClientesTest, NovoOnACodeInUseMovesOnAndPastTheLastCodeIsRefused)
{
    // The counter points at 7, but 000007 came from the head office, so the new client gets
    // 000008.
    setProximaNf(QStringLiteral("7"));
    addClient(QStringLiteral("000007"), QStringLiteral("DA MATRIZ"));
    auto s = open();
    click(s->B1);
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000008"));
    // Nothing was typed, so cancelling asks nothing and needs no queued answer.
    click(s->B5);
    clickTab(s->Paginas, s->Acesso);

    // One more than 999999, the highest code that fits in six digits.
    setProximaNf(QStringLiteral("1000000"));
    click(s->B1);
    ASSERT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_TRUE(m_dialogs.errors().first().contains(QStringLiteral("999999")));
    // The error was expected and has been checked; left in place it would fail the test at
    // tear-down.
    m_dialogs.clear();
    EXPECT_TRUE(browsing(*s));
    EXPECT_EQ(storedCount("clientes"), 1);
}

// Walks the details from field to field with the keyboard, then types into five of them to show
// that each has its own entry rule.
TEST_F(TelaClientesTest, DetailsEditsFollowTheEntryRulesAndTheFocusOrder)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    auto s = open();
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    click(s->B2);
    EXPECT_TRUE(s->DBEdit16->isReadOnly());
    EXPECT_TRUE(s->DBEdit1->isReadOnly());
    // Tab passes over a control with click focus, yet the walk below still reaches the code by
    // Enter and the arrows, as the last stop.
    EXPECT_EQ(s->DBEdit1->focusPolicy(), Qt::ClickFocus);

    // Enter and the down arrow move forward through the details, the up arrow back.
    const QList<QWidget *> order = { s->DBEdit2, s->DBComboBox1, s->DBEdit3, s->DBEdit4, s->DBEdit5, s->DBEdit6,
        s->DBEdit7, s->DBEdit8, s->DBEdit9, s->DBEdit10, s->DBEdit11, s->DBEdit16, s->DBEdit14, s->DBEdit18,
        s->DBEdit12, s->DBEdit13, s->DBEdit15, s->DBEdit1 };
    s->DBEdit2->setFocus();
    for (int i = 1; i < order.size(); ++i) {
        // Odd steps use Enter and even steps the down arrow, so both keys are tried along the way.
        // Step 2 presses Down inside the list, where it must move the focus on and not change the
        // choice.
        QTest::keyClick(focused(), i % 2 ? Qt::Key_Return : Qt::Key_Down);
        EXPECT_EQ(focused(), order[i]) << i;
    }
    QTest::keyClick(focused(), Qt::Key_Up);
    EXPECT_EQ(focused(), s->DBEdit15);

    // Expected of the five entries: the address goes to capitals, the e-mail to small letters, the
    // CEP gets its hyphen after five digits ("13201000" becomes "13201-000"), the registration
    // keeps its small x, and the read-only activity takes nothing.
    type(s->DBEdit4, QStringLiteral("rua das flores, 12"));
    type(s->DBEdit14, QStringLiteral("Ana.Souza@Exemplo.COM"));
    type(s->DBEdit7, QStringLiteral("13201000"));
    type(s->DBEdit10, QStringLiteral("12.345-x"));
    type(s->DBEdit16, QStringLiteral("comercio"));
    click(s->B4);
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "ENDERECO"), QStringLiteral("RUA DAS FLORES, 12"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "EMAIL"), QStringLiteral("ana.souza@exemplo.com"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "CEP"), QStringLiteral("13201-000"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "INCRICAO"), QStringLiteral("12.345-x"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "ATIVIDADE"), QStringLiteral(""));
}

// The mask follows the choice when the list is left, not while it is being made, and it is gone
// again after the save.
TEST_F(TelaClientesTest, TheFJChoiceSetsTheTaxNumberMaskUntilGravar)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    auto s = open();
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    click(s->B2);
    // Opening a client for changes sets no mask by itself; leaving the list does.
    EXPECT_EQ(s->DBEdit9->editMask(), QStringLiteral(""));

    // Leaving the list with nothing chosen.
    s->DBComboBox1->setFocus();
    QTest::keyClick(s->DBComboBox1, Qt::Key_Return);
    // With no choice and no tax number stored, the mask for a person is the fallback.
    EXPECT_EQ(s->DBEdit9->editMask(), TFClientes::personMask);

    s->DBComboBox1->setFocus();
    QTest::keyClick(s->DBComboBox1, Qt::Key_J);
    EXPECT_EQ(s->DBComboBox1->currentText(), QStringLiteral("J"));
    QTest::keyClick(s->DBComboBox1, Qt::Key_Return);
    EXPECT_EQ(s->DBEdit9->editMask(), TFClientes::companyMask);

    s->DBComboBox1->setFocus();
    // Home goes to the first entry, "F", which is what CONCEITO holds at the end.
    QTest::keyClick(s->DBComboBox1, Qt::Key_Home);
    QTest::keyClick(s->DBComboBox1, Qt::Key_Return);
    EXPECT_EQ(s->DBEdit9->editMask(), TFClientes::personMask);
    type(s->DBEdit9, QStringLiteral("12345678909"));
    // Eleven digits typed; the mask supplied the dots and the hyphen.
    EXPECT_EQ(s->DBEdit9->text(), QStringLiteral("123.456.789-09"));

    // Gravar with the focus still in the masked edit (Alt+G) keeps what was typed.
    QTest::keyClick(s->DBEdit9, Qt::Key_G, Qt::AltModifier);
    // The click raised by the accelerator may come after the key call has returned, so the state
    // is polled for up to two seconds.
    ASSERT_TRUE(waitFor([&] { return browsing(*s); }));
    EXPECT_EQ(s->DBEdit9->editMask(), QStringLiteral(""));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "CNPJ"), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "CONCEITO"), QStringLiteral("F"));
}

// The three totals are overdue, not yet due and their sum, for the client current in the list.
TEST_F(TelaClientesTest, FinanceiroPageShowsTheReceivablesSummary)
{
    // Due dates are set relative to the current day, as the summary depends on it.
    const QDate today = QDate::currentDate();
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000002"), QStringLiteral("BIA"));
    // The two due yesterday are overdue: 1200 + 34,5 = 1.234,50. The one due today is not overdue
    // yet and stands alone at 30,25. Together they make 1.264,75.
    for (const auto &[due, open] : { std::pair { today.addDays(-1), QStringLiteral("1200") },
             std::pair { today, QStringLiteral("30,25") }, std::pair { today.addDays(-1), QStringLiteral("34,5") } })
        add(d().Financeiro,
            { { "CLIENTE", QStringLiteral("000001") }, { "VENCTO", regional::dateToStr(due) }, { "VL_SALDO", open } });
    auto s = open();
    clickTab(s->Paginas, s->Financeiro);
    EXPECT_EQ(s->DBGrid2->gridModel()->rowCount(), 3);
    EXPECT_EQ(s->Panel9->text(), QStringLiteral("R$ 1.234,50  "));
    EXPECT_EQ(s->Panel10->text(), QStringLiteral("R$ 30,25  "));
    EXPECT_EQ(s->Panel11->text(), QStringLiteral("R$ 1.264,75  "));
    EXPECT_TRUE(s->Panel9->font().bold());

    clickTab(s->Paginas, s->Acesso);
    EXPECT_EQ(focused(), s->Consulta);
    // Moves on to BIA, who has no receivables, so the totals must drop to zero and not keep ANA's
    // figures.
    QTest::keyClick(s->Consulta, Qt::Key_Down);
    clickTab(s->Paginas, s->Financeiro);
    for (QLabel *panel : { s->Panel9, s->Panel10, s->Panel11 })
        EXPECT_EQ(panel->text(), QStringLiteral("R$ 0,00  "));
}

// The sales grid follows the client, and the items grid follows the current sale.
TEST_F(TelaClientesTest, VendasPageShowsTheSalesOfTheClientAndTheItemsOfTheSale)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000002"), QStringLiteral("BIA"));
    add(d().Historico,
        { { "CONTROLE", QStringLiteral("1") }, { "CLIENTE", QStringLiteral("000001") },
            { "NRO_NOTA", QStringLiteral("000010") }, { "TOTAL", QStringLiteral("10") } });
    add(d().Historico,
        { { "CONTROLE", QStringLiteral("2") }, { "CLIENTE", QStringLiteral("000001") },
            { "NRO_NOTA", QStringLiteral("000011") }, { "TOTAL", QStringLiteral("20") } });
    // The items belong to sale 2 alone. The page opens on sale 1 with no items, and moving down
    // one row brings up three.
    for (const char *item : { "PARAFUSO", "PORCA", "ARRUELA" })
        add(d().HistoricoItens, { { "CONTROLE", QStringLiteral("2") }, { "NOME", QString::fromLatin1(item) } });
    auto s = open();
    clickTab(s->Paginas, s->Vendas);
    EXPECT_EQ(s->DBGrid3->gridModel()->rowCount(), 2);
    EXPECT_EQ(s->DBGrid4->gridModel()->rowCount(), 0);
    QTest::keyClick(s->DBGrid3, Qt::Key_Down);
    EXPECT_EQ(s->DBGrid4->gridModel()->rowCount(), 3);
    // ARRUELA was added last but comes first, so the items are not shown in the order they were
    // entered.
    EXPECT_EQ(
        s->DBGrid4->gridModel()->data(s->DBGrid4->gridModel()->index(0, 1)).toString(), QStringLiteral("ARRUELA"));

    // A double click on an item turns to the client's details, as one on the client list does.
    doubleClickRow(s->DBGrid4, 0);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
}

// Follows the city box and the city table separately: saving moves the table's cursor, but the
// filter must go by what the box shows.
TEST_F(TelaClientesTest, GravarAddsANewCityOnceAndFiltrarTakesTheCityTheBoxShows)
{
    for (const char *city : { "AMPARO", "CAMPINAS" })
        add(d().Cidades, { { "CIDADE", QString::fromLatin1(city) } });
    // The list runs by name, so it reads ALICE, BRUNO, MARIA, ZECA whatever the codes. Two clients
    // live in ITU, which is missing from the city table.
    addClient(QStringLiteral("000001"), QStringLiteral("ZECA"), QStringLiteral("N"), QStringLiteral("ITU"));
    addClient(QStringLiteral("000002"), QStringLiteral("ALICE"), QStringLiteral("N"), QStringLiteral("AMPARO"));
    addClient(QStringLiteral("000003"), QStringLiteral("MARIA"), QStringLiteral("N"), QStringLiteral("ITU"));
    addClient(QStringLiteral("000004"), QStringLiteral("BRUNO"), QStringLiteral("N"), QStringLiteral("CAMPINAS"));
    d().Cidades->first(); // as after the start of the program
    auto s = open();

    // "Filtrar" with an empty box says so and leaves the list whole.
    click(s->BitBtn2);
    EXPECT_EQ(m_dialogs.errors(),
        QStringList { QStringLiteral("Escolha na lista \"Cidade:\" a cidade dos clientes a mostrar.") });
    // The message came through the error report, so it has to be cleared for tear-down.
    m_dialogs.clear();
    EXPECT_EQ(focused(), s->DBLookupComboBox1);
    EXPECT_EQ(d().Clientes->recordCount(), 4);

    // A city chosen in the box.
    QTest::keyClick(s->DBLookupComboBox1, Qt::Key_C);
    EXPECT_EQ(s->DBLookupComboBox1->currentText(), QStringLiteral("CAMPINAS"));
    click(s->BitBtn2);
    EXPECT_EQ(d().Clientes->recordCount(), 1);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("BRUNO"));

    click(s->BitBtn3);
    EXPECT_EQ(d().Clientes->recordCount(), 4);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ALICE"));
    // Moves off the first client to show that BitBtn3 returns to the top even when no filter is
    // set.
    QTest::keyClick(s->Consulta, Qt::Key_Down);
    click(s->BitBtn3);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ALICE"));

    // ZECA's city is not in the list: the first save adds it, the second finds it.
    goTo(*s, QStringLiteral("ZECA"));
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    // Nothing is typed in either pass: saving alone is enough to add the city. AMPARO and CAMPINAS
    // plus ITU make 3, and the second save must leave it at 3.
    for (int save = 0; save < 2; ++save) {
        click(s->B2);
        click(s->B4);
        EXPECT_EQ(storedCount("cidades"), 3);
        EXPECT_EQ(storedCount("cidades", QStringLiteral("CIDADE='ITU'")), 1);
    }
    // The save moved the city list to ITU; the box still shows CAMPINAS, and "Filtrar" takes it.
    clickTab(s->Paginas, s->Acesso);
    EXPECT_EQ(s->DBLookupComboBox1->currentText(), QStringLiteral("CAMPINAS"));
    click(s->BitBtn2);
    EXPECT_EQ(d().Clientes->recordCount(), 1);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("BRUNO"));
}

// The cities are added out of order and with accents, to show that the box sorts them as a reader
// would.
TEST_F(TelaClientesTest, CityBoxListsCitiesInNameOrderAndTodosClearsTheSearch)
{
    for (const QString &city : { QStringLiteral("SÃO PAULO"), QStringLiteral("ÁGUAS DE LINDÓIA"),
             QStringLiteral("RIBEIRÃO PRETO"), QStringLiteral("AMPARO"), QStringLiteral("SALTO") })
        add(d().Cidades, { { "CIDADE", city } });
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000002"), QStringLiteral("SILVA"));
    auto s = open();
    QStringList listed;
    for (int i = 0; i < s->DBLookupComboBox1->count(); ++i)
        listed << s->DBLookupComboBox1->itemText(i);
    // Accents do not count in the order: ÁGUAS comes before AMPARO because G precedes M. Ordered
    // by character code, Á would come after every unaccented letter and ÁGUAS would be last.
    EXPECT_EQ(listed,
        (QStringList { QStringLiteral("ÁGUAS DE LINDÓIA"), QStringLiteral("AMPARO"), QStringLiteral("RIBEIRÃO PRETO"),
            QStringLiteral("SALTO"), QStringLiteral("SÃO PAULO") }));

    // Choosing by key still makes the chosen city the one "Filtrar" takes.
    s->DBLookupComboBox1->setFocus();
    QTest::keyClick(s->DBLookupComboBox1, Qt::Key_R);
    // The choice in the box also moved the city table to that city.
    EXPECT_EQ(d().CidadesCIDADE->asString(), QStringLiteral("RIBEIRÃO PRETO"));

    type(s->Consulta, QStringLiteral("sil"));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("SILVA"));
    // Besides showing everyone, this empties the search edit and returns to the first client.
    click(s->BitBtn3);
    EXPECT_EQ(s->Consulta->text(), QStringLiteral(""));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ANA"));
}

// Widths dragged by the user come back when the register is opened again; the others keep the
// program's own.
TEST_F(TelaClientesTest, ColumnWidthsSurviveClosingAndReopening)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    int nameWidth = 0;
    int cityWidth = 0;
    {
        // The inner block destroys the first screen before the second is opened, so the widths can
        // only come from what was stored.
        auto s = open();
        nameWidth = s->DBGrid1->columnWidth(1);
        cityWidth = s->DBGrid1->columnWidth(4);
        // Drags the right edge of the name's title 60 pixels to the left.
        QHeaderView *header = s->DBGrid1->horizontalHeader();
        // One pixel inside the right edge of the section, where the header takes a press as the
        // start of a resize.
        const QPoint edge(header->sectionViewportPosition(1) + header->sectionSize(1) - 1, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        // Built by hand so that it reports the left button as held down; without that the header
        // would not take the move as a drag.
        QMouseEvent move(QEvent::MouseMove, edge - QPoint(60, 0), header->viewport()->mapToGlobal(edge - QPoint(60, 0)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, edge - QPoint(60, 0));
        // Asserted, since the comparison after reopening means nothing if the drag did not work.
        ASSERT_EQ(s->DBGrid1->columnWidth(1), nameWidth - 60);
        clickTab(s->Paginas, s->Vendas);
        s->DBGrid4->setColumnWidth(1, 123); // as a drag would
        click(s->BitBtn1);
    }
    auto again = open();
    EXPECT_EQ(again->DBGrid1->columnWidth(1), nameWidth - 60);
    // The city column was not touched and must come back at its original width.
    EXPECT_EQ(again->DBGrid1->columnWidth(4), cityWidth);
    clickTab(again->Paginas, again->Vendas);
    EXPECT_EQ(again->DBGrid4->columnWidth(1), 123);
    // The widths are kept in a settings file of the user, outside the test database, so they are
    // removed here; otherwise the next run would open with the dragged ones.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarumo"), QStringLiteral("colunas")).clear();
}

// The marker decides: "N" and "A" are refused outright, "+" is deleted after a question.
TEST_F(TelaClientesTest, ExcluirIsRefusedForClientsNotCreatedHereAndAsksForTheOthers)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ALFA"), QStringLiteral("N"));
    addClient(QStringLiteral("000002"), QStringLiteral("BETA"), QStringLiteral("A"));
    addClient(QStringLiteral("000003"), QStringLiteral("GAMA"), QStringLiteral("+"));
    addClient(QStringLiteral("000004"), QStringLiteral("OMEGA"), QStringLiteral("+"));
    auto s = open();
    for (const QString &name : { QStringLiteral("ALFA"), QStringLiteral("BETA") }) {
        goTo(*s, name);
        QTest::keyClick(s->Consulta, Qt::Key_Return);
        click(s->B3);
        EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Exclusão Não Permitida!") });
        EXPECT_TRUE(m_dialogs.questions().isEmpty());
        m_dialogs.clear();
        // goTo types into the search edit, which is on this page.
        clickTab(s->Paginas, s->Acesso);
    }
    EXPECT_EQ(storedCount("clientes"), 4);

    goTo(*s, QStringLiteral("GAMA"));
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    // A refusal first: the client stays, and the same question can be asked again straight away.
    m_dialogs.answerQuestion(false);
    click(s->B3);
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Confirma Exclusão do Cliente ?") });
    EXPECT_EQ(m_dialogs.calls().last().detail, QStringLiteral("&Não"));
    EXPECT_EQ(storedCount("clientes"), 4);

    m_dialogs.answerQuestion(true);
    click(s->B3);
    EXPECT_EQ(storedCount("clientes"), 3);
    EXPECT_EQ(storedClient(QStringLiteral("000003"), "NOME"), QStringLiteral("<none>"));
    // After the deletion the next client by name becomes current, and the details show it at once.
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("OMEGA"));
    EXPECT_EQ(s->DBEdit2->text(), QStringLiteral("OMEGA"));
}

// The real question box: Enter chooses its default button, which keeps the client.
TEST_F(TelaClientesTest, EnterOnTheDeleteQuestionKeepsTheClient)
{
    addClient(QStringLiteral("000003"), QStringLiteral("GAMA"), QStringLiteral("+"));
    auto s = open();
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    // Replaces the scripted dialogs with the real ones, because the default button is what is
    // being tested.
    Dialogs::setInstance(&messageBoxDialogs());
    // Puts the scripted dialogs back however the test ends.
    const auto restore = qScopeGuard([this] { Dialogs::setInstance(&m_dialogs); });
    QString asked;
    // Set up before the click, because the click does not return until the modal box has been
    // closed.
    const auto answer = whenModal<QMessageBox>([&](QMessageBox &box) {
        asked = box.text();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    click(s->B3);
    // Also proves that the box appeared; otherwise the text would be empty and the unchanged count
    // would show nothing.
    EXPECT_EQ(asked, QStringLiteral("Confirma Exclusão do Cliente ?"));
    EXPECT_EQ(storedCount("clientes"), 1);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("GAMA"));
}

// The search edit serves two purposes: typing finds a name, and the up and down arrows move the
// list while text and caret stay as they are.
TEST_F(TelaClientesTest, SearchEditFindsTypedNamesAndMovesTheListWithoutTheCaret)
{
    int code = 1;
    for (const char *name : { "ANTONIO", "SILVA", "SILVEIRA", "SOUZA" })
        addClient(ClientesLogic::codeOf(code++), QString::fromLatin1(name));
    auto s = open();
    type(s->Consulta, QStringLiteral("sil"));
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("SILVA"));
    // Rows count from 0: ANTONIO 0, SILVA 1, SILVEIRA 2, SOUZA 3.
    EXPECT_EQ(s->DBGrid1->currentIndex().row(), 1);

    QTest::keyClick(s->Consulta, Qt::Key_Down);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("SILVEIRA"));
    EXPECT_EQ(s->DBGrid1->currentIndex().row(), 2);
    // Left moves the caret from 3 to 2. The two Ups then take the list from row 2 to row 0 and
    // must leave the caret at 2.
    QTest::keyClick(s->Consulta, Qt::Key_Left);
    QTest::keyClick(s->Consulta, Qt::Key_Up);
    QTest::keyClick(s->Consulta, Qt::Key_Up);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("ANTONIO"));
    EXPECT_EQ(s->Consulta->text(), QStringLiteral("sil"));
    EXPECT_EQ(s->Consulta->cursorPosition(), 2);

    QTest::keyClick(s->Consulta, Qt::Key_Backspace);
    EXPECT_EQ(d().ClientesNOME->asString(), QStringLiteral("SOUZA")); // "SL": the first name at or after it

    QTest::keyClick(s->Consulta, Qt::Key_Return);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_EQ(s->DBEdit2->text(), QStringLiteral("SOUZA"));
}

// With an empty register Enter still turns the page, but a double click in the empty grid does
// not.
TEST_F(TelaClientesTest, EnterAlwaysTurnsToTheDetailsAndADoubleClickOnlyWithClients)
{
    auto s = open();
    // A negative row makes the helper click the blank area near the bottom of the grid.
    doubleClickRow(s->DBGrid1, -1);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Acesso);
    s->Consulta->setFocus();
    // Key_Enter is the one on the keypad; the other tests use Key_Return.
    QTest::keyClick(s->Consulta, Qt::Key_Enter);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);

    clickTab(s->Paginas, s->Acesso);
    // Added while the screen is open; the grid has to pick it up for row 0 to be there to click.
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    doubleClickRow(s->DBGrid1, 0);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
}

// Two ways of leaving a change unsaved, the click on another tab and closing the window, both
// store it and set the marker as a normal save does.
TEST_F(TelaClientesTest, LeavingTheDetailsOrClosingWhileChangingSavesAsGravar)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000002"), QStringLiteral("BIA"));
    auto s = open();
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    click(s->B2);
    s->DBEdit6->setFocus();
    QTest::keyClicks(s->DBEdit6, QStringLiteral("salto"));
    clickTab(s->Paginas, s->Vendas);
    EXPECT_TRUE(browsing(*s));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "CIDADE"), QStringLiteral("SALTO"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "PRECO"), QStringLiteral("A"));
    // The city table started empty, so the save made by the change of page also added SALTO.
    EXPECT_EQ(storedCount("cidades"), 1);

    // Turning to the details from code does not save; only the user's change of page does.
    clickTab(s->Paginas, s->Acesso);
    QTest::keyClick(s->Consulta, Qt::Key_Down);
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    click(s->B2);
    // The caret stands behind the name when the change begins, so X is appended: "BIA" becomes
    // "BIAX".
    QTest::keyClicks(s->DBEdit2, QStringLiteral("X"));
    s->close();
    EXPECT_FALSE(s->isVisible());
    // The data set must not stay in edit mode after the screen has closed.
    EXPECT_FALSE(d().Clientes->isEditing());
    EXPECT_EQ(storedClient(QStringLiteral("000002"), "NOME"), QStringLiteral("BIAX"));
    EXPECT_EQ(storedClient(QStringLiteral("000002"), "PRECO"), QStringLiteral("A"));
}

TEST_F(TelaClientesTest, EscapeDoesNotCloseTheScreen)
{
    auto s = open();
    // Sent to the focused search edit, from where an unhandled key would go on to the window.
    QTest::keyClick(s->Consulta, Qt::Key_Escape);
    EXPECT_TRUE(s->isVisible());
    click(s->BitBtn1);
    EXPECT_FALSE(s->isVisible());
}

// Opened with both flags, the screen starts on a new client, and closing it both saves that client
// and fills in the order.
TEST_F(TelaClientesTest, OpenedForANewClientOfAnOrderHandsCodeAndNameOverOnClose)
{
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000001") }, { "TRANSMITIDO", QStringLiteral("N") } });
    // The order is left open for editing because the screen writes the code and name into it.
    d().Pedidos->edit();
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    auto s = open(true, true);
    EXPECT_EQ(s->Paginas->currentWidget(), s->Detalhes);
    EXPECT_TRUE(changing(*s));
    EXPECT_EQ(focused(), s->DBEdit2);
    // Uses keys() because the name contains "ã", which QTest's own typing does not take.
    keys(s->DBEdit2, QStringLiteral("padaria pão quente"));
    click(s->BitBtn1);

    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(storedClient(QStringLiteral("000100"), "NOME"), QStringLiteral("PADARIA PÃO QUENTE"));
    EXPECT_EQ(storedClient(QStringLiteral("000100"), "PRECO"), QStringLiteral("+"));
    // 000100 comes from the counter set in SetUp, although 000001 is the one client already
    // stored.
    EXPECT_EQ(d().PedidosCLIENTE->asString(), QStringLiteral("000100"));
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("PADARIA PÃO QUENTE"));
}

// The order already names another client, so an unwanted hand-over would show. The first opening
// lacks the flag for it; the second has the flag but could not start a new client.
TEST_F(TelaClientesTest, OpenedFromTheClientPickerOrRefusedAtStartHandsNothingOver)
{
    add(d().Pedidos,
        { { "CODIGO", QStringLiteral("000001") }, { "CLIENTE", QStringLiteral("000009") },
            { "NOME_CLIENTE", QStringLiteral("ANTERIOR") }, { "TRANSMITIDO", QStringLiteral("N") } });
    d().Pedidos->edit();
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));

    auto picker = open(true, false);
    EXPECT_EQ(d().ClientesCODIGO->asString(), QStringLiteral("000100"));
    click(picker->BitBtn1);
    EXPECT_EQ(d().PedidosCLIENTE->asString(), QStringLiteral("000009"));

    setProximaNf(QStringLiteral("1000000"));
    auto refused = open(true, true);
    // With the counter past the last code the screen still opens, on the search page, and reports
    // one error.
    EXPECT_EQ(m_dialogs.errors().size(), 1);
    m_dialogs.clear();
    EXPECT_EQ(refused->Paginas->currentWidget(), refused->Acesso);
    click(refused->BitBtn1);
    EXPECT_EQ(d().PedidosCLIENTE->asString(), QStringLiteral("000009"));
    EXPECT_EQ(d().PedidosNOME_CLIENTE->asString(), QStringLiteral("ANTERIOR"));
}

// "&Cancelar" and the "&Consulta" tab share Alt+C: on a client with something typed the key asks
// before it drops anything; with nothing typed it cancels at once.
TEST_F(TelaClientesTest, AltCOnAnEditedClientAsksBeforeDroppingWhatWasTyped)
{
    installDesktopKeys(); // as the program does: a shared accelerator goes to the page's button
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    auto s = open();
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    click(s->B2);
    type(s->DBEdit4, QStringLiteral("rua nova, 10"));

    // The first answer is No: the change stays open with its text, and the save that follows
    // stores it.
    m_dialogs.answerQuestion(false);
    QTest::keyClick(focused(), Qt::Key_C, Qt::AltModifier);
    // The accelerator may act after the key call returns, so the test waits for the question
    // before reading it.
    ASSERT_TRUE(waitFor([&] { return !m_dialogs.calls().isEmpty(); }));
    EXPECT_EQ(m_dialogs.questions(), QStringList { QStringLiteral("Descartar o que foi digitado neste cliente?") });
    EXPECT_EQ(m_dialogs.calls().last().detail, QStringLiteral("&Não"));
    EXPECT_TRUE(changing(*s));
    EXPECT_EQ(s->DBEdit4->text(), QStringLiteral("RUA NOVA, 10"));
    m_dialogs.clear();

    // Kept, it is saved as typed.
    click(s->B4);
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "ENDERECO"), QStringLiteral("RUA NOVA, 10"));

    // Dropped on "&Sim".
    click(s->B2);
    type(s->DBEdit5, QStringLiteral("centro"));
    m_dialogs.answerQuestion(true);
    QTest::keyClick(focused(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return browsing(*s); }));
    // BAIRRO was empty before, so both the table and the edit must be empty again.
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "BAIRRO"), QStringLiteral(""));
    EXPECT_EQ(s->DBEdit5->text(), QStringLiteral(""));
    // Cleared so that the last check can show that cancelling an untouched client asks nothing.
    m_dialogs.clear();

    // Nothing typed: nothing to lose, nothing asked.
    click(s->B2);
    QTest::keyClick(focused(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return browsing(*s); }));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

// What the head office sent is checked only once the salesperson retypes it; an odd e-mail may then
// be kept after a warning, as a tax number may.
TEST_F(TelaClientesTest, OnlyRetypedValuesAreCheckedAndAnOddEmailMayBeKept)
{
    // The stored values include a wrong check digit, a CEP of four digits and a UF that is no
    // state, all of which would stop a save if typed here.
    add(d().Clientes,
        { { "CODIGO", QStringLiteral("000001") }, { "NOME", QStringLiteral("MATRIZ") },
            { "PRECO", QStringLiteral("N") }, { "CNPJ", QStringLiteral("19.066.532/0001-57") },
            { "EMAIL", QStringLiteral("fulano@empresa") }, { "FONE", QStringLiteral("RAMAL 22") },
            { "CEP", QStringLiteral("1301") }, { "UF", QStringLiteral("XX") } });
    auto s = open();
    QTest::keyClick(s->Consulta, Qt::Key_Return);
    // Saved twice, since the first save changes the marker from "N" to "A" and the second must
    // leave the received values alone just the same.
    for (int save = 0; save < 2; ++save) {
        click(s->B2);
        type(s->DBEdit11, save == 0 ? QStringLiteral("joana") : QStringLiteral("maria"));
        click(s->B4);
        EXPECT_TRUE(browsing(*s));
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
    }
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "PRECO"), QStringLiteral("A"));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "EMAIL"), QStringLiteral("fulano@empresa"));

    click(s->B2);
    // Now the e-mail is retyped and so is checked. One answer is enough: the tax number, CEP and
    // UF are as odd as before but still untouched.
    retype(s->DBEdit14, QStringLiteral("a@b.com / c@d.com"));
    m_dialogs.answerQuestion(true);
    click(s->B4);
    EXPECT_EQ(m_dialogs.questions(),
        QStringList { QStringLiteral("O e-mail \"a@b.com / c@d.com\" não parece um endereço válido (como "
                                     "nome@empresa.com.br).\rGravar assim mesmo?") });
    EXPECT_TRUE(browsing(*s));
    EXPECT_EQ(storedClient(QStringLiteral("000001"), "EMAIL"), QStringLiteral("a@b.com / c@d.com"));
}

// Names lose the blanks at their ends; an incomplete CEP is kept only once confirmed; a UF is one of
// the 27 states, never a piece of a name.
TEST_F(TelaClientesTest, NamesAreTrimmedAnIncompleteCepIsAskedAndUfIsAState)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    auto s = open();
    click(s->B1);
    type(s->DBEdit2, QStringLiteral("   padaria central  "));
    type(s->DBEdit6, QStringLiteral(" campinas"));
    type(s->DBEdit7, QStringLiteral("1301"));
    type(s->DBEdit8, QStringLiteral("sao paulo"));
    // The edit takes two characters, so "sao paulo" leaves "SA", which looks like a code but
    // belongs to no state.
    EXPECT_EQ(s->DBEdit8->text(), QStringLiteral("SA"));

    // Both the CEP and the UF are wrong, and the CEP is checked first. Refusing it leaves the UF
    // unmentioned.
    m_dialogs.answerQuestion(false);
    click(s->B4);
    EXPECT_EQ(m_dialogs.questions(),
        QStringList { QStringLiteral(
            "O CEP \"1301-\" está incompleto: um CEP tem 8 algarismos (99999-999).\rGravar assim mesmo?") });
    EXPECT_EQ(focused(), s->DBEdit7);
    EXPECT_TRUE(changing(*s));
    m_dialogs.clear();

    // The CEP is confirmed, so the check goes on to the UF. That one is a plain message without a
    // question, so it cannot be kept.
    m_dialogs.answerQuestion(true);
    click(s->B4);
    EXPECT_EQ(m_dialogs.messages(),
        QStringList { QStringLiteral(
            "A UF \"SA\" não é a sigla de um estado. Digite as duas letras do estado, como SP, MG ou RJ.") });
    EXPECT_EQ(focused(), s->DBEdit8);
    // ANA alone: the new client has not been stored yet.
    EXPECT_EQ(storedCount("clientes"), 1);
    m_dialogs.clear();

    retype(s->DBEdit8, QStringLiteral("sp"));
    // The CEP is asked about a third time, as the earlier confirmation belonged to a save that was
    // stopped.
    m_dialogs.answerQuestion(true);
    click(s->B4);
    EXPECT_TRUE(browsing(*s));
    const QString code = QStringLiteral("000100");
    EXPECT_EQ(storedClient(code, "NOME"), QStringLiteral("PADARIA CENTRAL"));
    EXPECT_EQ(storedClient(code, "CIDADE"), QStringLiteral("CAMPINAS"));
    // The hyphen of the mask is stored along with the four digits.
    EXPECT_EQ(storedClient(code, "CEP"), QStringLiteral("1301-"));
    EXPECT_EQ(storedClient(code, "UF"), QStringLiteral("SP"));
    // The city was typed with a leading blank; it reaches the city table trimmed as well.
    EXPECT_EQ(storedCount("cidades", QStringLiteral("CIDADE='CAMPINAS'")), 1);

    // Found by the first letters of its name.
    clickTab(s->Paginas, s->Acesso);
    // With its three leading blanks kept, the name would sort elsewhere and this search would not
    // find it.
    goTo(*s, QStringLiteral("PADARIA CENTRAL"));
}
