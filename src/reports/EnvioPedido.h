#pragma once

#include <QString>

class Dialogs;
class MailClient;
class TDados;

// Sending the current order to its client: the PDF's place and name, the address asked of the user,
// the message texts, the hand-over to the mail program and what the user is told of its outcome.
// The address is asked and the outcome told through `dialogs`, which must outlive the mail program's
// answer: it may come after this object and its screen are gone.
class EnvioPedido
{
public:
    EnvioPedido(TDados &dados, MailClient &mail, Dialogs &dialogs);

    // "Pedido" + order code + ".pdf" in `pasta` (the hand-over's own folder, PastasPedido::mailFolder).
    QString pdfPath(const QString &pasta) const;

    QString subject() const; // "Pedido 000123"
    QString body() const; // one line: order, date and total

    // After the PDF has been written to `pdf`: makes the order's client current, asks for the address
    // (starting with the client's stored e-mail; Cancel keeps that one) and sends. The address typed
    // is used for this message only.
    void send(const QString &pdf);

    // Hands one message to the mail program without waiting for it, and tells the user in an error
    // box, once the mail program has answered, when it did not take the message.
    void EnviaMail(const QString &endereco, const QString &assunto, const QString &corpo, const QString &anexo);

private:
    TDados &m_dados;
    MailClient &m_mail;
    Dialogs &m_dialogs;
};
