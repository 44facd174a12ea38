#pragma once

#include "platform/TextPrinter.h"

#include <QList>
#include <QTime>

class Dialogs;
class TDados;

// What the order screen shows of the payment, read by the ticket: the text of the "Tipo Pagto" list
// and the text of the payment-terms box.
struct PagamentoTela {
    QString tipoPagto;
    QString forma;
};

// The order ticket: the current order of `Dados` with its items, as the print jobs of a narrow text
// ticket (46 to 48 characters). The heading and the first three items go out as one "Impressao Itens"
// job, each further five items as another, and the closing part (payment, client, salesperson,
// signature, remarks) as the last job, "Impressao Pedido".
//
// Building the ticket moves the shared client and payment-terms cursors to the order's client and
// terms, as the order screen's own look-ups do; the item cursor is left on the item it was on.
class CarnePedido
{
public:
    explicit CarnePedido(TDados &dados);

    // `agora` is the time of printing, shown in the heading.
    QList<PrintJob> jobs(const PagamentoTela &pagamento, const QTime &agora) const;

    // Posts the order being edited, then prints the ticket on `printer`: job by job on a roll printer,
    // which cuts off each; as one job on a page printer, so that the ticket fills one sheet instead of
    // leaving a sheet mostly blank per job. When nothing can be printed (no print service, no default
    // printer) nothing is, and AppError says why; a job the printer does not take ends the printing
    // with AppError naming the cause (the jobs before it stay printed). When the printer holds the
    // ticket in its queue (stopped), the user is told so through `dialogs`.
    void print(const PagamentoTela &pagamento, TextPrinter &printer, Dialogs &dialogs) const;

    // The ticket's jobs as the one job a page printer is given: every line, in order, titled as the
    // last job ("Impressao Pedido").
    static PrintJob oneJob(const QList<PrintJob> &jobs);

private:
    QStringList heading(const QTime &agora) const;
    QStringList itemLines() const;
    QStringList closing(const PagamentoTela &pagamento) const;
    QStringList clientBlock(const PagamentoTela &pagamento) const;
    QString salespersonLine() const;
    QStringList remarks() const;

    TDados &m_dados;
};
