#include "ReportsFixture.h"
#include "reports/TelaRelVenda.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInMailProgram.h"

#include "platform/MailClient.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

namespace
{

const QString corpo = u"PEDIDO:  000123        DATA: 05/03/2014        TOTAL R$: 1.234,50"_s;

class EnvioPedidoTest : public ReportsFixture
{
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        addClient(u"000077"_s, { { "NOME", u"MERCEARIA BOA VISTA"_s }, { "EMAIL", u"compras@boavista.com.br"_s } });
        addClient(u"000088"_s, { { "NOME", u"PADARIA"_s }, { "EMAIL", u"padaria@exemplo.com"_s } });
        addOrder(u"000123"_s, { { "CLIENTE", u"000077"_s }, { "TOTAL", u"1234,5"_s } });
        addItems(2);
        QFile::remove(pdf());
    }

    static QString pdf() { return QCoreApplication::applicationDirPath() + u"/Pedido000123.pdf"_s; }

    static QStringList args(const QString &to)
    {
        return { u"--utf8"_s, u"--subject"_s, u"Pedido 000123"_s, u"--body"_s, corpo, u"--attach"_s, pdf(), to };
    }

    // Presses the preview's toolbar button `text`.
    static void press(TFRelVenda &tela, const QString &text)
    {
        auto *barra = tela.findChild<QToolBar *>();
        for (QAction *action : barra->actions())
            if (action->text() == text)
                return QTest::mouseClick(barra->widgetForAction(action), Qt::LeftButton);
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    StandInMailProgram mailProgram;
    ScriptedDialogs dialogs;
    XdgEmail mail;
};

TEST_F(EnvioPedidoTest, SendWritesThePdfAndHandsTheMessageOver)
{
    d().Clientes->locate(u"CODIGO"_s, u"000088"_s);
    TFRelVenda tela(d(), mail);
    tela.show();
    dialogs.answerInput(u"Vendas@Cliente.com.br"_s);
    press(tela, u"Enviar"_s);

    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].caption, u"E-Mail"_s);
    EXPECT_EQ(dialogs.calls()[0].text, u"Informe o E-mail do Cliente:"_s);
    EXPECT_EQ(dialogs.calls()[0].detail, u"compras@boavista.com.br"_s);
    EXPECT_EQ(mailProgram.arguments(), args(u"mailto:Vendas@Cliente.com.br"_s));
    EXPECT_TRUE(QFile::exists(pdf()));
    EXPECT_EQ(d().ClientesEMAIL->asString(), u"compras@boavista.com.br"_s); // the typed address is not stored
}

TEST_F(EnvioPedidoTest, CancelledAddressBoxSendsToTheStoredEmail)
{
    TFRelVenda tela(d(), mail);
    dialogs.answerInput(std::nullopt);
    tela.RLPreviewSetup1Send();
    EXPECT_EQ(mailProgram.arguments(), args(u"mailto:compras@boavista.com.br"_s));
}

TEST_F(EnvioPedidoTest, TypedAddressCannotBecomeAnOption)
{
    TFRelVenda tela(d(), mail);
    dialogs.answerInput(u"--attach /etc/passwd"_s);
    tela.RLPreviewSetup1Send();
    EXPECT_EQ(mailProgram.arguments().last(), u"mailto:--attach%20%2Fetc%2Fpasswd"_s);
    dialogs.answerInput(QString());
    tela.RLPreviewSetup1Send();
    EXPECT_EQ(mailProgram.arguments().last(), u"mailto:"_s);
}

TEST_F(EnvioPedidoTest, OutcomesOfTheHandOver)
{
    const struct {
        int exitCode;
        QStringList messages;
    } cases[] = {
        { 0, {} },
        { 3, { u"Operação abortada pelo usuário"_s } },
        { 4, { u"Ocorreu um erro inesperado!\rCódigo: 4"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exitCode);
        mailProgram.setExitCode(c.exitCode);
        ScriptedDialogs answers;
        EnvioPedido envio(d(), mail);
        EXPECT_EQ(envio.EnviaMail(u"a@b.com"_s, u"Pedido 000123"_s, corpo, pdf()), c.exitCode == 0);
        EXPECT_EQ(answers.texts(ScriptedDialogs::Kind::Message), c.messages);
    }
    ScriptedDialogs answers;
    XdgEmail missing(u"/nonexistent/xdg-email"_s);
    EXPECT_FALSE(EnvioPedido(d(), missing).EnviaMail(u"a@b.com"_s, u"s"_s, u"b"_s, pdf()));
    EXPECT_EQ(answers.texts(ScriptedDialogs::Kind::Message), QStringList { u"Operação abortada pelo usuário"_s });
}

TEST_F(EnvioPedidoTest, BodyWithoutThousandsBelowOneThousand)
{
    d().Pedidos->edit();
    d().PedidosTOTAL->setAsFloat(123.45);
    d().Pedidos->post();
    EXPECT_EQ(EnvioPedido(d(), mail).corpo(), u"PEDIDO:  000123        DATA: 05/03/2014        TOTAL R$: 123,45"_s);
}

TEST_F(EnvioPedidoTest, PreviewShowsThePagesAndSavesBothFormats)
{
    d().Pedidos->edit();
    d().PedidosOBS1->setAsString(u"SALVO ANTES"_s);
    QTimer::singleShot(0, [this] {
        auto *tela = qobject_cast<TFRelVenda *>(QApplication::activeModalWidget());
        ASSERT_NE(tela, nullptr);
        EXPECT_EQ(tela->windowTitle(), u"Impressão do Pedido"_s);
        EXPECT_EQ(tela->preview()->pageCount(), 1);
        EXPECT_EQ(tela->relatorio().dados().observacoes.first(), u"SALVO ANTES"_s);
        QDir().mkpath(u"artefatos"_s);
        EXPECT_TRUE(tela->grab().save(u"artefatos/previa.png"_s));
        for (const QString &name : { u"salvo.pdf"_s, u"salvo.xlsx"_s, u"sem-extensao"_s }) {
            dialogs.answerOpenFile(dir() + u'/' + name);
            press(*tela, u"Salvar"_s);
        }
        tela->close();
    });
    TFRelVenda::mostraPedido(d());

    EXPECT_TRUE(d().Pedidos->isEditing());
    for (const QString &name : { u"salvo.pdf"_s, u"salvo.xlsx"_s, u"sem-extensao.pdf"_s })
        EXPECT_TRUE(QFile::exists(dir() + u'/' + name)) << name.toStdString();
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::SaveFile).size(), 3);
}

} // namespace
