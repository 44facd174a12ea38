/*
 * Turns the current order into the text jobs of a ticket and sends them to a printer. jobs() walks
 * the items, two lines each, gathers them into jobs and adds the closing one; print() posts
 * pending edits, checks the printer and sends the jobs singly or merged. All text is read from the
 * shared tables where their cursors stand, so the wanted order must be current throughout.
 */
#include "reports/CarnePedido.h"

#include "data/DadosTabelas.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "reports/DadosRelatorio.h"

using namespace Qt::StringLiterals;

namespace
{

const QString tituloItens = u"Impressao Itens"_s;
const QString tituloPedido = u"Impressao Pedido"_s;
const QString regua = QString(46, u'=');
// The heading and the first three items fill the first job; then five items a job.
constexpr int contadorInicial = 2;
constexpr int itensPorJob = 5;

QString fieldText(Table *table, const QString &field)
{
    return table->fieldByName(field)->asString();
}

// The first `n` characters, then spaces up to `width`; a longer text is not cut unless `n` says so.
QString cutTo(const QString &value, int n, int width)
{
    return value.left(n).leftJustified(width, u' ');
}

// Pads but never cuts: an amount wider than its column pushes the line to the right instead of
// losing digits.
QString rightAligned(const QString &value, int width)
{
    return value.rightJustified(width, u' ');
}

QString amountText(Table *table, const QString &field, int width)
{
    return rightAligned(regional::formatFloat(u"###,###0.00"_s, table->fieldByName(field)->asFloat()), width);
}

} // namespace

CarnePedido::CarnePedido(TDados &dados)
    : m_dados(dados)
{
}

QList<PrintJob> CarnePedido::jobs(const PagamentoTela &pagamento, const QTime &agora) const
{
    QList<PrintJob> result;
    QStringList carne = heading(agora);
    // Starting at 2 fills the first job after three items (3, 4, 5), leaving room for the heading.
    // Nine items give jobs of 3, 5 and 1, then the closing job.
    int contador = contadorInicial;
    forEachItem(m_dados.Itens, [&] {
        carne += itemLines();
        if (++contador == itensPorJob) {
            result.append({ tituloItens, carne });
            carne.clear();
            contador = 0;
        }
    });
    // Sends what is left over. Without items the counter is still 2, so the heading goes out
    // alone; after exactly 3 or 8 items it is 0 and no empty job is added.
    if (contador > 0)
        result.append({ tituloItens, carne });
    result.append({ tituloPedido, closing(pagamento) });
    return result;
}

void CarnePedido::print(const PagamentoTela &pagamento, TextPrinter &printer, Dialogs &dialogs) const
{
    // Posting comes first, so the order stays posted even when ensureReady() then raises an error.
    if (m_dados.Pedidos->isEditing())
        m_dados.Pedidos->post();
    printer.ensureReady();
    // Every job is built before the first is sent, so a failure while reading the tables leaves no
    // half ticket on paper.
    QList<PrintJob> carne = jobs(pagamento, QTime::currentTime());
    if (!printer.printsOnRoll())
        carne = { oneJob(carne) };
    QString aviso;
    // Each job replaces the notice of the one before; the user is shown a single box after the
    // loop, with what the last job returned.
    for (const PrintJob &job : carne)
        aviso = printer.print(job);
    if (!aviso.isEmpty())
        dialogs.message(aviso);
}

PrintJob CarnePedido::oneJob(const QList<PrintJob> &jobs)
{
    PrintJob all { tituloPedido, {} };
    for (const PrintJob &job : jobs)
        all.lines += job.lines;
    return all;
}

QStringList CarnePedido::heading(const QTime &agora) const
{
    Table *pedidos = m_dados.Pedidos;
    return { QString(), QString(), cutTo(fieldText(m_dados.Parametros, u"NOME_EMPRESA"_s), 48, 48), regua,
        u"PEDIDO: "_s + fieldText(pedidos, u"CODIGO"_s) + QString(13, u' ')
            + regional::dateToStr(m_dados.PedidosDATA->asDate()) + u"  "_s + regional::timeToStr(agora).left(5),
        regua };
}

