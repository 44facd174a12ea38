#include "EnvioPedidoFixture.h"

#include "reports/EnvioPedido.h"

namespace
{

using EnvioPedidoTest = EnvioPedidoFixture;

// Every way the mail program can end is told as what it is, in an error box; only a message the mail
// program took is silent. xdg-email cannot tell a discarded message from a sent one.
TEST_F(EnvioPedidoTest, OutcomesOfTheHandOver)
{
    const struct {
        int exitCode;
        QStringList errors;
    } cases[] = {
        { 0, {} },
        { 1, { u"O programa de e-mail não aceitou os dados da mensagem (xdg-email: erro de sintaxe, código 1)"_s } },
        { 2, { u"O anexo \"%1\" não foi encontrado (xdg-email, código 2)"_s.arg(pdf()) } },
        { 3,
            { u"Nenhum programa de e-mail está configurado neste computador. Configure um programa de e-mail padrão e "
              "tente de novo (xdg-email: ferramenta necessária não encontrada, código 3)"_s } },
        { 4, { u"O programa de e-mail não conseguiu abrir a mensagem (xdg-email, código 4)"_s } },
        { 5, { u"Sem permissão para ler o anexo \"%1\" (xdg-email, código 5)"_s.arg(pdf()) } },
        { 9, { u"Ocorreu um erro inesperado!\rCódigo: 9"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exitCode);
        mailProgram.setExitCode(c.exitCode);
        // Fresh for each case, so errors() holds this case's box alone. It is declared outside the
        // EnvioPedido temporary, which is gone before the wait begins.
        ScriptedDialogs answers;
        EnvioPedido(d(), mail, answers).EnviaMail(u"a@b.com"_s, u"Pedido 000123"_s, corpo, pdf());
        // WatchedMail sets its flag after running the callback, so the box is already recorded
        // here. Without the wait, the silent case of code 0 would pass before any answer.
        ASSERT_TRUE(mail.waitForAnswer());
        EXPECT_EQ(answers.errors(), c.errors);
        EXPECT_TRUE(answers.messages().isEmpty());
    }
    ScriptedDialogs answers;
    XdgEmail missing(u"/nonexistent/xdg-email"_s);
    WatchedMail watchedMissing(missing);
    EnvioPedido(d(), watchedMissing, answers).EnviaMail(u"a@b.com"_s, u"s"_s, u"b"_s, pdf());
    ASSERT_TRUE(watchedMissing.waitForAnswer());
    EXPECT_EQ(answers.errors(),
        QStringList { u"O programa de e-mail não pôde ser aberto: o comando \"/nonexistent/xdg-email\" não foi "
                      "encontrado ou não pode ser executado (instale o pacote xdg-utils e configure um programa de "
                      "e-mail)"_s });
}

TEST_F(EnvioPedidoTest, BodyWithoutThousandsBelowOneThousand)
{
    // Replaces the fixture's 1234,5, whose body reads "1.234,50", with an amount that needs no
    // thousands point.
    d().Pedidos->edit();
    d().PedidosTOTAL->setAsFloat(123.45);
    d().Pedidos->post();
    EXPECT_EQ(
        EnvioPedido(d(), mail, dialogs).body(), u"PEDIDO:  000123        DATA: 05/03/2014        TOTAL R$: 123,45"_s);
}

} // namespace
