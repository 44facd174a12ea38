/*
 * Runs order entry on two pages: a list to find orders and a detail page whose bound boxes edit
 * the current rows of the Pedidos and Itens tables. eventFilter turns focus losses and keys into
 * checks, and PedidosLogic does the record work. A product code becomes a pending item, completed
 * in the value panel and then stored or dropped. Ways out that keep the order pass through
 * settleEntry first: postOrder and leaveOrder call it, and saving, printing, closing, moving and
 * changing page depend on leaveOrder. PDados is enabled while an order is being entered.
 */
#include "orders/TelaPedidos.h"

#include "platform/TextPrinter.h"
#include "reports/CarnePedido.h"
#include "reports/TelaRelVenda.h"

#include "consultation/TelaClientes.h"
#include "data/ConsultaList.h"
#include "data/DadosTabelas.h"
#include "gui/DBComboBox.h"
#include "gui/DBEdit.h"
#include "gui/DBGrid.h"
#include "gui/DBLookupComboBox.h"
#include "gui/DBText.h"
#include "gui/KeyNavigation.h"
#include "gui/ScreenLayout.h"
#include "orders/TelaConsultaClientes.h"
#include "orders/TelaConsultaFormas.h"
#include "orders/TelaConsultaProdutos.h"
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

const QStringList TFPedidos::empresas
    = { QStringLiteral("1 IRMÃOS ZORVEN"), QStringLiteral("2 BRAVETO MATRIZ"), QStringLiteral("3 BRAVETO FILIAL") };

namespace
{

// Used both as the ComboBox1 entry and in searchesByDate, which compares the shown text, so the
// two cannot drift apart.
const QString dateOrdering = QStringLiteral("Data");

// The selected row of the order list: amber, so that it never looks like a transmitted row (white on
// blue).
const QColor selectedRow(255, 204, 0);

// Rows with colours of their own keep them when selected; the selected one is framed in the selection
// colour.
class OwnColorsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class draws from its own copy of the option, in which initStyleOption has
        // cleared the selected state; the option received here still carries it, so the test below
        // can tell that the row is selected. Rows without a background colour are left to the
        // normal highlight.
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_Selected) || !index.data(Qt::BackgroundRole).isValid())
            return;
        constexpr int frame = 3;
        const QRect cell = option.rect;
        painter->save();
        painter->fillRect(cell.left(), cell.top(), cell.width(), frame, selectedRow);
        // QRect::bottom is the last pixel row inside the cell, hence the + 1: for a cell with top
        // 0 and height 20 it is 19, and the 3-pixel bar starts at 17 and covers 17 to 19.
        painter->fillRect(cell.left(), cell.bottom() - frame + 1, cell.width(), frame, selectedRow);
        if (index.column() == 0)
            painter->fillRect(cell.left(), cell.top(), frame, cell.height(), selectedRow);
        if (index.column() == index.model()->columnCount() - 1)
            painter->fillRect(cell.right() - frame + 1, cell.top(), frame, cell.height(), selectedRow);
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Without the selected flag the style paints the row's own colours instead of the
        // highlight. The flag is cleared in the copy being prepared, not in the option that paint
        // received.
        if (index.data(Qt::BackgroundRole).isValid())
            option->state &= ~QStyle::State_Selected;
    }
};