QStringList CarnePedido::itemLines() const
{
    Table *itens = m_dados.Itens;
    // Both lines come to 46 characters: 14 + 32 for code and description, then 8 + 4 + 14 + 4 + 16
    // for quantity, unit price and total. A product code longer than 14 is not cut and widens its
    // line.
    return { fieldText(itens, u"COD_PRODUTO"_s).leftJustified(14, u' ')
            + cutTo(fieldText(itens, u"DESCRICAO"_s), 32, 32),
        amountText(itens, u"QUANTIDADE"_s, 8) + u"   X"_s + amountText(itens, u"VL_UNITARIO"_s, 14) + u"   ="_s
            + amountText(itens, u"VL_TOTAL"_s, 16) };
}

QStringList CarnePedido::closing(const PagamentoTela &pagamento) const
{
    // The payment type wins when given; otherwise any payment terms mean "A PRAZO" and none mean
    // "A VISTA".
    const QString textoPagamento = !pagamento.tipoPagto.isEmpty() ? pagamento.tipoPagto
        : !pagamento.forma.isEmpty()                              ? u"A PRAZO"_s
                                                                  : u"A VISTA"_s;
    QStringList linhas { regua,
        textoPagamento.leftJustified(34, u' ')
            + rightAligned(regional::formatFloat(u"###,###,##0.00"_s, m_dados.PedidosTOTAL->asFloat()), 12),
        regua };
    // Without a client code the ticket has no signature line. A code that is not in the client
    // table still goes through clientBlock(), which keeps the signature.
    if (m_dados.PedidosCLIENTE->asString().isEmpty())
        linhas << salespersonLine() << regua;
    else
        linhas += clientBlock(pagamento);
    return linhas + remarks() + QStringList(6, u" "_s);
}

QStringList CarnePedido::clientBlock(const PagamentoTela &pagamento) const
{
    QStringList linhas;
    Table *clientes = m_dados.Clientes;
    // When the client is not found its four lines are left out, rather than printing the client
    // the cursor happens to stand on.
    if (clientes->locate(u"CODIGO"_s, m_dados.PedidosCLIENTE->asString())) {
        const QString cidade = fieldText(clientes, u"CIDADE"_s) + u"/"_s + fieldText(clientes, u"UF"_s) + u" - "_s
            + fieldText(clientes, u"CEP"_s);
        // Each label takes 12 characters, so 34 of the value fill the 46 of the line. The CPF/CNPJ
        // line is padded but not cut.
        linhas << cutTo(u"CLIENTE...: "_s + fieldText(clientes, u"NOME"_s).left(34), 46, 46)
               << cutTo(u"ENDERECO..: "_s + fieldText(clientes, u"ENDERECO"_s).left(34), 46, 46)
               << cutTo(u"CIDADE....: "_s + cidade.left(34), 46, 46)
               << (u"CPF/CNPJ..: "_s + fieldText(clientes, u"CNPJ"_s)).leftJustified(46, u' ');
    }
    // The terms are looked up by code; a text that matches none drops the line without an error.
    if (!pagamento.forma.isEmpty() && m_dados.Formas->locate(u"CODIGO"_s, pagamento.forma))
        linhas << (u"PGTO......: "_s + fieldText(m_dados.Formas, u"DESCRICAO"_s)).leftJustified(46, u' ');
    linhas << salespersonLine() << u" "_s << u"ASSINATURA: __________________________________"_s.leftJustified(48, u' ')
           << regua;
    return linhas;
}

QString CarnePedido::salespersonLine() const
{
    return (u"VENDEDOR..: "_s + fieldText(m_dados.Parametros, u"NOME_VENDEDOR"_s)).leftJustified(46, u' ');
}

QStringList CarnePedido::remarks() const
{
    QStringList linhas;
    // Empty remarks take no line on the ticket and longer ones are cut at 46. OBS3 is not among
    // them: the order report reads that field as the payment type.
    for (const QString &campo : { u"OBS1"_s, u"OBS2"_s, u"obs4"_s, u"obs5"_s, u"obs6"_s, u"obs7"_s }) {
        const QString obs = fieldText(m_dados.Pedidos, campo);
        if (!obs.isEmpty())
            linhas << cutTo(obs, 46, 46);
    }
    return linhas;
}
