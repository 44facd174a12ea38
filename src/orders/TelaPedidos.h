#pragma once

#include "gui/ConsultaScreen.h"
#include "orders/PedidosLogic.h"

#include <QPointer>

#include <optional>

class DBComboBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBText;
class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QToolButton;

// The order screen "Digitação de Pedidos": lists the orders on the computer ("&Consulta") and takes
// one order on "&Detalhes": client, payment terms and type, company, items with their pricing,
// observations and the running total. Opened modally (exec()) from the main menu.
//
// Browsing, the input panel `PDados` is disabled. "&Novo" (which stores the new order at once), a
// double-click on the list and the "&Detalhes" tab open an order for change; "&Gravar", the
// "&Consulta" tab, the navigation buttons and closing store it. An item is pending while the value
// panel is shown; whatever stores the order asks whether to store it first (settleEntry).
class TFPedidos : public ConsultaScreen
{
    Q_OBJECT
public:
    explicit TFPedidos(QWidget *owner);

    // The product last chosen in the product picker while the current order was typed.
    QString UltimoProduto;

    // "&Consulta"
    QPushButton *B1 = nullptr; // "&Novo"
    DBGrid *DBGrid1 = nullptr; // the orders
    QMenu *PopupMenu1 = nullptr;
    QAction *Transmitido1 = nullptr; // "Marcar como Transmitido" / "Marcar como Não Transmitido"
    QComboBox *ComboBox1 = nullptr; // "Ordem:"

    // "&Detalhes"
    QFrame *PDados = nullptr;
    DBEdit *Cliente = nullptr;
    QToolButton *SpeedButton1 = nullptr; // client picker
    QPushButton *SpeedButton4 = nullptr; // new client
    DBText *NomeCliente = nullptr;
    DBEdit *Forma = nullptr;
    QToolButton *SpeedButton2 = nullptr; // payment-terms picker
    DBText *DescricaoForma = nullptr; // NewForma
    DBLookupComboBox *DBLookupComboBox1 = nullptr; // "Tipo Pagto"
    DBComboBox *DBComboBox1 = nullptr; // "Empresa"
    QLineEdit *Produto = nullptr;
    QToolButton *SpeedButton3 = nullptr; // product picker
    QFrame *PValores = nullptr; // the value panel
    DBEdit *DBEdit4 = nullptr; // "Quantidade"
    DBEdit *DBEdit5 = nullptr; // "Valor Unit. R$"
    DBEdit *DBEdit6 = nullptr; // "% Desc."
    DBEdit *DBEdit1 = nullptr; // CODIGO
    DBEdit *DBEdit2 = nullptr; // DATA
    DBEdit *DBEdit3 = nullptr; // HORA
    DBText *DBText1 = nullptr; // TOTAL
    DBGrid *DBGrid2 = nullptr; // the items
    QList<DBEdit *> Observacoes; // OBS1, OBS2, obs4, obs5, obs6, obs7
    QPushButton *B2 = nullptr; // "&Gravar"
    QPushButton *B3 = nullptr; // "&Excluir"
    QPushButton *B5 = nullptr; // "&Imprimir"
    QPushButton *BitBtn2 = nullptr; // "E-Mail"

    // The three fixed entries of "Empresa".
    static const QStringList empresas;

protected:
    void FormShow() override;
    bool FormClose() override;
    void PaginasChange() override;
    void ConsultaChange() override;
    void ConsultaKeyPress() override;
    void BitBtn4Click() override;
    void BitBtn5Click() override;
    void BitBtn6Click() override;
    void BitBtn7Click() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildConsulta();
    void buildDetalhes();
    QLayout *buildHeader();
    QLayout *buildClientAndTerms();
    QLayout *buildItemEntry();
    QLayout *buildObservations();
    QLayout *buildButtons();
    void setFocusOrder();
    DBEdit *edit(const char *name, DataSource *source, const char *field);
    QToolButton *pickerButton(const char *name, void (TFPedidos::*handler)());

    void B1Click();
    void B2Click();
    void B3Click();
    void B5Click();
    void BitBtn2Click();
    void DBGrid1DblClick();
    void ComboBox1Change();
    void PopupMenu1Popup();
    void Transmitido1Click();
    void ClienteExit();
    void ProdutoExit();
    void DBEdit6Exit();
    void DBGrid2DblClick();
    void DBGrid2Delete();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

    bool handleExit(QObject *watched, QEvent *event);
    bool handleKey(QObject *watched, QKeyEvent *event);
    void openForChange();
    // Before the order is stored: a code typed in the client box is checked as leaving the box would,
    // and a pending item that holds something new is stored or dropped as the salesperson answers
    // "Gravar o item pendente?". False when something must be corrected first.
    bool settleEntry();
    bool checkClientBox();
    // "Gravar o item pendente?" when the pending item holds something new: stored (false when its
    // values are refused) or dropped.
    bool settlePendingItem();
    bool storeItem();
    bool postOrder();
    // Leaves the order being edited: nothing when something must be corrected first or the
    // salesperson chose to go back to it.
    std::optional<PedidosLogic::LeftOrder> leaveOrder();
    void moveAndEdit(void (Table::*step)());
    void setEntering(bool entering);
    void closeValuePanel();
    void writeItemTexts();
    void focusSelected(QLineEdit *box);
    bool searchesByDate() const;

    PedidosLogic m_logic;
    // A box whose text is selected when it next takes the focus: the one focusSelected named while
    // another window (a picker, a message) still had the activation.
    QPointer<QLineEdit> m_selectOnReturn;
    // How the box whose exit handler is running was left.
    Qt::FocusReason m_exitReason = Qt::OtherFocusReason;
    bool m_leftForward = false; // by Enter, Down or Tab, to the next control
};