// The control Enter, Down or Tab moves to from `box`: the next one of the focus order that can take
// the focus.
QWidget *nextControl(QObject *box)
{
    auto *start = qobject_cast<QWidget *>(box);
    QWidget *next = start->nextInFocusChain();
    // The focus chain is a ring, so the walk ends at the latest back at the start, which is then
    // returned. Hidden boxes, such as those of a closed value panel, are passed over, and so are
    // the click-only boxes of the header, whose policy lacks the TabFocus bit.
    while (next != start && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    return next;
}

QLabel *caption(const QString &text, QWidget *buddy)
{
    // The label goes into the same parent as its box, so hiding or disabling that parent affects
    // both. A box that changes parent must do so before this is called.
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

TFPedidos::TFPedidos(QWidget *owner)
    : ConsultaScreen(QStringLiteral("FPedidos"), QStringLiteral("Digitação de Pedidos"), Dados->DSPedidos, owner)
    , m_logic(*Dados)
{
    if (auto *banner = findChild<QLabel *>(QStringLiteral("Titulo"))) {
        QFont font = banner->font();
        font.setItalic(true);
        banner->setFont(font);
        banner->setStyleSheet(QStringLiteral("color: blue;"));
    }
    buildConsulta();
    buildDetalhes();
    setFocusOrder();
    setEntering(false);
}

// ---- building ------------------------------------------------------------------------------------

void TFPedidos::buildConsulta()
{
    B1 = screenButton(IconKind::New, QStringLiteral("&Novo"), "B1", Acesso);
    auto *top = new QHBoxLayout;
    top->addWidget(B1);
    top->addStretch();

    DBGrid1 = new DBGrid(Acesso);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Dados->DSPedidos);
    DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Venda"), 70);
    DBGrid1->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
    DBGrid1->addColumn(QStringLiteral("NOME_CLIENTE"), QStringLiteral("Nome do Cliente"), 380);
    DBGrid1->addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 100);
    DBGrid1->addColumn(QStringLiteral("TRANSMITIDO"), QStringLiteral("Trans."), 56);
    DBGrid1->setMinimumSize(700, 420);
    DBGridModel *model = DBGrid1->gridModel();
    // Reads the flag from the model's stored value for the row: S gives white on blue, and
    // anything else returns nullopt, which leaves the row without colours of its own.
    DBGrid1->setRowColors([model](int row) -> std::optional<QPair<QColor, QColor>> {
        if (model->storedValue(row, QStringLiteral("TRANSMITIDO")).toString() != QStringLiteral("S"))
            return std::nullopt;
        return QPair<QColor, QColor>(QColor(0, 128, 192), QColor(Qt::white));
    });
    DBGrid1->setItemDelegate(new OwnColorsDelegate(DBGrid1));
    QPalette selection = DBGrid1->palette();
    selection.setColor(QPalette::Highlight, selectedRow);
    selection.setColor(QPalette::HighlightedText, QColor(Qt::black));
    DBGrid1->setPalette(selection);
    connect(DBGrid1, &DBGrid::gridDoubleClicked, this, [this] { guarded([this] { DBGrid1DblClick(); }); });

    PopupMenu1 = new QMenu(DBGrid1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Transmitido1 = PopupMenu1->addAction(QStringLiteral("Marcar como Transmitido"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    // aboutToShow comes just before the menu appears, so its text and enabled state match the
    // order that is current at that moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { guarded([this] { PopupMenu1Popup(); }); });
    connect(Transmitido1, &QAction::triggered, this, [this] { guarded([this] { Transmitido1Click(); }); });

    ComboBox1 = new QComboBox(Acesso);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({ QStringLiteral("Pedido"), dateOrdering, QStringLiteral("Cliente") });
    connect(ComboBox1, &QComboBox::activated, this, [this] { guarded([this] { ComboBox1Change(); }); });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(caption(QStringLiteral("Ordem:"), ComboBox1));
    bottom->addWidget(ComboBox1);
    bottom->addSpacing(16);
    bottom->addLayout(searchRow(), 1);

    auto *layout = new QVBoxLayout(Acesso);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    onClick(B1, &TFPedidos::B1Click);
}

DBEdit *TFPedidos::edit(const char *name, DataSource *source, const char *field)
{
    auto *widget = new DBEdit(PDados);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setDataSource(source);
    widget->setDataField(QString::fromLatin1(field));
    return widget;
}

QToolButton *TFPedidos::pickerButton(const char *name, void (TFPedidos::*handler)())
{
    auto *button = new QToolButton(PDados);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(makeIcon(IconKind::Search));
    button->setToolTip(QStringLiteral("Consultar (F1)"));
    // Clicking it must not count as leaving the box beside it.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    return button;
}

void TFPedidos::buildDetalhes()
{
    PDados = new QFrame(Detalhes);
    PDados->setObjectName(QStringLiteral("PDados"));
    PDados->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *header = new QHBoxLayout;
    header->addLayout(buildClientAndTerms(), 1);
    header->addLayout(buildHeader());

    DBGrid2 = new DBGrid(PDados);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(Dados->DSItens);
    DBGrid2->addColumn(QStringLiteral("COD_PRODUTO"), QStringLiteral("Produto"), 90);
    DBGrid2->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380);
    DBGrid2->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 90);
    DBGrid2->addColumn(QStringLiteral("VL_UNITARIO"), QStringLiteral("Valor"), 100);
    DBGrid2->addColumn(QStringLiteral("VL_TOTAL"), QStringLiteral("Total R$"), 110);
    DBGrid2->setMinimumSize(810, 220);
    DBGrid2->installEventFilter(this);
    connect(DBGrid2, &DBGrid::gridDoubleClicked, this, [this] { guarded([this] { DBGrid2DblClick(); }); });

    auto *inner = new QVBoxLayout(PDados);
    inner->addLayout(header);
    inner->addLayout(buildItemEntry());
    inner->addWidget(DBGrid2, 1);
    inner->addLayout(buildObservations());

    auto *layout = new QVBoxLayout(Detalhes);
    layout->addWidget(PDados, 1);
    layout->addLayout(buildButtons());
}

QLayout *TFPedidos::buildClientAndTerms()
{
    Cliente = edit("Cliente", Dados->DSPedidos, "CLIENTE");
    Cliente->setCharCase(DBEdit::CharCase::Upper);
    Cliente->setFixedWidth(80);
    SpeedButton1 = pickerButton("SpeedButton1", &TFPedidos::SpeedButton1Click);
    SpeedButton4 = screenButton(IconKind::New, QString(), "SpeedButton4", PDados);
    SpeedButton4->setToolTip(QStringLiteral("Novo Cliente"));
    onClick(SpeedButton4, &TFPedidos::SpeedButton4Click);
    NomeCliente = new DBText(PDados);
    NomeCliente->setObjectName(QStringLiteral("NomeCliente"));
    NomeCliente->setDataSource(Dados->DSPedidos);
    NomeCliente->setDataField(QStringLiteral("NOME_CLIENTE"));

    Forma = edit("Forma", Dados->DSPedidos, "FORMA");
    Forma->setCharCase(DBEdit::CharCase::Upper);
    Forma->setFixedWidth(80);
    SpeedButton2 = pickerButton("SpeedButton2", &TFPedidos::SpeedButton2Click);
    DescricaoForma = new DBText(PDados);
    DescricaoForma->setObjectName(QStringLiteral("DescricaoForma"));
    DescricaoForma->setDataSource(Dados->DSPedidos);
    DescricaoForma->setDataField(QStringLiteral("NewForma"));

    DBLookupComboBox1 = new DBLookupComboBox(PDados);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(Dados->DSTipos);
    DBLookupComboBox1->setListField(QStringLiteral("TIPO"));
    DBLookupComboBox1->setDataSource(Dados->DSPedidos);
    DBLookupComboBox1->setDataField(QStringLiteral("OBS3"));
    DBLookupComboBox1->setMinimumWidth(260);
    DBComboBox1 = new DBComboBox(PDados);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems(empresas);
    DBComboBox1->setDataSource(Dados->DSPedidos);
    DBComboBox1->setDataField(QStringLiteral("EMPRESA"));
    DBComboBox1->setMinimumWidth(220);

    auto *grid = new QGridLayout;
    // Lays out one line: the right-aligned caption in column 0 and the controls together in column
    // 1. With no display text to take the spare width, a stretch takes it and keeps the box on the
    // left.
    const auto row = [&](int at, const QString &text, QWidget *box, QWidget *picker, QWidget *extra, QWidget *shown) {
        grid->addWidget(caption(text, box), at, 0, Qt::AlignRight);
        auto *line = new QHBoxLayout;
        line->addWidget(box);
        if (picker)
            line->addWidget(picker);
        if (extra)
            line->addWidget(extra);
        if (shown)
            line->addWidget(shown, 1);
        else
            line->addStretch();
        grid->addLayout(line, at, 1);
    };
    // A long name or description must not widen the window, which fits a 1024 x 768 screen.
    for (DBText *shown : { NomeCliente, DescricaoForma }) {
        shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        shown->setMinimumWidth(220);
    }
    row(0, QStringLiteral("Cliente"), Cliente, SpeedButton1, SpeedButton4, NomeCliente);
    row(1, QStringLiteral("Forma Pagto"), Forma, SpeedButton2, nullptr, DescricaoForma);
    row(2, QStringLiteral("Tipo Pagto"), DBLookupComboBox1, nullptr, nullptr, nullptr);
    row(3, QStringLiteral("Empresa"), DBComboBox1, nullptr, nullptr, nullptr);
    grid->setColumnStretch(1, 1);
    return grid;
}

QLayout *TFPedidos::buildHeader()
{
    DBEdit1 = edit("DBEdit1", Dados->DSPedidos, "CODIGO");
    DBEdit2 = edit("DBEdit2", Dados->DSPedidos, "DATA");
    DBEdit3 = edit("DBEdit3", Dados->DSPedidos, "HORA");
    DBEdit1->setReadOnly(true);
    DBEdit3->setReadOnly(true);
    // None of them is reached by the focus keys.
    for (DBEdit *box : { DBEdit1, DBEdit2, DBEdit3 }) {
        box->setFocusPolicy(Qt::ClickFocus);
        box->setFixedWidth(90);
    }

    DBText1 = new DBText(PDados);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(Dados->DSPedidos);
    DBText1->setDataField(QStringLiteral("TOTAL"));
    DBText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = DBText1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 2);
    DBText1->setFont(big);
    auto *totalPanel = new QFrame(PDados);
    totalPanel->setObjectName(QStringLiteral("PTotal"));
    totalPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    totalPanel->setAutoFillBackground(true);
    QPalette yellow = totalPanel->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 204));
    yellow.setColor(QPalette::WindowText, QColor(Qt::black));
    totalPanel->setPalette(yellow);
    auto *currency = new QLabel(QStringLiteral("R$"), totalPanel);
    currency->setFont(big);
    auto *totalLine = new QHBoxLayout(totalPanel);
    totalLine->addWidget(currency);
    totalLine->addWidget(DBText1, 1);
    totalPanel->setMinimumWidth(260);

    auto *grid = new QGridLayout;
    const QList<QPair<QString, DBEdit *>> boxes = { { QStringLiteral("Pedido"), DBEdit1 },
        { QStringLiteral("Data"), DBEdit2 }, { QStringLiteral("Hora"), DBEdit3 } };
    for (int i = 0; i < boxes.size(); ++i)
        addCaptionedControl(*grid, 0, i * 2, boxes[i].first, boxes[i].second);
    grid->addWidget(totalPanel, 1, 0, 2, 6);
    return grid;
}

