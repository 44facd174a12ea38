#include "transmission/Transmissao.h"

#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "platform/Console.h"
#include "platform/FtpClient.h"
#include "platform/Protecao.h"
#include "platform/Regional.h"
#include "transmission/VendasExport.h"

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

void TransmissaoUi::printLine(const QString &line)
{
    console::printLine(line);
}

Transmissao::Transmissao(TDados &dados, TransmissaoUi &ui, int port)
    : m_dados(dados)
    , m_ui(ui)
    , m_port(port)
{
}

QStringList Transmissao::listar()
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

bool Transmissao::transmitir(const QStringList &lines)
{
    if (m_dados.Pedidos->isEmpty()) {
        m_ui.status(u"Não Há Vendas para Transmissão!"_s);
        m_ui.holdNotice();
        return true;
    }
    armazenaSequencia(lines);
    const ArquivoVendas file = VendasExport(m_dados).write(m_clock());
    if (!envia(file.path, file.fileName))
        return false;
    // Marked as soon as the file is known to have arrived, before the notice: a program stopped
    // during the wait must not send these orders a second time.
    marca(file.pedidos);
    m_ui.status(u"Arquivo Enviado com Sucesso - %1 Pedidos Transmitidos"_s.arg(file.pedidos.size()));
    m_ui.holdNotice();
    return true;
}

void Transmissao::encerrar()
{
    m_dados.Pedidos->setFiltered(false);
}

// Each listed order takes its line's place, from 0, in one transaction: the sequence is stored whole
// or not at all. A line whose order is no longer untransmitted is skipped.
void Transmissao::armazenaSequencia(const QStringList &lines)
{
    QStringList codes;
    for (const QString &line : lines)
        codes << line.left(codeLength);
    gravaPedidos(codes, *m_dados.PedidosORDEM, [](int position) { return QVariant(double(position)); });
}

// All orders of the file are marked in one transaction, so that a failure never leaves some of them
// marked and others not.
void Transmissao::marca(const QStringList &pedidos)
{
    gravaPedidos(pedidos, *m_dados.PedidosTRANSMITIDO, [](int) { return QVariant(u"S"_s); });
}

void Transmissao::gravaPedidos(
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

// Sends the file; false when the connection, the login or the upload failed. The client closes its
// connection when it goes, whichever way this ends.
bool Transmissao::envia(const QString &path, const QString &fileName)
{
    const QString password = protecao::unprotectSecret(m_dados.ParametrosSENHA->asString());
    const QString folder = m_dados.ParametrosDIRETORIO_FTP->asString();
    FtpClient ftp(m_dados.ParametrosFTP->asString(), m_port, m_dados.ParametrosUSUARIO->asString(), password);

    m_ui.status(u"Conectando ao Servidor"_s);
    try {
        ftp.connect();
    } catch (const AppError &error) {
        serverFailed(error.message());
        return false;
    }
    m_ui.status(u"Transmitindo Arquivo"_s);
    if (!folder.isEmpty())
        ftp.changeDir(folder);
    try {
        ftp.upload(path, fileName);
    } catch (const AppError &error) {
        serverFailed(error.message());
        return false;
    }
    ftp.disconnect();
    return true;
}

void Transmissao::serverFailed(const QString &reason)
{
    m_ui.printLine(reason);
    m_ui.failure(reason);
}
