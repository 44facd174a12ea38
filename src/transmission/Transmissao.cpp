#include "transmission/Transmissao.h"

#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/ExchangeFolder.h"
#include "platform/FtpClient.h"
#include "platform/Protecao.h"
#include "platform/Regional.h"
#include "transmission/TransmissionJournal.h"
#include "transmission/VendasExport.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

constexpr int codeLength = 6;

QString listLine(TDados &dados)
{
    return dados.PedidosCODIGO->asString() + u"  "_s + dados.PedidosDATA->asString().leftJustified(10) + u"  "_s
        + dados.PedidosNOME_CLIENTE->asString().left(40).leftJustified(40)
        + regional::formatFloat(u"###,##0.00"_s, dados.PedidosTOTAL->asFloat()).rightJustified(12);
}

} // namespace

Transmissao::Transmissao(TDados &dados, TransmissaoUi &ui, Dialogs &dialogs, int port)
    : m_dados(dados)
    , m_ui(ui)
    , m_dialogs(dialogs)
    , m_port(port)
    , m_timeLimit(FtpClient::defaultTimeLimit)
{
}

QStringList Transmissao::listOrders()
{
    Table &pedidos = *m_dados.Pedidos;
    pedidos.setFiltered(false);
    pedidos.setFilter(u"TRANSMITIDO='N'"_s);
    pedidos.setFiltered(true);
    // An order never given a place has no ORDEM and comes before the numbered ones.
    pedidos.setOrder(u"ORDEM;CODIGO"_s);
    QStringList lines;
    for (pedidos.first(); !pedidos.eof(); pedidos.next())
        lines << listLine(m_dados);
    pedidos.first();
    return lines;
}

bool Transmissao::transmit(const QStringList &lines)
{
    if (m_dados.Pedidos->isEmpty()) {
        m_ui.status(u"Não Há Vendas para Transmissão!"_s);
        m_ui.holdNotice();
        return true;
    }
    m_sequenceStored = false;
    m_settledOrders = 0;
    m_handedOver = false;
    try {
        return transmitOrders(lines);
    } catch (const Cancelled &) {
        throw Cancelled(cancelMessage());
    }
}

// A cancel never reaches past the point where the server holds the whole file (FtpClient::upload),
// so no order was sent, unless it stopped the check that follows a failed rename; what else the
// transmission stored is said.
QString Transmissao::cancelMessage() const
{
    if (m_handedOver)
        return u"Operação cancelada; o arquivo pode ter chegado à matriz: isso será conferido no servidor antes da "
               u"próxima transmissão, e nenhum pedido será enviado duas vezes"_s;
    if (m_settledOrders > 0)
        return u"Operação cancelada; nenhum pedido novo foi enviado, e %1 pedidos de um envio anterior foram "
               u"confirmados no servidor e marcados como transmitidos"_s.arg(m_settledOrders);
    if (m_sequenceStored)
        return u"Operação cancelada; nenhum pedido foi enviado (sequência gravada)"_s;
    return Cancelled().message();
}

bool Transmissao::transmitOrders(const QStringList &lines)
{
    if (!settleEarlierFiles())
        return false;
    if (m_dados.Pedidos->isEmpty()) {
        m_ui.status(u"Envio Anterior Confirmado no Servidor - %1 Pedidos Transmitidos"_s.arg(m_settledOrders));
        m_ui.holdNotice();
        return true;
    }
    // The minute is found before anything is stored: a cancel while waiting for it changes nothing.
    const QDateTime moment = freeMinute();
    storeSequence(lines);
    m_sequenceStored = true;
    VendasExport export_(m_dados);
    export_.leaveOut(ordersLeftOut());
    exchangefolder::prepare(m_dados.ParametrosDIRETORIO->asString());
    const ArquivoVendas file = export_.write(moment);
    m_filesNeverUploaded.insert(file.fileName);
    if (file.pedidos.isEmpty()) {
        m_ui.status(u"Nenhum Pedido para Transmitir"_s);
        return false;
    }
    if (!send(file))
        return false;
    m_ui.status(u"Arquivo Enviado com Sucesso - %1 Pedidos Transmitidos"_s.arg(file.pedidos.size()));
    m_ui.holdNotice();
    return true;
}

// The orders without a client or without items are named; unless the salesperson chooses to send
// them as they are, they stay out of the file and untransmitted.
QStringList Transmissao::ordersLeftOut()
{
    const QStringList incompletos = VendasExport(m_dados).incompleteOrders();
    if (incompletos.isEmpty()
        || m_dialogs.question(u"Há pedidos incompletos:\r"_s + incompletos.join(u'\r')
                + u"\rTransmitir esses pedidos assim mesmo? Com \"Não\" eles ficam para uma próxima transmissão."_s,
            Dialogs::Default::No))
        return {};
    QStringList codes;
    for (const QString &line : incompletos)
        codes << line.left(codeLength);
    return codes;
}