QLayout *TFPedidos::buildItemEntry()
{
    Produto = new QLineEdit(PDados);
    Produto->setObjectName(QStringLiteral("Produto"));
    Produto->setMaxLength(20);
    Produto->setFixedWidth(150);
    Produto->installEventFilter(this);
    SpeedButton3 = pickerButton("SpeedButton3", &TFPedidos::SpeedButton3Click);

    PValores = new QFrame(PDados);
    PValores->setObjectName(QStringLiteral("PValores"));
    DBEdit4 = edit("DBEdit4", Dados->DSItens, "QUANTIDADE");
    DBEdit5 = edit("DBEdit5", Dados->DSItens, "VL_UNITARIO");
    DBEdit6 = edit("DBEdit6", Dados->DSItens, "PER_DESC");
    auto *values = new QHBoxLayout(PValores);
    values->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, DBEdit *>> boxes = { { QStringLiteral("Quantidade"), DBEdit4 },
        { QStringLiteral("Valor Unit. R$"), DBEdit5 }, { QStringLiteral("% Desc."), DBEdit6 } };
    for (const auto &[text, box] : boxes) {
        // edit() made the box a child of PDados. It moves to PValores before caption() is called,
        // because the label takes its box's parent; hiding PValores then hides labels and boxes
        // together.
        box->setParent(PValores);
        box->setFixedWidth(100);
        values->addWidget(caption(text, box));
        values->addWidget(box);
    }
    DBEdit6->installEventFilter(this);
    PValores->hide();

    auto *line = new QHBoxLayout;
    line->addWidget(caption(QStringLiteral("Produto"), Produto));
    line->addWidget(Produto);
    line->addWidget(SpeedButton3);
    line->addSpacing(16);
    line->addWidget(PValores);
    line->addStretch();
    return line;
}

