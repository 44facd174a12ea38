/*
 * Works the parameters screen with key presses and mouse clicks, then checks both what it shows
 * and what it leaves in the parameters record. SetUp stores a seller code, a hashed access
 * password and a protected FTP password for the screen to open on. Each test hands runScreen a
 * lambda that acts inside the modal loop and finishes by closing the screen, since exec() returns
 * only then. Stored values are read with parameter() after that return, when the screen has had
 * its chance to write them.
 */
#include "AppFixture.h"
#include "ModalDriver.h"
#include "support/ScriptedDialogs.h"

#include "app/AccessCheck.h"
#include "app/PasswordEdit.h"
#include "app/TelaParametros.h"
#include "gui/DBEdit.h"
#include "platform/Protecao.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace
{

// The parameters screen opened as the menu opens it, modally, driven from inside its loop.
class ParametrosScreenTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Kept because hashing is salted: hashing "SEGREDO" again would give another string, and
        // the untouched-password test needs exactly the one stored.
        m_hash = protecao::hashAccessPassword(QStringLiteral("SEGREDO"));
        storeParametros({ { "VENDEDOR", QStringLiteral("000123") }, { "SENHA_ACESSO", m_hash },
            { "SENHA", protecao::protectSecret(QStringLiteral("ftp123")) } });
    }

    // exec() blocks until the screen closes, so the action is registered before it and runs from
    // within that call. A lambda may therefore capture the test's locals by reference.
    void runScreen(const std::function<void(TFParametros &)> &action)
    {
        auto driver = whenModal<TFParametros>(action);
        TFParametros screen(installation(), nullptr);
        screen.exec();
    }

    // Goes through key events instead of setText(), so that whatever the edit does to typed text
    // takes part: "ab c" typed into DBEdit1 becomes "AB C".
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    QString m_hash;
    // Gathers the dialogs raised while a screen runs. Tests compare whole lists, so they call
    // clear() between steps to leave only the messages of the latest action.
    ScriptedDialogs m_dialogs;
};

TEST_F(ParametrosScreenTest, LayoutAndFocusOrder)
{
    runScreen([](TFParametros &screen) {
        EXPECT_EQ(screen.windowTitle(), QStringLiteral("Tarumo"));
        EXPECT_EQ(
            screen.findChild<QLabel *>(QStringLiteral("Titulo"))->text(), QStringLiteral("Parâmetros do Sistema"));
        EXPECT_EQ(screen.BitBtn2->text(), QStringLiteral("&OK"));
        // The expected focus order, each edit paired with its caption; the button closes the list
        // with its own text.
        const QList<QPair<QWidget *, QString>> order = {
            { screen.DBEdit7, QStringLiteral("Nome Empresa") },
            { screen.DBEdit2, QStringLiteral("Nome Vendedor") },
            { screen.DBEdit1, QStringLiteral("Código Vendedor") },
            { screen.DBEdit8, QStringLiteral("Senha Acesso") },
            { screen.DBEdit3, QStringLiteral("Próximo Cliente") },
            { screen.DBEdit10, QStringLiteral("Diretório Arquivos") },
            { screen.DBEdit5, QStringLiteral("Servidor FTP") },
            { screen.DBEdit6, QStringLiteral("Usuário") },
            { screen.DBEdit9, QStringLiteral("Senha") },
            { screen.DBEdit4, QStringLiteral("Diretório FTP") },
            { screen.BitBtn2, QStringLiteral("&OK") },
        };
        const QList<QLabel *> labels = screen.findChildren<QLabel *>();
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEdit7);
        // Stops one short of the end: with 11 entries, i runs from 0 to 9 and covers the ten
        // edits. The button has no caption label to look for and is checked after the loop.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget *edit = order[i].first;
            // The caption is found by its buddy link, not by its text or position, so a label tied
            // to the wrong edit fails the text comparison below.
            auto caption = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == edit; });
            // Leaves the lambda when no label matches, because the end iterator must not be
            // dereferenced.
            ASSERT_NE(caption, labels.end());
            EXPECT_EQ((*caption)->text(), order[i].second);
            EXPECT_LT((*caption)->x(), edit->x());
            EXPECT_TRUE((*caption)->alignment() & Qt::AlignRight);
            // Each pass relies on the Return sent by the one before; the printed index tells at
            // which step the order broke.
            EXPECT_EQ(QApplication::focusWidget(), edit) << i;
            QTest::keyClick(edit, Qt::Key_Return);
        }
        EXPECT_EQ(QApplication::focusWidget(), screen.BitBtn2);
        // The key is sent straight to DBEdit4 although the button has the focus. Up must lead to
        // the entry before DBEdit4 in the list, DBEdit9.
        QTest::keyClick(screen.DBEdit4, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEdit9);
        // Wider gap between "Próximo Cliente" and "Diretório Arquivos" than between the others.
        const int step = screen.DBEdit2->y() - screen.DBEdit7->y();
        EXPECT_GT(screen.DBEdit10->y() - screen.DBEdit3->y(), step);
        screen.close();
    });
}

