#include "transmission/Transmissao.h"

#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/ExchangeFolder.h"
#include "platform/FtpClient.h"
#include "platform/Protecao.h"
#include "platform/Regional.h"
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

Transmissao::Transmissao(TDados &dados, TransmissaoUi &ui, int port)
    : m_dados(dados)
    , m_ui(ui)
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
    storeSequence(lines);
    VendasExport export_(m_dados);
    export_.leaveOut(ordersLeftOut());
    exchangefolder::prepare(m_dados.ParametrosDIRETORIO->asString());
    const ArquivoVendas file = export_.write(freeMinute());
    m_naoEnviados.insert(file.fileName);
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
        || Dialogs::instance().question(u"Há pedidos incompletos:\r"_s + incompletos.join(u'\r')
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
        return QFileInfo::exists(exchangefolder::filePath(folder, name)) && !m_naoEnviados.contains(name);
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

// Sends the file and marks its orders; false when the connection, the login or the upload failed.
// The orders are marked as soon as the server confirmed the file under its final name: the goodbye
// that follows may go unanswered, and a program stopped meanwhile must not send them a second time.
bool Transmissao::send(const ArquivoVendas &file)
{
    const QString password = protecao::unprotectSecret(m_dados.ParametrosSENHA->asString());
    const QString folder = m_dados.ParametrosDIRETORIO_FTP->asString();
    FtpClient ftp(m_dados.ParametrosFTP->asString(), m_port, m_dados.ParametrosUSUARIO->asString(), password);
    ftp.setTimeLimit(m_timeLimit);
    ftp.setWaiter([this] { return m_ui.keepGoing(); });

    m_ui.status(u"Conectando ao Servidor"_s);
    if (!attempt([&] { ftp.connect(); }))
        return false;
    m_ui.status(u"Transmitindo Arquivo"_s);
    if (!folder.isEmpty())
        ftp.changeDir(folder);
    m_naoEnviados.remove(file.fileName); // from here on, the server may hold it
    if (!attempt([&] { ftp.upload(file.path, file.fileName); }))
        return false;
    markTransmitted(file.pedidos);
    ftp.disconnect();
    return true;
}

// Runs a server step; a failure is printed and shown, and ends the transmission. A cancel is not a
// failure of the server: it goes on to the screen.
bool Transmissao::attempt(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Cancelled &) {
        throw;
    } catch (const AppError &error) {
        m_ui.printLine(error.message());
        m_ui.failure(error.message());
        return false;
    }
    return true;
}