QLayout *TFPedidos::buildObservations()
{
    const char *fields[] = { "OBS1", "OBS2", "obs4", "obs5", "obs6", "obs7" };
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Observações:"), PDados), 0, 0, 1, 2);
    for (int i = 0; i < 6; ++i) {
        DBEdit *box = edit(fields[i], Dados->DSPedidos, fields[i]);
        box->setCharCase(DBEdit::CharCase::Upper);
        box->setCaption(QStringLiteral("Observações"));
        // Row 0 holds the heading, so the boxes fill two columns from row 1: i = 3 goes to row 2,
        // column 1.
        grid->addWidget(box, 1 + i / 2, i % 2);
        Observacoes << box;
    }
    return grid;
}

QLayout *TFPedidos::buildButtons()
{
    B2 = screenButton(IconKind::Save, QStringLiteral("&Gravar"), "B2", Detalhes);
    B3 = screenButton(IconKind::Delete, QStringLiteral("&Excluir"), "B3", Detalhes);
    B5 = screenButton(IconKind::Print, QStringLiteral("&Imprimir"), "B5", Detalhes);
    BitBtn2 = screenButton(IconKind::Mail, QStringLiteral("E-Mail"), "BitBtn2", Detalhes);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : { B2, B3, B5 })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addLayout(pictureButtons());
    buttons->addWidget(BitBtn2);
    onClick(B2, &TFPedidos::B2Click);
    onClick(B3, &TFPedidos::B3Click);
    onClick(B5, &TFPedidos::B5Click);
    onClick(BitBtn2, &TFPedidos::BitBtn2Click);
    return buttons;
}

// The order the Enter key follows. Enter and the arrows move on in the boxes; in the two lists only
// Enter does (handleKey); the item grid keeps its arrows.
void TFPedidos::setFocusOrder()
{
    QList<QWidget *> order(Observacoes.begin(), Observacoes.end());
    order << DBGrid2 << Cliente << Forma << DBLookupComboBox1 << DBComboBox1 << Produto << DBEdit4 << DBEdit5 << DBEdit6
          << SpeedButton4 << B2 << B3 << B5 << BitBtn4 << BitBtn5 << BitBtn6 << BitBtn7 << BitBtn2;
    // setTabOrder places its second widget right after the first, so linking neighbouring pairs
    // from front to back turns the list into one chain. nextControl follows this chain when
    // handleExit decides whether a box was left forwards.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    installEnterNavigation(QList<QWidget *>(Observacoes.begin(), Observacoes.end()), DBGrid2);
    installEnterNavigation({ Cliente, Forma }, DBLookupComboBox1);
    installEnterNavigation({ Produto, DBEdit4, DBEdit5, DBEdit6 }, SpeedButton4);
    for (QWidget *watched : { static_cast<QWidget *>(Cliente), static_cast<QWidget *>(Forma),
             static_cast<QWidget *>(DBLookupComboBox1), static_cast<QWidget *>(DBComboBox1) })
        watched->installEventFilter(this);
}

// ---- screen events -------------------------------------------------------------------------------

void TFPedidos::FormShow()
{
    turnTo(Acesso);
    Table &pedidos = *Dados->Pedidos;
    // The ordering has to be in place before last(), which then stands on the final order by
    // CODIGO.
    if (pedidos.order() != QStringLiteral("CODIGO"))
        pedidos.setOrder(QStringLiteral("CODIGO"));
    pedidos.last();
    setEntering(false);
    Consulta->setFocus();
}

