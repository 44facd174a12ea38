#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDados;
class Table;

// Runs `visit` with the item cursor on each item of the current order, first to last, then puts the
// cursor back on the item it was on.
void forEachItem(Table *itens, const std::function<void()> &visit);

// One detail line of the order report.
struct ItemRelatorio {
    QString produto;
    QString descricao;
    double quantidade = 0;
    double unitario = 0;
    double total = 0;
    QString tabela;
};

// Everything the order report prints, read once from the data module when the report is prepared, so
// that the preview, the printer, the PDF and the spreadsheet show the same order.
struct DadosRelatorio {
    QString empresa;
    QDateTime preparadoEm;
    QString pedido;
    QDate dataPedido;
    QString vendedor;

    QString clienteCodigo;
    QString clienteNome;
    QString endereco;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString cnpj;
    QString inscricao;
    QString fone;
    QString fax;

    QList<ItemRelatorio> itens;

    QString formaPagamento;
    QString tipoPagamento;
    double desconto = 0;
    double total = 0;
    QStringList observacoes; // six lines; an empty remark stays an empty line

    // The current order of `dados` with its items (in item order), its payment terms, and its own
    // client, which is made the current record of the client table. When the order has no client, or
    // its client is not in the client table, the client block is left blank rather than showing
    // whichever client happened to be current.
    static DadosRelatorio readCurrentOrder(TDados &dados, const QDateTime &agora);
};

// Amounts of the report and the mail: "###,###0.00" (1.234,50; 0,50).
QString reportAmount(double value);
// Quantities of the report: "###,##0.000" (2,000).
QString reportQuantity(double value);