TEST_F(ParametrosScreenTest, UntouchedAccessPasswordKeepsItsHashAndAClearedOneIsRemoved)
{
    runScreen([](TFParametros &screen) {
        // Eight asterisks stand for the stored password, so neither the hash nor its length shows.
        EXPECT_EQ(screen.DBEdit8->text(), QStringLiteral("********"));
        EXPECT_EQ(screen.DBEdit8->echoMode(), QLineEdit::Password);
        // Moving through the edit changes nothing.
        screen.DBEdit8->setFocus();
        QTest::keyClick(screen.DBEdit8, Qt::Key_Return);
        QTest::mouseClick(screen.BitBtn2, Qt::LeftButton);
    });
    EXPECT_EQ(parameter("SENHA_ACESSO"), m_hash);

    runScreen([](TFParametros &screen) {
        screen.DBEdit8->setFocus();
        // End leaves the cursor after the last asterisk with nothing selected, where an ordinary
        // line edit would lose one character of the eight.
        QTest::keyClick(screen.DBEdit8, Qt::Key_End);
        QTest::keyClick(screen.DBEdit8, Qt::Key_Backspace); // one deletion removes the whole stand-in
        EXPECT_EQ(screen.DBEdit8->text(), QString());
        screen.close();
    });
    EXPECT_EQ(parameter("SENHA_ACESSO"), QString());
    EXPECT_FALSE(AccessCheck().required());
}

TEST_F(ParametrosScreenTest, NewAccessPasswordIsTypedInUpperCaseAndStoredHashed)
{
    runScreen([](TFParametros &screen) {
        screen.DBEdit8->setFocus();
        QTest::keyClicks(screen.DBEdit8, QStringLiteral("nova")); // the first key replaces the stand-in
        EXPECT_EQ(screen.DBEdit8->text(), QStringLiteral("NOVA"));
        QTest::mouseClick(screen.BitBtn2, Qt::LeftButton);
    });
    // The salt makes the stored text unpredictable, so the test checks its form and then that it
    // accepts the password. Verification is case sensitive, so accepting "NOVA" shows that the
    // upper-case text was hashed.
    EXPECT_TRUE(protecao::isHashedAccessPassword(parameter("SENHA_ACESSO")));
    EXPECT_TRUE(AccessCheck().accepts(QStringLiteral("NOVA")));
}