bool TFPedidos::FormClose()
{
    // With no order being edited there is nothing to settle, and the first test ends the
    // expression. Otherwise the result is false when leaveOrder returns nullopt, that is, when
    // something still has to be corrected or the user chose to stay.
    return !Dados->Pedidos->isEditing() || leaveOrder().has_value();
}

void TFPedidos::PaginasChange()
{
    if (Paginas->currentWidget() == Detalhes) {
        if (Dados->Pedidos->isEmpty()) {
            Dialogs::instance().message(QStringLiteral("Não Há Pedidos para Alteração!"));
            turnTo(Acesso);
            return;
        }
        openForChange();
        return;
    }
    if (Dados->Pedidos->isEditing()) {
        // Whatever must be asked or corrected first is asked over the order.
        turnTo(Detalhes);
        // On nullopt the user stays on the detail page with the order open; the entry panel is
        // closed further down once the order has been left.
        if (!leaveOrder())
            return;
        turnTo(Acesso);
    }
    setEntering(false);
    Consulta->setFocus();
}

bool TFPedidos::searchesByDate() const
{
    return ComboBox1->currentText() == dateOrdering;
}

void TFPedidos::ConsultaChange()
{
    // Searches while the text changes, except by date, which is left to ConsultaKeyPress; the
    // opposite tests keep the two from both acting.
    if (!searchesByDate())
        findNearestName(listTable(), Consulta->text());
}

void TFPedidos::ConsultaKeyPress()
{
    if (searchesByDate())
        listTable().findNearest(Consulta->text());
}

void TFPedidos::ComboBox1Change()
{
    // Runs parallel to the entries of ComboBox1: index 1, Data, sorts by DATA. A new entry needs
    // its field at the same position here.
    static const QStringList orderings
        = { QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("NOME_CLIENTE") };
    listTable().setOrder(orderings.value(ComboBox1->currentIndex()));
    Consulta->setFocus();
}

bool TFPedidos::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, so the widget must already have been given what it
    // needs: handleExit and the focus branch below call watched->event themselves. That direct
    // call does not go through event filters, so it does not come back into this method.
    if (event->type() == QEvent::FocusOut && handleExit(watched, event))
        return true;
    if (event->type() == QEvent::FocusIn && watched == m_selectOnReturn) {
        // The box shows its field again when it takes the focus; the selection comes after.
        watched->event(event);
        m_selectOnReturn->selectAll();
        m_selectOnReturn = nullptr;
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched != Consulta && handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return ConsultaScreen::eventFilter(watched, event);
}

// Leaving the client, product or discount box. The box finishes leaving first (a bound box writes its
// typed text into the record; when the field refuses it, the box reports that and keeps the focus),
// then the screen's handler runs.
bool TFPedidos::handleExit(QObject *watched, QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Opening a list or a dialog is not leaving the box; neither is the panel being closed.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || !PDados->isEnabled()
        || !PDados->isVisible())
        return false;
    // Stays null when Cliente is left for a button: the event is still delivered below, so the box
    // can write its code into the record, but no check runs.
    void (TFPedidos::*handler)() = nullptr;
    // Pressing a button is not checked here: the button's own action checks the client, so the
    // overdue warning cannot take its click away.
    if (watched == Cliente && !qobject_cast<QAbstractButton *>(QApplication::focusWidget()))
        handler = &TFPedidos::ClienteExit;
    else if (watched == Produto)
        handler = &TFPedidos::ProdutoExit;
    else if (watched == DBEdit6)
        handler = &TFPedidos::DBEdit6Exit;
    else if (watched != Cliente)
        return false;
    watched->event(event);
    auto *bound = qobject_cast<DBEdit *>(watched);
    // A bound box that is still modified after the event kept its text because the field refused
    // it, so the check is skipped. Produto is not bound and goes through.
    if (handler && (!bound || !bound->isModified())) {
        m_exitReason = reason;
        // Code in this screen also moves the focus with TabFocusReason, so the reason alone proves
        // nothing; the focus must also have landed on the next control in the chain. By the time
        // of the FocusOut event, focusWidget already names the new holder.
        m_leftForward = reason == Qt::TabFocusReason && QApplication::focusWidget() == nextControl(watched);
        guarded([&] { (this->*handler)(); });
        // Reset so that a later direct call, such as ProdutoExit from settleEntry, is not taken
        // for a forward move and does not push the focus on.
        m_exitReason = Qt::OtherFocusReason;
        m_leftForward = false;
    }
    return true;
}

bool TFPedidos::handleKey(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F1) {
        if (watched == Cliente)
            guarded([this] { SpeedButton1Click(); });
        else if (watched == Forma)
            guarded([this] { SpeedButton2Click(); });
        else if (watched == Produto)
            guarded([this] { SpeedButton3Click(); });
        else
            return false;
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && watched == DBLookupComboBox1) {
        DBComboBox1->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (enter && watched == DBComboBox1) {
        Produto->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key == Qt::Key_Delete && watched == DBGrid2) {
        guarded([this] { DBGrid2Delete(); });
        return true;
    }
    return false;
}

