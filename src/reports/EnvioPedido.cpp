/*
 * Builds the PDF name and the message texts from the current order and hands the message to the
 * mail client. send() finds the client's stored address, lets the user change it and passes
 * everything to EnviaMail(), whose callback reports a failure later. The order must still be
 * current when send() runs, because subject and body are read from the tables then.
 */
#include "reports/EnvioPedido.h"

#include "data/DadosTabelas.h"
#include "platform/Dialogs.h"
#include "platform/MailClient.h"
#include "platform/Regional.h"

#include <QDir>

using namespace Qt::StringLiterals;

EnvioPedido::EnvioPedido(TDados &dados, MailClient &mail, Dialogs &dialogs)
    : m_dados(dados)
    , m_mail(mail)
    , m_dialogs(dialogs)
{
}

QString EnvioPedido::pdfPath(const QString &pasta) const
{
    // Order 000123 gives "Pedido000123.pdf", without the blank the subject has. The path is only
    // put together; no folder is created.
    return QDir(pasta).filePath(u"Pedido"_s + m_dados.PedidosCODIGO->asString() + u".pdf"_s);
}

QString EnvioPedido::subject() const
{
    return u"Pedido "_s + m_dados.PedidosCODIGO->asString();
}

QString EnvioPedido::body() const
{
    return u"PEDIDO:  "_s + m_dados.PedidosCODIGO->asString() + u"        DATA: "_s
        + regional::dateToStr(m_dados.PedidosDATA->asDate()) + u"        TOTAL R$: "_s
        + regional::formatFloat(u"###,##0.00"_s, m_dados.PedidosTOTAL->asFloat());
}

void EnvioPedido::send(const QString &pdf)
{
    const QString cliente = m_dados.PedidosCLIENTE->asString();
    // Without the order's client the box starts empty instead of offering another client's e-mail.
    const bool achou = !cliente.isEmpty() && m_dados.Clientes->locate(u"CODIGO"_s, cliente);
    const QString guardado = achou ? m_dados.ClientesEMAIL->asString() : QString();
    // Only a cancelled box falls back to the stored address; an answer is used as typed, even an
    // empty one.
    const QString endereco
        = m_dialogs.inputBox(u"E-Mail"_s, u"Informe o E-mail do Cliente:"_s, guardado).value_or(guardado);
    EnviaMail(endereco, subject(), body(), pdf);
}

void EnvioPedido::EnviaMail(const QString &endereco, const QString &assunto, const QString &corpo, const QString &anexo)
{
    // The callback holds its own copy of the dialogs pointer and not `this`, since it may run
    // after this object is gone. An empty text means success and shows nothing.
    m_mail.send({ endereco, assunto, corpo, anexo }, [dialogs = &m_dialogs](const QString &falha) {
        if (!falha.isEmpty())
            dialogs->error(falha);
    });
}
