/*
 * Starts the mail command without blocking and reports its outcome through the callback. Two
 * signal handlers share the work: one covers a program that never started, the other one that
 * ended, whose exit code becomes a text for the user. Their cases do not overlap, so the callback
 * runs once for each message.
 */
#include "platform/XdgEmail.h"

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

std::unique_ptr<MailClient> MailClient::system()
{
    return std::make_unique<XdgEmail>();
}

XdgEmail::XdgEmail(QString program)
    : m_program(std::move(program))
{
}

QStringList XdgEmail::arguments(const MailMessage &message)
{
    // Each element reaches the program as one argument with no shell between, so spaces and quotes
    // in the subject or body need no escaping. Only the address is encoded, as part of a URI.
    return { u"--utf8"_s, u"--subject"_s, message.subject, u"--body"_s, message.body, u"--attach"_s,
        message.attachmentPath, u"mailto:"_s + QString::fromLatin1(QUrl::toPercentEncoding(message.to, "@")) };
}

// Code 0 must give an empty text, because the callback's receiver reads that as success.
QString XdgEmail::failureText(int code, const MailMessage &message)
{
    const QString anexo = QDir::toNativeSeparators(message.attachmentPath);
    switch (code) {
    case 0:
        return {};
    case 1:
        return u"O programa de e-mail não aceitou os dados da mensagem (xdg-email: erro de sintaxe, código 1)"_s;
    case 2:
        return u"O anexo \"%1\" não foi encontrado (xdg-email, código 2)"_s.arg(anexo);
    case 3:
        return u"Nenhum programa de e-mail está configurado neste computador. Configure um programa de e-mail "
               "padrão e tente de novo (xdg-email: ferramenta necessária não encontrada, código 3)"_s;
    case 4:
        return u"O programa de e-mail não conseguiu abrir a mensagem (xdg-email, código 4)"_s;
    case 5:
        return u"Sem permissão para ler o anexo \"%1\" (xdg-email, código 5)"_s.arg(anexo);
    default:
        return u"Ocorreu um erro inesperado!\rCódigo: %1"_s.arg(code);
    }
}

void XdgEmail::send(const MailMessage &message, Done done)
{
    // Not owned by the caller: the screen that asked may be closed while the mail program's window is
    // still open. It deletes itself once the program has ended.
    auto *process = new QProcess;
    process->setProgram(m_program);
    process->setArguments(arguments(message));
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // A crash raises this signal as well as finished(), so reporting it here too would call the
    // callback twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // the end of a started program is told by finished()
        done(u"O programa de e-mail não pôde ser aberto: o comando \"%1\" não foi encontrado ou não pode ser "
             "executado (instale o pacote xdg-utils e configure um programa de e-mail)"_s.arg(process->program()));
        // Deleted through the event loop, since the process is still emitting the signal being
        // handled.
        process->deleteLater();
    });
    // The message is captured by copy because the failure text needs its attachment path after
    // send() has returned.
    QObject::connect(
        process, &QProcess::finished, process, [process, done, message](int code, QProcess::ExitStatus status) {
            done(status == QProcess::NormalExit
                    ? failureText(code, message)
                    : u"O programa de e-mail terminou de forma inesperada (%1)"_s.arg(process->program()));
            process->deleteLater();
        });
    process->start();
}