// ---- the order -----------------------------------------------------------------------------------

void TFPedidos::B1Click()
{
    UltimoProduto.clear();
    m_logic.newOrder(QDate::currentDate(), QTime::currentTime());
    setEntering(true);
    turnTo(Detalhes);
    // The focus comes last: a disabled or hidden box cannot take it, so the panel must be enabled
    // and its page shown first.
    Cliente->setFocus(Qt::TabFocusReason);
}

void TFPedidos::DBGrid1DblClick()
{
    if (Dados->Pedidos->isEmpty())
        return;
    turnTo(Detalhes);
    openForChange();
}

void TFPedidos::openForChange()
{
    // Reached by double-click or by the page tab, and both have ruled out an empty list before.
    // closeValuePanel clears what an earlier order may have left in the product box, which
    // settleEntry would otherwise take as a code typed for this one.
    UltimoProduto.clear();
    closeValuePanel();
    m_logic.openForChange();
    setEntering(true);
    Cliente->setFocus(Qt::TabFocusReason);
}

void TFPedidos::B2Click()
{
    if (DBComboBox1->currentIndex() < 0) {
        Dialogs::instance().message(QStringLiteral("Informe a Empresa!"));
        DBComboBox1->setFocus();
        return;
    }
    if (!leaveOrder())
        return;
    setEntering(false);
    turnTo(Acesso);
    B1->setFocus();
}

void TFPedidos::B3Click()
{
    if (!Dialogs::instance().question(QStringLiteral("Confirma Exclusão do Pedido ?"), Dialogs::Default::No))
        return;
    // leaveOrder is not called: the order is going away, so its pending item and typed texts need
    // no settling. Closing the panel here also empties the product box.
    closeValuePanel();
    m_logic.deleteOrder();
    setEntering(false);
    turnTo(Acesso);
    Consulta->setFocus();
}

// The ticket is printed from the stored order, which is left first like any other way out of it (a
// new empty order is freed, with nothing to print). The list is shown before printing, so a printer
// that fails leaves no order half open.
void TFPedidos::B5Click()
{
    // Taken before leaveOrder, while the boxes still show this order.
    const PagamentoTela payment { DBLookupComboBox1->currentText(), Forma->text() };
    const std::optional<PedidosLogic::LeftOrder> left = leaveOrder();
    if (!left)
        return;
    setEntering(false);
    turnTo(Acesso);
    Consulta->setFocus();
    if (*left == PedidosLogic::LeftOrder::Stored)
        CarnePedido(*Dados).print(payment, TextPrinter::instance(), Dialogs::instance());
}

// The report's preview shows the stored order; from there it is sent by mail. The order is open for
// change again afterwards.
void TFPedidos::BitBtn2Click()
{
    if (DBComboBox1->currentIndex() < 0) {
        Dialogs::instance().message(QStringLiteral("Informe a Empresa!"));
        DBComboBox1->setFocus();
        return;
    }
    // Uses postOrder rather than leaveOrder, so there is no question about discarding; on false
    // something in the entry is still unsettled and no preview opens.
    if (!postOrder())
        return;
    TFRelVenda::showOrder(*Dados, this);
    m_logic.openForChange();
}

void TFPedidos::BitBtn4Click()
{
    moveAndEdit(&Table::first);
}

void TFPedidos::BitBtn5Click()
{
    moveAndEdit(&Table::prior);
}

void TFPedidos::BitBtn6Click()
{
    moveAndEdit(&Table::next);
}

void TFPedidos::BitBtn7Click()
{
    moveAndEdit(&Table::last);
}

// A new empty order freed on the way leaves its neighbours where they were: "previous" goes to the
// order that stood before it, "next" to the one that stood after it.
void TFPedidos::moveAndEdit(void (Table::*step)())
{
    Table &pedidos = *Dados->Pedidos;
    // Read before leaving, because freeing an empty order shifts the rows. With the new order at
    // position 5, the one behind it moves from 6 to 5: next then goes to 5 itself, and previous
    // goes to 4.
    const int position = pedidos.recNo();
    const std::optional<PedidosLogic::LeftOrder> left = leaveOrder();
    if (!left)
        return;
    if (*left == PedidosLogic::LeftOrder::Stored || (step != &Table::prior && step != &Table::next))
        (pedidos.*step)();
    else
        pedidos.moveTo(step == &Table::prior ? position - 1 : position);
    // The entry panel follows the result, so it is closed when openForChange returns false.
    setEntering(m_logic.openForChange());
}

bool TFPedidos::settleEntry()
{
    // The box may not have been left (a shortcut, the tab) or have written its code as the page
    // closed: the code in the order is checked as leaving the box would.
    Cliente->writePending();
    if (!checkClientBox())
        return false;
    // So are the other boxes: what was typed counts when the order is stored or judged empty.
    for (DBEdit *box : Observacoes)
        box->writePending();
    for (DBEdit *box : { Forma, DBEdit2 })
        box->writePending();
    writeItemTexts();
    // A product code typed or picked but not yet taken is taken as leaving its box would.
    if (!Produto->text().isEmpty() && !m_logic.hasPendingItem()) {
        // ProdutoExit returns nothing, so the outcome is read from the logic: no pending item
        // afterwards means the code was not taken, the message has been shown, and the order
        // cannot be left yet.
        ProdutoExit();
        if (!m_logic.hasPendingItem())
            return false;
    }
    return !m_logic.hasPendingItem() || settlePendingItem();
}

