#include "reports/DadosRelatorio.h"

#include "data/DadosTabelas.h"
#include "platform/Regional.h"

using namespace Qt::StringLiterals;

namespace
{

QString texto(Table *table, const QString &field)
{
    return table->fieldByName(field)->asString();
}

void leCliente(TDados &dados, DadosRelatorio &r)
{
    Table *clientes = dados.Clientes;
    const QString codigo = dados.PedidosCLIENTE->asString();
    if (codigo.isEmpty() || !clientes->locate(u"CODIGO"_s, codigo))
        return;
    r.clienteCodigo = texto(clientes, u"CODIGO"_s);
    r.clienteNome = texto(clientes, u"NOME"_s);
    r.endereco = texto(clientes, u"ENDERECO"_s);
    r.bairro = texto(clientes, u"BAIRRO"_s);
    r.cidade = texto(clientes, u"CIDADE"_s);
    r.uf = texto(clientes, u"UF"_s);
    r.cep = texto(clientes, u"CEP"_s);
    r.cnpj = texto(clientes, u"CNPJ"_s);
    r.inscricao = texto(clientes, u"INCRICAO"_s);
    r.fone = texto(clientes, u"FONE"_s);
    r.fax = texto(clientes, u"FAX"_s);
}

void leItens(TDados &dados, DadosRelatorio &r)
{
    Table *itens = dados.Itens;
    paraCadaItem(itens, [&] {
        r.itens.append({ texto(itens, u"COD_PRODUTO"_s), texto(itens, u"DESCRICAO"_s), dados.ItensQUANTIDADE->asFloat(),
            dados.ItensVL_UNITARIO->asFloat(), dados.ItensVL_TOTAL->asFloat(), texto(itens, u"TABELA_PRECO"_s) });
    });
}

} // namespace

void paraCadaItem(Table *itens, const std::function<void()> &visit)
{
    const int onde = itens->recNo();
    for (itens->first(); !itens->eof(); itens->next())
        visit();
    if (onde >= 0)
        itens->moveTo(onde);
}

DadosRelatorio DadosRelatorio::lePedidoAtual(TDados &dados, const QDateTime &agora)
{
    DadosRelatorio r;
    Table *pedidos = dados.Pedidos;
    r.empresa = texto(dados.Parametros, u"NOME_EMPRESA"_s);
    r.vendedor = texto(dados.Parametros, u"NOME_VENDEDOR"_s);
    r.preparadoEm = agora;
    r.pedido = texto(pedidos, u"CODIGO"_s);
    r.dataPedido = regional::dateToStr(dados.PedidosDATA->asDate());
    r.formaPagamento = texto(pedidos, u"NewForma"_s);
    r.tipoPagamento = texto(pedidos, u"OBS3"_s);
    r.desconto = dados.PedidosVL_DESC->asFloat();
    r.total = dados.PedidosTOTAL->asFloat();
    for (const QString &campo : { u"OBS1"_s, u"OBS2"_s, u"obs4"_s, u"obs5"_s, u"obs6"_s, u"obs7"_s })
        r.observacoes << texto(pedidos, campo);
    leCliente(dados, r);
    leItens(dados, r);
    return r;
}

QString valorRelatorio(double value)
{
    return regional::formatFloat(u"###,###0.00"_s, value);
}

QString quantidadeRelatorio(double value)
{
    return regional::formatFloat(u"###,##0.000"_s, value);
}