// A name of the exchange folder is used once: the file of an earlier transmission in the same minute
// is on the server already, and a second file of that name would replace it there. So, while this
// minute's name is taken, the transmission waits for the next minute and says so. Only a file of an
// attempt on this screen that ended before its upload began is known never to have reached the
// server; its name is taken again.
QDateTime Transmissao::freeMinute()
{
    const QString folder = m_dados.ParametrosDIRETORIO->asString();
    const QString vendedor = m_dados.ParametrosVENDEDOR->asString();
    const auto taken = [&](const QDateTime &moment) {
        const QString name = VendasExport::fileName(vendedor, moment);
        return QFileInfo::exists(exchangefolder::filePath(folder, name)) && !m_filesNeverUploaded.contains(name);
    };
    QDateTime moment = m_clock();
    while (taken(moment)) {
        m_ui.status(u"Aguardando o Próximo Minuto (já há um arquivo deste minuto)"_s);
        if (!m_ui.pause(1000))
            throw Cancelled();
        moment = m_clock();
    }
    return moment;
}

void Transmissao::finish()
{
    m_dados.Pedidos->setFiltered(false);
}

// Each listed order takes its line's place, from 0, in one transaction: the sequence is stored whole
// or not at all. A line whose order is no longer untransmitted is skipped.
void Transmissao::storeSequence(const QStringList &lines)
{
    QStringList codes;
    for (const QString &line : lines)
        codes << line.left(codeLength);
    writeOrders(codes, *m_dados.PedidosORDEM, [](int position) { return QVariant(double(position)); });
}

// All orders of the file are marked in one transaction, so that a failure never leaves some of them
// marked and others not.
void Transmissao::markTransmitted(const QStringList &pedidos)
{
    writeOrders(pedidos, *m_dados.PedidosTRANSMITIDO, [](int) { return QVariant(u"S"_s); });
}

void Transmissao::writeOrders(
    const QStringList &codes, Field &field, const std::function<QVariant(int position)> &value)
{
    Table &pedidos = *m_dados.Pedidos;
    Transaction transaction(m_dados.database());
    try {
        for (int i = 0; i < codes.size(); ++i) {
            if (!pedidos.locate(u"CODIGO"_s, codes[i]))
                continue;
            pedidos.edit();
            field.setValue(value(i));
            pedidos.post();
        }
        transaction.commit();
    } catch (...) {
        pedidos.cancel();
        throw;
    }
}

std::unique_ptr<FtpClient> Transmissao::client()
{
    const QString password = protecao::unprotectSecret(m_dados.ParametrosSENHA->asString());
    auto ftp = std::make_unique<FtpClient>(
        m_dados.ParametrosFTP->asString(), m_port, m_dados.ParametrosUSUARIO->asString(), password);
    ftp->setTimeLimit(m_timeLimit);
    ftp->setWaiter([this] { return m_ui.keepGoing(); });
    return ftp;
}

// Sends the file and marks its orders; false when the connection, the login or the upload failed.
// The orders are marked as soon as the server confirmed the file under its final name: the goodbye
// that follows may go unanswered, and a program stopped meanwhile must not send them a second time.
bool Transmissao::send(const ArquivoVendas &file)
{
    const QString folder = m_dados.ParametrosDIRETORIO_FTP->asString();
    const std::unique_ptr<FtpClient> ftp = client();

    m_ui.status(u"Conectando ao Servidor"_s);
    if (!attempt([&] { ftp->connect(); }))
        return false;
    m_ui.status(u"Transmitindo Arquivo"_s);
    if (!folder.isEmpty())
        ftp->changeDir(folder);
    // What an earlier upload cut short, or a cancel, left under a temporary name is of no use.
    ftp->removeTemporaries(VendasExport::fileNamePrefix(m_dados.ParametrosVENDEDOR->asString()));
    m_filesNeverUploaded.remove(file.fileName); // from here on, the server may hold it
    PendingTransmission pending;
    const auto recordPending = [&](qint64 size) {
        pending = { file.fileName, folder, size, file.pedidos, sentclients::markedClients(m_dados.database()) };
        TransmissionJournal(m_dados.database()).record(pending);
        m_handedOver = true;
        m_ui.beyondCancel();
    };
    try {
        ftp->upload(file.path, file.fileName, recordPending);
    } catch (const AppError &error) {
        m_ui.printLine(error.message());
        if (pending.fileName.isEmpty()) {
            m_ui.failure(error.message());
            return false;
        }
        return settleAfterFailure(file, error.message());
    }
    confirm(pending);
    ftp->disconnect();
    return true;
}