bool TFPedidos::settlePendingItem()
{
    // Writes the typed values first, so that pendingItemChanged can take them into account. An
    // untouched item is dropped without asking; a changed one is stored on yes and dropped on no.
    // False comes back only when yes was answered and storeItem failed, in which case the panel
    // stays open.
    writeItemTexts();
    if (m_logic.pendingItemChanged()
        && Dialogs::instance().question(QStringLiteral("Gravar o item pendente?"), Dialogs::Default::No))
        return storeItem();
    m_logic.dropPendingItem();
    closeValuePanel();
    return true;
}

bool TFPedidos::postOrder()
{
    if (!settleEntry())
        return false;
    m_logic.postOrder();
    closeValuePanel();
    return true;
}

std::optional<PedidosLogic::LeftOrder> TFPedidos::leaveOrder()
{
    // The nullopt result tells the callers to stop: entry is unsettled, or the user declined to
    // discard. leaving() is asked after settleEntry, so texts still in the boxes count, and before
    // the logic's leaveOrder(), which carries the decision out.
    if (!settleEntry())
        return std::nullopt;
    if (m_logic.leaving() == PedidosLogic::LeftOrder::DiscardedWithText
        && !Dialogs::instance().question(
            QStringLiteral("Pedido sem cliente e sem itens: descartar o que foi digitado nele?"),
            Dialogs::Default::No)) {
        turnTo(Detalhes);
        Cliente->setFocus(Qt::TabFocusReason);
        return std::nullopt;
    }
    const PedidosLogic::LeftOrder left = m_logic.leaveOrder();
    closeValuePanel();
    return left;
}

void TFPedidos::PopupMenu1Popup()
{
    // The caption names what the click will do, the opposite of the current state; with no order
    // in the list the entry is greyed out.
    Transmitido1->setText(m_logic.isTransmitted() ? QStringLiteral("Marcar como Não Transmitido")
                                                  : QStringLiteral("Marcar como Transmitido"));
    Transmitido1->setEnabled(!Dados->Pedidos->isEmpty());
}

void TFPedidos::Transmitido1Click()
{
    m_logic.toggleTransmitted();
}

// ---- client and payment --------------------------------------------------------------------------

void TFPedidos::ClienteExit()
{
    checkClientBox();
}

bool TFPedidos::checkClientBox()
{
    const PedidosLogic::ClientCheck check
        = m_logic.checkClient(Dados->PedidosCLIENTE->asString(), QDate::currentDate());
    // Only an unknown client blocks, returning false; an overdue amount is just a warning. A
    // client with 150.00 overdue brings up the message and still returns true, whereas zero
    // overdue shows nothing.
    if (check.result == PedidosLogic::ClientResult::NotFound) {
        Dialogs::instance().message(QStringLiteral("Cliente Não Cadastrado!"));
        focusSelected(Cliente);
        return false;
    }
    if (check.result == PedidosLogic::ClientResult::Found && check.overdue > Money())
        Dialogs::instance().message(PedidosLogic::overdueMessage(check.overdue));
    return true;
}

void TFPedidos::SpeedButton1Click()
{
    // The picker has the chosen client written into the order itself, so the result of exec is not
    // looked at. The box is focused after a cancel too, and leaving it runs the check.
    TFConsClientes picker(this);
    picker.exec();
    focusSelected(Cliente);
}

void TFPedidos::SpeedButton2Click()
{
    TFConsFormas picker(this);
    picker.exec();
    focusSelected(Forma);
}

void TFPedidos::SpeedButton4Click()
{
    TFClientes screen(this);
    screen.NovoCliente = true;
    screen.PreenchePedido = true;
    screen.exec();
    Cliente->setFocus(Qt::TabFocusReason);
}

// ---- items ---------------------------------------------------------------------------------------

// The focus moves on from here only when Enter or Down left the box: a click or an accelerator has
// already put it where the salesperson pointed.
void TFPedidos::ProdutoExit()
{
    // Copied at once, because a focus change further down can run handleExit, which resets the
    // member.
    const bool forward = m_leftForward;
    if (Produto->text().isEmpty()) {
        // Leaving an empty product box forwards ends item entry and continues at the observations.
        if (forward)
            Observacoes.first()->setFocus(Qt::TabFocusReason);
        return;
    }
    // Kept in a local variable because settling the pending item ends in closeValuePanel, which
    // empties the box; the code is then put back below.
    const QString code = PedidosLogic::completeCode(Produto->text());
    if (m_logic.hasPendingItem() && Dados->ItensCOD_PRODUTO->asString() != code) {
        // Another product over a pending item (typed, or chosen with F1): the item is not lost unasked.
        const QString pendingCode = Dados->ItensCOD_PRODUTO->asString();
        if (!settlePendingItem()) {
            // The old item has not been settled, so the box shows its code again and matches the
            // item in the value boxes.
            Produto->setText(pendingCode);
            return;
        }
    }
    Produto->setText(code);
    if (!m_logic.takeProduct(code)) {
        Dialogs::instance().message(QStringLiteral("Produto Não Cadastrado!"));
        focusSelected(Produto);
        return;
    }
    // From here the item is pending: the values can be typed, and the item grid is locked until
    // closeValuePanel.
    PValores->show();
    DBGrid2->setEnabled(false);
    if (forward)
        DBEdit4->setFocus(Qt::TabFocusReason);
}