TEST_F(ParametrosScreenTest, FtpPasswordIsTakenInTheClearAndNeverStoredSo)
{
    runScreen([](TFParametros &screen) {
        EXPECT_EQ(screen.DBEdit9->text(), QStringLiteral("********"));
        EXPECT_EQ(screen.DBEdit9->echoMode(), QLineEdit::Password);
        screen.DBEdit9->setFocus();
        QTest::keyClicks(screen.DBEdit9, QStringLiteral("Nova#Ftp"));
        EXPECT_EQ(screen.DBEdit9->text(), QStringLiteral("Nova#Ftp")); // as typed, no upper case
        screen.close();
    });
    const QString stored = parameter("SENHA");
    EXPECT_TRUE(protecao::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Nova#Ftp")));
    EXPECT_EQ(protecao::unprotectSecret(stored), QStringLiteral("Nova#Ftp"));

    // Untouched, it stays as it is.
    runScreen([](TFParametros &screen) { screen.close(); });
    // Protecting the same secret twice gives different text, so equality here shows that the value
    // was not even protected again.
    EXPECT_EQ(parameter("SENHA"), stored);
}

TEST_F(ParametrosScreenTest, LettersInProximoClienteAreRefusedNamingTheFieldByItsCaption)
{
    // The message must carry the caption the user sees, not the column name PROXIMA_NF.
    const QString refusal
        = QStringLiteral("'abc' não é um valor de ponto flutuante válido para o campo 'Próximo Cliente'");
    runScreen([&](TFParametros &screen) {
        retype(screen.DBEdit3, QStringLiteral("abc"));
        QTest::keyClick(screen.DBEdit3, Qt::Key_Return);
        EXPECT_EQ(m_dialogs.errors(), QStringList { refusal });
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEdit3);

        // Closing cannot write the record either: the message again, and the screen stays open.
        m_dialogs.clear();
        screen.close();
        EXPECT_EQ(m_dialogs.errors(), QStringList { refusal });
        EXPECT_TRUE(screen.isVisible());

        // A valid value must be enough to get out: the two refusals may leave nothing behind that
        // blocks OK.
        retype(screen.DBEdit3, QStringLiteral("42"));
        QTest::mouseClick(screen.BitBtn2, Qt::LeftButton);
        EXPECT_FALSE(screen.isVisible());
    });
    EXPECT_EQ(parameter("PROXIMA_NF"), QStringLiteral("42"));
}

// A value the program cannot work with keeps the screen open with the focus on it, and the message
// says what is wrong; a negative number is not called empty.
TEST_F(ParametrosScreenTest, ClosingWithAValueTheProgramCannotUseNamesItAndStaysOnIt)
{
    runScreen([&](TFParametros &screen) {
        // "-5" is a number, so it passes the conversion that refuses "abc" and is stopped on
        // closing by the range, 1 to 999999.
        retype(screen.DBEdit3, QStringLiteral("-5"));
        screen.close();
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(m_dialogs.messages(),
            QStringList { QStringLiteral("O \"Próximo Cliente\" (-5) deve ser um número inteiro de 1 a 999999: é o "
                                         "código do próximo cliente incluído.") });
        // The refusal is only a message: the user is not asked anything, such as whether to leave
        // anyway.
        EXPECT_TRUE(m_dialogs.questions().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEdit3);
        m_dialogs.clear();

        // Corrected first, so that the next close gets past this field and reports the seller
        // code.
        retype(screen.DBEdit3, QStringLiteral("7"));
        retype(screen.DBEdit1, QStringLiteral("ab c"));
        screen.close();
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(m_dialogs.messages(),
            QStringList { QStringLiteral("O \"Código Vendedor\" \"AB C\" tem um espaço em branco: ele faz parte do "
                                         "nome dos arquivos de transmissão e de atualização.") });
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEdit1);
        m_dialogs.clear();

        retype(screen.DBEdit1, QStringLiteral("000123"));
        screen.close();
        EXPECT_FALSE(screen.isVisible());
    });
    EXPECT_EQ(parameter("PROXIMA_NF"), QStringLiteral("7"));
    EXPECT_EQ(parameter("VENDEDOR"), QStringLiteral("000123"));
}

TEST_F(ParametrosScreenTest, EscapeWritesTheRecordLikeTheOtherWaysOut)
{
    runScreen([](TFParametros &screen) {
        retype(screen.DBEdit7, QStringLiteral("empresa x"));
        QTest::keyClick(screen.DBEdit7, Qt::Key_Return);
        // Escape is pressed one field further on, after Return has left the changed name, and must
        // still save that change.
        QTest::keyClick(screen.DBEdit2, Qt::Key_Escape);
    });
    EXPECT_EQ(parameter("NOME_EMPRESA"), QStringLiteral("EMPRESA X"));
    // The record must be posted, not left in edit state with the new value pending.
    EXPECT_FALSE(Dados->Parametros->isEditing());
}

} // namespace
