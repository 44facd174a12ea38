/*
 * Copies the current order, its client and its items from the data module into one plain
 * structure, which no longer depends on any table cursor once filled. readCurrentOrder() takes the
 * order's own fields, then has readClient() and readItems() add the rest. The item walk, shared
 * with the ticket, and the number formats of the report are defined here too.
 */
#include "reports/DadosRelatorio.h"

#include "data/DadosTabelas.h"
#include "platform/Regional.h"

using namespace Qt::StringLiterals;

namespace
{

QString fieldText(Table *table, const QString &field)
{
    return table->fieldByName(field)->asString();
}

void readClient(TDados &dados, DadosRelatorio &r)
{
    Table *clientes = dados.Clientes;
    const QString codigo = dados.PedidosCLIENTE->asString();
    // Returning here leaves every client field an empty string. The empty code is tested first, so
    // no search is made for it.
    if (codigo.isEmpty() || !clientes->locate(u"CODIGO"_s, codigo))
        return;
    r.clienteCodigo = fieldText(clientes, u"CODIGO"_s);
    r.clienteNome = fieldText(clientes, u"NOME"_s);
    r.endereco = fieldText(clientes, u"ENDERECO"_s);
    r.bairro = fieldText(clientes, u"BAIRRO"_s);
    r.cidade = fieldText(clientes, u"CIDADE"_s);
    r.uf = fieldText(clientes, u"UF"_s);
    r.cep = fieldText(clientes, u"CEP"_s);
    r.cnpj = fieldText(clientes, u"CNPJ"_s);
    r.inscricao = fieldText(clientes, u"INCRICAO"_s);
    r.fone = fieldText(clientes, u"FONE"_s);
    r.fax = fieldText(clientes, u"FAX"_s);
}

void readItems(TDados &dados, DadosRelatorio &r)
{
    Table *itens = dados.Itens;
    forEachItem(itens, [&] {
        // The values are matched to ItemRelatorio by position alone: reordering its three doubles
        // would swap quantity, unit price and total without a compiler error.
        r.itens.append({ fieldText(itens, u"COD_PRODUTO"_s), fieldText(itens, u"DESCRICAO"_s),
            dados.ItensQUANTIDADE->asFloat(), dados.ItensVL_UNITARIO->asFloat(), dados.ItensVL_TOTAL->asFloat(),
            fieldText(itens, u"TABELA_PRECO"_s) });
    });
}

} // namespace

// `visit` must leave the cursor where it finds it, since next() goes on from there. An empty table
// means no visit at all.
void forEachItem(Table *itens, const std::function<void()> &visit)
{
    const int onde = itens->recNo();
    for (itens->first(); !itens->eof(); itens->next())
        visit();
    // A negative record number gives no place to return to, and the cursor then stays at the end
    // of the items.
    if (onde >= 0)
        itens->moveTo(onde);
}

DadosRelatorio DadosRelatorio::readCurrentOrder(TDados &dados, const QDateTime &agora)
{
    DadosRelatorio r;
    Table *pedidos = dados.Pedidos;
    r.empresa = fieldText(dados.Parametros, u"NOME_EMPRESA"_s);
    r.vendedor = fieldText(dados.Parametros, u"NOME_VENDEDOR"_s);
    r.preparadoEm = agora;
    r.pedido = fieldText(pedidos, u"CODIGO"_s);
    r.dataPedido = dados.PedidosDATA->asDate();
    r.formaPagamento = fieldText(pedidos, u"NewForma"_s);
    r.tipoPagamento = fieldText(pedidos, u"OBS3"_s);
    r.desconto = dados.PedidosVL_DESC->asFloat();
    r.total = dados.PedidosTOTAL->asFloat();
    // Kept by position, unlike on the ticket: the third entry is obs4 even when OBS1 and OBS2 are
    // empty.
    for (const QString &campo : { u"OBS1"_s, u"OBS2"_s, u"obs4"_s, u"obs5"_s, u"obs6"_s, u"obs7"_s })
        r.observacoes << fieldText(pedidos, campo);
    readClient(dados, r);
    readItems(dados, r);
    return r;
}

// The same pattern as the ticket's item lines, so both print an amount alike; change them
// together.
QString reportAmount(double value)
{
    return regional::formatFloat(u"###,###0.00"_s, value);
}

QString reportQuantity(double value)
{
    return regional::formatFloat(u"###,##0.000"_s, value);
}