void TFPedidos::DBEdit6Exit()
{
    // The item is stored on a click as well; the reason decides just where the focus goes. After
    // Enter or Tab it returns to Produto for the next item, while a click or a shortcut has
    // already chosen its own place.
    const bool pointed = m_exitReason == Qt::MouseFocusReason || m_exitReason == Qt::ShortcutFocusReason;
    if (m_logic.hasPendingItem() && storeItem() && !pointed)
        Produto->setFocus();
}

bool TFPedidos::storeItem()
{
    // Valid and Unchanged go on to the logic's storeItem, whose own false also counts as not
    // stored. The other statuses are explained in a message. In each failing case the panel stays
    // open and the focus goes to the quantity.
    const PedidosLogic::ItemCheck check = m_logic.checkItem();
    bool stored = false;
    switch (check.status) {
    case PedidosLogic::ItemStatus::Invalid:
        Dialogs::instance().message(
            QStringLiteral("ATENÇÃO: Valor Total é Inválido!\rVerifique Quantidade/Valor Unit."));
        break;
    case PedidosLogic::ItemStatus::OutOfRange:
        Dialogs::instance().message(
            QStringLiteral("ATENÇÃO: Valor Total grande demais!\rVerifique Quantidade/Valor Unit."));
        break;
    case PedidosLogic::ItemStatus::Wide:
        Dialogs::instance().message(PedidosLogic::wideMessage(check));
        break;
    case PedidosLogic::ItemStatus::Valid:
    case PedidosLogic::ItemStatus::Unchanged:
        stored = m_logic.storeItem();
        break;
    }
    if (!stored) {
        DBEdit4->setFocus(Qt::TabFocusReason);
        return false;
    }
    closeValuePanel();
    return true;
}

void TFPedidos::SpeedButton3Click()
{
    TFConsProdutos picker(this, UltimoProduto);
    // A choice just fills the box; the product is taken when the box is left, or by settleEntry.
    // The code is remembered so that the next opening of the picker can start on it; a cancel
    // changes neither.
    if (picker.exec() == QDialog::Accepted) {
        Produto->setText(picker.selectedCode());
        UltimoProduto = picker.selectedCode();
    }
    Produto->setFocus();
}

void TFPedidos::DBGrid2DblClick()
{
    // On false the panel and the product box stay as they are. Otherwise the screen is brought
    // into the same state as after ProdutoExit takes a product: code shown, values open, grid
    // locked.
    if (!m_logic.reopenItem())
        return;
    Produto->setText(Dados->ItensCOD_PRODUTO->asString());
    PValores->show();
    // The focus goes to the quantity before the grid is closed, so it does not pass through the
    // client box (whose leaving would check the client again).
    DBEdit4->setFocus(Qt::TabFocusReason);
    DBGrid2->setEnabled(false);
}

void TFPedidos::DBGrid2Delete()
{
    if (Dados->Itens->isEmpty())
        return;
    if (Dialogs::instance().question(QStringLiteral("Excluir Produto ?"), Dialogs::Default::No))
        m_logic.deleteItem();
}

// ---- shared steps --------------------------------------------------------------------------------

// The item grid is closed while an item is pending: moving it would store the item half computed.
void TFPedidos::closeValuePanel()
{
    // Called once an item is stored or dropped, and when an order is opened, deleted or left.
    // Clearing Produto matters: a code left in it with nothing pending would make settleEntry take
    // the product a second time.
    PValores->hide();
    DBGrid2->setEnabled(true);
    Produto->clear();
}

void TFPedidos::setEntering(bool entering)
{
    // Disabling the frame disables every box in it. handleExit tests this state, so the focus loss
    // it causes does not start a client or product check.
    PDados->setEnabled(entering);
}

void TFPedidos::writeItemTexts()
{
    // A box writes its text into the record when it is left; this covers a box that still has the
    // focus.
    for (DBEdit *box : { DBEdit4, DBEdit5, DBEdit6 })
        box->writePending();
}

void TFPedidos::focusSelected(QLineEdit *box)
{
    box->setFocus();
    box->selectAll();
    // The box may not get the focus at once, as when the window is not active again yet after a
    // dialog. It is then remembered, and eventFilter selects its text on the focus-in event, so
    // the box passed must be one this filter watches, as Cliente, Forma and Produto are.
    if (!box->hasFocus())
        m_selectOnReturn = box;
}