// The server had the whole file when the rename failed: whether it took its final name only the
// server can tell, asked at once on a new connection.
bool Transmissao::settleAfterFailure(const ArquivoVendas &file, const QString &error)
{
    m_ui.status(u"Conferindo no Servidor se o Arquivo Chegou"_s);
    const Settlement settlement = settlePending();
    if (settlement.confirmed.contains(file.fileName))
        return true;
    m_ui.status(u"Transmitindo Arquivo"_s);
    if (settlement.asked)
        m_ui.failure(error);
    else
        m_ui.failure(error
            + u"\rNão foi possível conferir se o arquivo chegou ao servidor; isso será conferido antes da próxima "
              u"transmissão, e nenhum pedido será enviado duas vezes."_s);
    return false;
}

// The files of earlier transmissions that may have arrived are settled with the server before
// another file is written: their orders must not go into it if they arrived.
bool Transmissao::settleEarlierFiles()
{
    if (TransmissionJournal(m_dados.database()).isEmpty())
        return true;
    m_ui.status(u"Conferindo no Servidor o Envio Anterior"_s);
    const Settlement settlement = settlePending();
    if (!settlement.asked) {
        m_ui.failure(u"Um envio anterior pode ter chegado à matriz e precisa ser conferido no servidor antes de "
                     u"enviar os pedidos de novo: "_s
            + settlement.failure);
        return false;
    }
    if (settlement.pedidos > 0)
        m_ui.status(
            u"Envio Anterior Confirmado no Servidor - %1 Pedidos Marcados como Transmitidos"_s.arg(settlement.pedidos));
    return true;
}

// Asks the server, on a connection of its own, about every file of the journal, then marks the
// orders of those it holds. A failure to store that is no failure of the server: it goes on to the
// general error report, with the journal as it was.
Transmissao::Settlement Transmissao::settlePending()
{
    Settlement settlement;
    TransmissionJournal journal(m_dados.database());
    QList<PendingTransmission> arrived;
    QStringList missing;
    const std::unique_ptr<FtpClient> ftp = client();
    try {
        ftp->connect();
        for (const PendingTransmission &transmission : journal.pending()) {
            if (arrivedWhole(*ftp, transmission))
                arrived << transmission;
            else
                missing << transmission.fileName;
        }
        ftp->disconnect();
    } catch (const AppError &error) {
        m_ui.printLine(error.message());
        settlement.failure = error.message();
        return settlement;
    }
    settlement.asked = true;
    for (const QString &fileName : missing)
        journal.forget(fileName);
    for (const PendingTransmission &transmission : arrived) {
        confirm(transmission);
        settlement.confirmed << transmission.fileName;
        settlement.pedidos += int(transmission.pedidos.size());
        m_settledOrders += int(transmission.pedidos.size());
    }
    return settlement;
}

// True when the server holds the file whole under its final name. Before a file is taken as not
// there, its temporary file is removed, so that a rename still on its way at the server cannot
// bring it in late; its orders then stay to be sent.
bool Transmissao::arrivedWhole(FtpClient &ftp, const PendingTransmission &transmission)
{
    ftp.changeDir(transmission.serverFolder);
    const auto arrived = [&] {
        const qint64 size = ftp.size(transmission.fileName);
        if (size == FtpClient::sizeUnknown)
            throw AppError(u"O servidor FTP não informa o tamanho do arquivo '%1'"_s.arg(transmission.fileName));
        return size == transmission.size;
    };
    if (arrived())
        return true;
    ftp.removeTemporaries(transmission.fileName);
    return arrived();
}

// The orders are marked and the journal entry goes in one transaction.
void Transmissao::confirm(const PendingTransmission &transmission)
{
    Transaction transaction(m_dados.database());
    markTransmitted(transmission.pedidos);
    TransmissionJournal(m_dados.database()).confirm(transmission);
    transaction.commit();
}

// Runs a server step; a failure is printed and shown, and ends the transmission. A cancel is not a
// failure of the server: it goes on to the screen.
bool Transmissao::attempt(const std::function<void()> &step)
{
    try {
        step();
    } catch (const AppError &error) {
        m_ui.printLine(error.message());
        m_ui.failure(error.message());
        return false;
    }
    return true;
}
