#pragma once

#include "reports/EnvioPedido.h"
#include "reports/RelatorioPedidos.h"

#include <QDialog>
#include <QPrinter>

class MailClient;
class QPrintPreviewWidget;
class TDados;

// The preview of the order report, "Impressão do Pedido": the pages with zoom and page navigation,
// and the buttons to print on the default printer, save as "Documento PDF" or "Planilha Excel", and
// send the order to the client by e-mail.
class TFRelVenda : public QDialog
{
    Q_OBJECT
public:
    // Prepares the report from the current order of `dados` (see DadosRelatorio::readCurrentOrder).
    TFRelVenda(TDados &dados, MailClient &mail, QWidget *parent = nullptr);

    // The order screen's "E-Mail": saves the order being edited, prepares the report afresh and shows
    // the preview modally; when it closes, the order goes back into editing.
    static void showOrder(TDados &dados, QWidget *parent = nullptr);

    const RelatorioPedidos &report() const { return m_relatorio; }
    QPrintPreviewWidget *preview() const { return m_preview; }

    // The buttons.
    void print();
    void save();
    void RLPreviewSetup1Send();

private:
    void buildToolBar();

    TDados &m_dados;
    RelatorioPedidos m_relatorio;
    EnvioPedido m_envio;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
};
