/*
 * Drives the main menu as a user would: the access dialog, the buttons and their screens, the
 * status line and the recovery after an error. A test first stores the parameters record and then
 * builds TFPrincipal. A modal driver has to be prepared before the step that opens its window,
 * because that step returns only once the window has closed; the driver's timer works inside the
 * modal loop and must live until then. Messages to the user go through ScriptedDialogs, where the
 * tests read them back.
 */
#include "AppFixture.h"
#include "ModalDriver.h"
#include "support/ScriptedDialogs.h"

#include "app/PasswordEdit.h"
#include "app/TelaAcesso.h"
#include "app/TelaParametros.h"
#include "app/TelaPrincipal.h"
#include "consultation/TelaClientes.h"
#include "consultation/TelaProdutos.h"
#include "gui/DBEdit.h"
#include "gui/DBText.h"
#include "orders/TelaPedidos.h"
#include "platform/Protecao.h"
#include "statistics/TelaEstatisticas.h"
#include "transmission/TelaTransmitir.h"
#include "update/TelaAtualiza.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace
{

class MenuTest : public AppFixture
{
protected:
    // A member, so it is in place before SetUp opens the data module and stays until after
    // TearDown.
    ScriptedDialogs m_dialogs;
};

TEST_F(MenuTest, NoAccessPasswordNoDialog)
{
    storeParametros({ { "VENDEDOR", QStringLiteral("000123") } });
    // Has to stay in scope for the whole check: should the dialog come up, the guard fails the
    // test and closes it instead of leaving the run waiting for a password.
    auto guard = forbidModal<TFAcesso>();
    TFPrincipal menu(installation());
    EXPECT_TRUE(menu.accessGranted());
}

TEST_F(MenuTest, WrongPasswordThenTheRightOneTypedInLowerCase)
{
    storeParametros({ { "SENHA_ACESSO", protecao::hashAccessPassword(QStringLiteral("SEGREDO")) } });
    int attempts = 0;
    // Counts calls to the scripted dialogs, not passwords typed: two are typed, and the single
    // call expected is the refusal of the first.
    m_dialogs.onCall = [&](const ScriptedDialogs::Call &) { ++attempts; };
    auto driver = whenModal<TFAcesso>([&](TFAcesso &dialog) {
        EXPECT_EQ(dialog.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Titulo"))->text(), QStringLiteral("Acesso ao Sistema"));
        EXPECT_EQ(dialog.Senha->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.BitBtn1->text(), QStringLiteral("&Acessar"));
        EXPECT_TRUE(dialog.BitBtn1->isDefault());
        EXPECT_EQ(dialog.BitBtn4->text(), QStringLiteral("&Cancelar"));

        QTest::keyClicks(dialog.Senha, QStringLiteral("errada"));
        QTest::keyClick(dialog.Senha, Qt::Key_Return);
        EXPECT_EQ(m_dialogs.messages(), QStringList { QStringLiteral("Senha Inválida!") });
        // A refusal leaves the dialog open, with the focus back in the field and the whole text
        // selected, so that the second try needs no clearing.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.Liberado);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Senha);
        EXPECT_EQ(dialog.Senha->selectionStart(), 0);
        EXPECT_EQ(dialog.Senha->selectionLength(), dialog.Senha->text().size());

        QTest::keyClicks(dialog.Senha, QStringLiteral("segredo")); // replaces the selected text
        // The field turns what is typed into upper case, which is why "segredo" matches a hash
        // made from "SEGREDO".
        EXPECT_EQ(dialog.Senha->text(), QStringLiteral("SEGREDO"));
        QTest::keyClick(dialog.Senha, Qt::Key_Return);
    });
    TFPrincipal menu(installation());
    EXPECT_TRUE(menu.accessGranted());
    EXPECT_EQ(attempts, 1);
}

TEST_F(MenuTest, OldClearPasswordOpensAndIsHashedAfterTheNextParametersClose)
{
    // The password is stored here as plain text, not as a hash, and must still open the program.
    storeParametros({ { "SENHA_ACESSO", QStringLiteral("VELHA") } });
    auto access = whenModal<TFAcesso>([](TFAcesso &dialog) {
        QTest::keyClicks(dialog.Senha, QStringLiteral("velha"));
        QTest::keyClick(dialog.Senha, Qt::Key_Return);
    });
    TFPrincipal menu(installation());
    ASSERT_TRUE(menu.accessGranted());
    menu.show();
    settle();

    auto parametros = whenModal<TFParametros>([](TFParametros &screen) {
        // Eight asterisks for the five letters of "VELHA": the display has a fixed length and
        // gives away neither the text nor its size.
        EXPECT_EQ(screen.DBEdit8->text(), QStringLiteral("********"));
        QTest::mouseClick(screen.BitBtn2, Qt::LeftButton);
    });
    QTest::mouseDClick(menu.DBText2, Qt::LeftButton);
    // Closing the parameters screen wrote the record although no password was typed there. That
    // write turned the plain text into a hash, which the same password must still pass.
    EXPECT_TRUE(protecao::isHashedAccessPassword(parameter("SENHA_ACESSO")));
    EXPECT_TRUE(protecao::verifyAccessPassword(QStringLiteral("VELHA"), parameter("SENHA_ACESSO")));
}

TEST_F(MenuTest, LayoutCaptionsAndGroups)
{
    storeParametros({ { "VENDEDOR", QStringLiteral("000123") } });
    TFPrincipal menu(installation());
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("Tarumo - 2014.1"));
    EXPECT_EQ(menu.findChild<QLabel *>(QStringLiteral("Titulo"))->text(), QStringLiteral("Menu Principal"));
    // Captions are compared exactly, the leading blank of the first one included. The order of the
    // list matters too: the loop below expects the buttons from top to bottom in this order.
    const QList<QPair<QPushButton *, QString>> buttons = {
        { menu.BitBtn1, QStringLiteral(" Digitação de Pedidos") },
        { menu.BitBtn2, QStringLiteral("Transmissão das Vendas") },
        { menu.BitBtn3, QStringLiteral("Atualização de Dados") },
        { menu.BitBtn4, QStringLiteral("Clientes") },
        { menu.BitBtn5, QStringLiteral("Produtos") },
        { menu.BitBtn6, QStringLiteral("Estatísticas") },
        { menu.BitBtn7, QStringLiteral("&Finalizar") },
    };
    // Positions are read only after the window is shown and has settled, since the layout is
    // applied by then.
    menu.show();
    settle();
    int previousBottom = 0;
    QList<int> gaps;
    for (const auto &[button, caption] : buttons) {
        EXPECT_EQ(button->text(), caption);
        EXPECT_TRUE(button->font().bold());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_GT(button->y(), previousBottom); // top to bottom in this order
        // The first button has no gap above it, as previousBottom is still 0. Seven buttons
        // therefore give six gaps, gaps[i] lying between buttons i and i + 1: gaps[2] is the one
        // above "Clientes" and gaps[5] the one above "&Finalizar".
        if (previousBottom > 0)
            gaps << button->y() - previousBottom;
        previousBottom = button->geometry().bottom();
    }
    // Three groups: the gaps before "Clientes" and "&Finalizar" are wider than the others.
    EXPECT_GT(gaps[2], gaps[0]);
    EXPECT_GT(gaps[5], gaps[0]);
    EXPECT_EQ(gaps[0], gaps[1]);
    // Mapped to the menu's coordinates, because y() of the label would be relative to its own
    // parent.
    EXPECT_GT(menu.DBText1->mapTo(&menu, QPoint()).y(), previousBottom);
}

TEST_F(MenuTest, ButtonsOpenTheirScreensModally)
{
    storeParametros({ { "VENDEDOR", QStringLiteral("000123") } });
    TFPrincipal menu(installation());
    menu.show();
    settle();
    // The driver arrives already polling, as arguments are evaluated before the body clicks.
    // mouseClick returns after the modal screen has closed, so a timer that is still active means
    // no screen of the expected type came up. The empty call list shows that opening and closing
    // it raised no message.
    const auto opens = [&](QPushButton *button, std::unique_ptr<QTimer> driver) {
        m_dialogs.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(driver->isActive()) << button->objectName().toStdString();
        EXPECT_TRUE(m_dialogs.calls().isEmpty()) << button->objectName().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };
    opens(menu.BitBtn2, whenModal<TFTransmitir>([](TFTransmitir &screen) { screen.close(); }));
    opens(menu.BitBtn1, whenModal<TFPedidos>([](TFPedidos &screen) { screen.close(); }));
    opens(menu.BitBtn3, whenModal<TFAtualiza>([](TFAtualiza &screen) { screen.close(); }));
    opens(menu.BitBtn4, whenModal<TFClientes>([](TFClientes &screen) {
        EXPECT_FALSE(screen.NovoCliente);
        screen.close();
    }));
    opens(menu.BitBtn5, whenModal<TFProdutos>([](TFProdutos &screen) { screen.close(); }));
    opens(menu.BitBtn6, whenModal<TFABC>([](TFABC &screen) { screen.close(); }));
}

TEST_F(MenuTest, FinalizarEndsTheProgram)
{
    storeParametros({ { "VENDEDOR", QStringLiteral("000123") } });
    TFPrincipal menu(installation());
    menu.show();
    settle();
    QTest::mouseClick(menu.BitBtn7, Qt::LeftButton);
    // The test runner does not enter the application's event loop, so the end of the program is
    // seen here as the menu closing.
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(MenuTest, StatusLineFollowsTheSalesperson)
{
    storeParametros({ { "VENDEDOR", QStringLiteral("000123") }, { "NOME_VENDEDOR", QStringLiteral("JOSE") } });
    TFPrincipal menu(installation());
    menu.show();
    settle();
    EXPECT_EQ(menu.DBText1->text(), QStringLiteral("000123"));
    EXPECT_EQ(menu.DBText2->text(), QStringLiteral("JOSE"));

    // These steps run while the parameters screen is still open over the menu, so the label is
    // checked before the record is written: "x77" must already appear there as "X77".
    auto driver = whenModal<TFParametros>([&](TFParametros &screen) {
        screen.DBEdit1->setFocus();
        // Under load the window may take a moment to hand the focus over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen.DBEdit1->hasFocus(); }, 2000));
        screen.DBEdit1->selectAll();
        QTest::keyClicks(screen.DBEdit1, QStringLiteral("x77"));
        QTest::keyClick(screen.DBEdit1, Qt::Key_Return);
        EXPECT_EQ(menu.DBText1->text(), QStringLiteral("X77")); // as soon as the field takes it
        QTest::mouseClick(screen.BitBtn2, Qt::LeftButton);
    });
    QTest::mouseDClick(menu.DBText1, Qt::LeftButton);
    EXPECT_EQ(menu.DBText1->text(), QStringLiteral("X77"));
    EXPECT_EQ(parameter("VENDEDOR"), QStringLiteral("X77"));

    // A change made elsewhere (the update writes the salesperson) shows at once too, and the menu
    // keeps its size even for the longest name.
    const QSize size = menu.size();
    storeParametros({ { "NOME_VENDEDOR", QStringLiteral("MARIA") } });
    EXPECT_EQ(menu.DBText2->text(), QStringLiteral("MARIA"));
    // Forty of the widest letters: a label that grew with its text would widen the window.
    // settle() gives a pending layout change time to happen before the sizes are compared.
    storeParametros({ { "NOME_VENDEDOR", QString(40, QLatin1Char('W')) } });
    settle();
    EXPECT_EQ(menu.size(), size);
}

TEST_F(MenuTest, AFailingScreenIsReportedAndTheMenuGoesOn)
{
    storeParametros({ { "VENDEDOR", QStringLiteral("000123") } });
    TFPrincipal menu(installation());
    menu.show();
    settle();
    Dados->Parametros->close(); // the parameters cannot be opened for change now
    QTest::mouseDClick(menu.DBText1, Qt::LeftButton);
    // The double click ends in a single reported error, with no half-opened screen left over the
    // menu.
    EXPECT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(menu.isVisible());

    Dados->Parametros->open();
    auto driver = whenModal<TFParametros>([](TFParametros &screen) { screen.close(); });
    QTest::mouseDClick(menu.DBText1, Qt::LeftButton);
    // Still the one error from before: with the table open again, the same double click works and
    // adds none.
    EXPECT_EQ(m_dialogs.errors().size(), 1);
}

} // namespace
