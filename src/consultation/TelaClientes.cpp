/*
 * Fills the four pages of the client register and steers the current client between browsing and
 * changing. The controls are bound to the data sources of `Dados`, which must exist before the
 * screen is constructed, while the record operations and the checks are left to m_logic. Typed
 * text goes from the edits into the record through writeTypedTexts, then through trimming and
 * checks to the post in save; the save button, a page change and closing the screen all lead
 * there. setChanging keeps the buttons and the details panel in step with the record, so it
 * follows each successful opening, save or cancel.
 */
#include "consultation/TelaClientes.h"
#include "gui/ScreenLayout.h"

#include "data/DadosTabelas.h"
#include "gui/DBComboBox.h"
#include "gui/DBGrid.h"
#include "gui/DBLookupComboBox.h"
#include "gui/DBText.h"
#include "gui/KeyNavigation.h"
#include "platform/Dialogs.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

const QString TFClientes::personMask = clientechecks::cpfMask;
const QString TFClientes::companyMask = clientechecks::cnpjMask;

namespace
{

// The current client's name, bold and centred, at the top of the receivables and sales pages.
DBText *clientName(QWidget *parent)
{
    // Bound to the clients' data source instead of being given a text, so no handler of this
    // screen has to refresh the name when another client becomes current.
    auto *name = new DBText(parent);
    name->setDataSource(Dados->DSClientes);
    name->setDataField(QStringLiteral("NOME"));
    name->setAlignment(Qt::AlignCenter);
    // font() gives a copy, so the bold setting counts only once the font is handed back with
    // setFont.
    QFont font = name->font();
    font.setBold(true);
    name->setFont(font);
    return name;
}

// Makes a grid bound to its source and leaves the columns to the caller. In buildDetalhes and
// buildEdits the name `grid` is a local layout and hides this function.
DBGrid *grid(const char *name, DataSource *source, QWidget *parent)
{
    auto *widget = new DBGrid(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setDataSource(source);
    return widget;
}

// A summary value: a sunken panel with the amount at its right.
QLabel *summaryPanel(const char *name, QWidget *parent)
{
    // The panel starts without a text; showReceivables fills it when the user turns to the
    // receivables page.
    auto *panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->setMinimumWidth(150);
    return panel;
}

} // namespace

// The base class gets a data source of `Dados` and m_logic gets `Dados` itself, so the screen and
// its logic act on the same tables. The order of the build calls sets the order of the tabs added
// here, Financeiro before Vendas. setChanging comes last because it follows pointers such as
// Panel12, B2 and B4, which are null until buildDetalhes has run.
TFClientes::TFClientes(QWidget *owner)
    : ConsultaScreen(QStringLiteral("FClientes"), QStringLiteral("Consulta Clientes"), Dados->DSClientes, owner)
    , m_logic(*Dados)
{
    buildConsulta();
    buildDetalhes();
    buildFinanceiro();
    buildVendas();
    setChanging(false);
}

void TFClientes::buildConsulta()
{
    B1 = screenButton(IconKind::New, QStringLiteral("&Novo"), "B1", Acesso);
    DBLookupComboBox1 = new DBLookupComboBox(Acesso);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The box gets a list but no client field, so it serves as the argument of the filter:
    // BitBtn2Click reads its text when the button is pressed.
    DBLookupComboBox1->setListSource(Dados->DSCidades);
    DBLookupComboBox1->setListField(QStringLiteral("CIDADE"));
    DBLookupComboBox1->setSortedByName(true);
    DBLookupComboBox1->setMinimumWidth(220);
    BitBtn2 = screenButton(IconKind::Filter, QStringLiteral("Filtrar"), "BitBtn2", Acesso);
    BitBtn3 = screenButton(IconKind::Search, QStringLiteral("Todos"), "BitBtn3", Acesso);

    auto *strip = new QHBoxLayout;
    strip->addWidget(B1);
    strip->addSpacing(16);
    strip->addWidget(new QLabel(QStringLiteral("Cidade:"), Acesso));
    strip->addWidget(DBLookupComboBox1);
    strip->addWidget(BitBtn2);
    strip->addWidget(BitBtn3);
    strip->addStretch();

    DBGrid1 = grid("DBGrid1", Dados->DSClientes, Acesso);
    // The name and the city have room for what the head office sends; the columns at the right
    // scroll into view, and the widths the salesperson drags are kept per user.
    DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 58);
    DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 340);
    DBGrid1->addColumn(QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 240);
    DBGrid1->addColumn(QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 130);
    DBGrid1->addColumn(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 170);
    DBGrid1->addColumn(QStringLiteral("CEP"), QStringLiteral("CEP"), 78);
    DBGrid1->addColumn(QStringLiteral("UF"), QStringLiteral("UF"), 30);
    DBGrid1->addColumn(QStringLiteral("FONE"), QStringLiteral("Telefone"), 110);
    DBGrid1->addColumn(QStringLiteral("FAX"), QStringLiteral("Fax"), 110);
    DBGrid1->addColumn(QStringLiteral("CELULAR"), QStringLiteral("Celular"), 110);
    DBGrid1->addColumn(QStringLiteral("EMAIL"), QStringLiteral("E-Mail"), 230);
    followDoubleClicks(DBGrid1);

    auto *layout = new QVBoxLayout(Acesso);
    layout->addLayout(strip);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(searchRow());

    onClick(B1, &TFClientes::B1Click);
    onClick(BitBtn2, &TFClientes::BitBtn2Click);
    onClick(BitBtn3, &TFClientes::BitBtn3Click);
}

// Every edit of the details page has to be made here, because m_edits is the list that
// writeTypedTexts, typedSomething and passesChecks walk. An edit made elsewhere would keep its
// pending text out of the save and could not receive the focus after a finding. Panel12 must exist
// already, as it becomes the parent.
DBEdit *TFClientes::edit(const char *name, const char *field, DBEdit::CharCase charCase)
{
    auto *widget = new DBEdit(Panel12);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setDataSource(Dados->DSClientes);
    widget->setDataField(QString::fromLatin1(field));
    widget->setCharCase(charCase);
    m_edits << widget;
    return widget;
}

void TFClientes::buildDetalhes()
{
    // Made before buildEdits, which parents its controls to it. Disabling a widget disables its
    // children, so setChanging can lock or open all the fields with one call on this panel.
    Panel12 = new QFrame(Detalhes);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    Panel12->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *grid = new QGridLayout(Panel12);
    buildEdits(grid);

    // The buttons belong to Detalhes and not to Panel12: while browsing the panel is disabled, and
    // "&Alterar" inside it could never be pressed to open the client.
    B2 = screenButton(IconKind::Edit, QStringLiteral("&Alterar"), "B2", Detalhes);
    B3 = screenButton(IconKind::Delete, QStringLiteral("&Excluir"), "B3", Detalhes);
    B4 = screenButton(IconKind::Save, QStringLiteral("&Gravar"), "B4", Detalhes);
    B5 = screenButton(IconKind::Cancel, QStringLiteral("&Cancelar"), "B5", Detalhes);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : { B2, B3, B4, B5 })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addLayout(pictureButtons());

    auto *layout = new QVBoxLayout(Detalhes);
    layout->addWidget(Panel12);
    layout->addLayout(buttons);
    layout->addStretch();

    onClick(B2, &TFClientes::B2Click);
    onClick(B3, &TFClientes::B3Click);
    onClick(B4, &TFClientes::B4Click);
    onClick(B5, &TFClientes::B5Click);
}

// Creates the controls first and arranges them afterwards from one list, so that grid position,
// Tab order and Enter order cannot drift apart. A new field needs both its creation and an entry
// in that list; without the entry it would have no caption and no place in the layout.
void TFClientes::buildEdits(QGridLayout *grid)
{
    using CharCase = DBEdit::CharCase;
    DBEdit2 = edit("DBEdit2", "NOME", CharCase::Upper);
    DBComboBox1 = new DBComboBox(Panel12);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    // These letters are also what DBComboBox1Exit passes to taxNumberMask, so the items and that
    // function have to agree.
    DBComboBox1->addItems({ QStringLiteral("F"), QStringLiteral("J") });
    DBComboBox1->setDataSource(Dados->DSClientes);
    DBComboBox1->setDataField(QStringLiteral("CONCEITO"));
    // Lets eventFilter see the box lose the focus, which is the moment the mask of DBEdit9 is
    // chosen again.
    DBComboBox1->installEventFilter(this);
    DBEdit3 = edit("DBEdit3", "REF_COMERCIAL", CharCase::Upper);
    DBEdit4 = edit("DBEdit4", "ENDERECO", CharCase::Upper);
    DBEdit5 = edit("DBEdit5", "BAIRRO", CharCase::Upper);
    DBEdit6 = edit("DBEdit6", "CIDADE", CharCase::Upper);
    DBEdit7 = edit("DBEdit7", "CEP", CharCase::Normal); // the field's mask "99999-999"
    DBEdit8 = edit("DBEdit8", "UF", CharCase::Upper);
    DBEdit9 = edit("DBEdit9", "CNPJ", CharCase::Normal);
    DBEdit10 = edit("DBEdit10", "INCRICAO", CharCase::Normal);
    DBEdit11 = edit("DBEdit11", "CONTATO", CharCase::Upper);
    DBEdit16 = edit("DBEdit16", "ATIVIDADE", CharCase::Normal);
    // Read-only, but unlike DBEdit1 it keeps its focus policy and its place in the Tab chain.
    DBEdit16->setReadOnly(true);
    DBEdit14 = edit("DBEdit14", "EMAIL", CharCase::Lower);
    DBEdit18 = edit("DBEdit18", "OBS", CharCase::Upper);
    DBEdit12 = edit("DBEdit12", "FONE", CharCase::Normal);
    DBEdit13 = edit("DBEdit13", "FAX", CharCase::Normal);
    DBEdit15 = edit("DBEdit15", "CELULAR", CharCase::Normal);
    DBEdit1 = edit("DBEdit1", "CODIGO", CharCase::Normal);
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::ClickFocus); // passed over by Tab

    // In the order in which the focus moves; two captioned controls a row.
    const QList<QPair<QString, QWidget *>> controls = {
        { QStringLiteral("Nome/Razão "), DBEdit2 },
        { QStringLiteral("Fis/Jur"), DBComboBox1 },
        { QStringLiteral("Fantasia"), DBEdit3 },
        { QStringLiteral("Endereço"), DBEdit4 },
        { QStringLiteral("Bairro"), DBEdit5 },
        { QStringLiteral("Cidade"), DBEdit6 },
        { QStringLiteral("CEP"), DBEdit7 },
        { QStringLiteral("UF"), DBEdit8 },
        { QStringLiteral("CPF/CNPJ"), DBEdit9 },
        { QStringLiteral("RG/I.E."), DBEdit10 },
        { QStringLiteral("Contato"), DBEdit11 },
        { QStringLiteral("Atividade"), DBEdit16 },
        { QStringLiteral("E-Mail"), DBEdit14 },
        { QStringLiteral("Observações"), DBEdit18 },
        { QStringLiteral("Telefone"), DBEdit12 },
        { QStringLiteral("Fax"), DBEdit13 },
        { QStringLiteral("Celular"), DBEdit15 },
        { QStringLiteral("Código"), DBEdit1 },
    };
    QList<QWidget *> order;
    for (int i = 0; i < controls.size(); ++i) {
        // Row i / 2, and column 0 or 2 for the caption, which leaves columns 1 and 3 for the
        // controls. For example "Cidade" has i = 5 and goes to row 2, column 2; "Código", the last
        // with i = 17, goes to row 8, column 2.
        addCaptionedControl(*grid, i / 2, (i % 2) * 2, controls[i].first, controls[i].second);
        order << controls[i].second;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The loop stops one short of the end to leave DBEdit1 out of the chain. With 18 controls i
    // runs from 1 to 16, and the last link made is DBEdit13 to DBEdit15. DBEdit1 therefore has to
    // stay last in the list; a control added after it would be the one left out.
    for (int i = 1; i < order.size() - 1; ++i)
        setTabOrder(order[i - 1], order[i]);
    installEnterNavigation(order);
}

void TFClientes::buildFinanceiro()
{
    // Acesso and Detalhes are inherited, while this page and Vendas are created here and have to
    // be added to Paginas to appear as tabs.
    Financeiro = new QWidget(Paginas);
    Financeiro->setObjectName(QStringLiteral("Financeiro"));
    Paginas->addTab(Financeiro, QStringLiteral("&Financeiro"));

    DBGrid2 = grid("DBGrid2", Dados->DSFinanceiro, Financeiro);
    DBGrid2->addColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 100);
    DBGrid2->addColumn(QStringLiteral("DAT_NOTA"), QStringLiteral("Data Venda"), 90);
    DBGrid2->addColumn(QStringLiteral("VENCTO"), QStringLiteral("Vencimento"), 90);
    DBGrid2->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
    DBGrid2->addColumn(QStringLiteral("VL_PAGTO"), QStringLiteral("Valor Pago"), 90);
    DBGrid2->addColumn(QStringLiteral("VL_SALDO"), QStringLiteral("Saldo R$"), 90);
    followDoubleClicks(DBGrid2);

    Panel9 = summaryPanel("Panel9", Financeiro);
    // Only the overdue amount is bold and red; the two panels made after it keep the plain look of
    // summaryPanel.
    QFont bold = Panel9->font();
    bold.setBold(true);
    Panel9->setFont(bold);
    Panel9->setStyleSheet(QStringLiteral("color: red;"));
    Panel10 = summaryPanel("Panel10", Financeiro);
    Panel11 = summaryPanel("Panel11", Financeiro);
    auto *summary = new QVBoxLayout;
    const QList<QPair<QString, QLabel *>> panels = { { QStringLiteral("Vencidas"), Panel9 },
        { QStringLiteral("A Vencer"), Panel10 }, { QStringLiteral("Total R$"), Panel11 } };
    for (const auto &[caption, panel] : panels) {
        summary->addWidget(new QLabel(caption, Financeiro));
        summary->addWidget(panel);
    }
    summary->addStretch();

    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid2, 1);
    body->addLayout(summary);
    auto *layout = new QVBoxLayout(Financeiro);
    layout->addWidget(clientName(Financeiro));
    layout->addLayout(body, 1);
}

void TFClientes::buildVendas()
{
    Vendas = new QWidget(Paginas);
    Vendas->setObjectName(QStringLiteral("Vendas"));
    Paginas->addTab(Vendas, QStringLiteral("&Vendas"));

    // The sales and their items come from two data sources, and no handler here reloads the second
    // grid when another sale is selected. What DBGrid4 lists depends on the tables behind those
    // sources.
    DBGrid3 = grid("DBGrid3", Dados->DSHistorico, Vendas);
    DBGrid3->addColumn(QStringLiteral("NRO_NOTA"), QStringLiteral("Venda"), 70);
    DBGrid3->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
    DBGrid3->addColumn(QStringLiteral("FORMA"), QStringLiteral("Forma de Pagamento"), 260);
    DBGrid3->addColumn(QStringLiteral("DESCONTO"), QStringLiteral("Desconto R$"), 100);
    DBGrid3->addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total Venda R$"), 110);
    DBGrid4 = grid("DBGrid4", Dados->DSHistoricoItens, Vendas);
    DBGrid4->addColumn(QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 90);
    DBGrid4->addColumn(QStringLiteral("NOME"), QStringLiteral("Descrição"), 300);
    DBGrid4->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 80);
    DBGrid4->addColumn(QStringLiteral("VALOR"), QStringLiteral("Vl. Unitário"), 90);
    DBGrid4->addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total R$"), 90);
    DBGrid4->addColumn(QStringLiteral("PERC_DESC"), QStringLiteral("% Desc."), 70);
    DBGrid4->addColumn(QStringLiteral("VL_DESC"), QStringLiteral("Desconto R$"), 90);
    followDoubleClicks(DBGrid3);
    followDoubleClicks(DBGrid4);

    auto *layout = new QVBoxLayout(Vendas);
    layout->addWidget(clientName(Vendas));
    // Equal stretch factors share the spare height evenly between the sales and the items.
    layout->addWidget(DBGrid3, 1);
    layout->addWidget(DBGrid4, 1);
}

// ---- handlers ------------------------------------------------------------------------------------

void TFClientes::FormShow()
{
    // The base class finishes its own showing step first; only then is the new client opened,
    // which turns the page and moves the focus.
    ConsultaScreen::FormShow();
    if (NovoCliente)
        guarded([this] { B1Click(); });
}

bool TFClientes::FormClose()
{
    // This comes before the hand-over test because the save it may run can set m_newClientSaved. A
    // new client still open at closing is thus stored first and then handed over in the same call.
    if (!leaveChanging())
        return false;
    // All three conditions count: a register opened for an order but left after cancelling the new
    // client hands nothing over, and the order keeps what it had.
    if (NovoCliente && PreenchePedido && m_newClientSaved)
        m_logic.handOverToOrder();
    return true;
}

void TFClientes::PaginasChange()
{
    // The tab has already changed when this runs, so `current` is the page being entered, not the
    // one being left.
    QWidget *current = Paginas->currentWidget();
    bool left = true;
    // Entering Detalhes never triggers a save, which lets B1Click turn to it with a fresh client
    // and lets the refusal below turn back without a second attempt. `left` turns false both when
    // leaveChanging refuses and when guarded reports that the call did not complete.
    if (current != Detalhes && !guarded([&] { left = leaveChanging(); }))
        left = false;
    if (!left) {
        turnTo(Detalhes);
        return;
    }
    ConsultaScreen::PaginasChange();
    // The three totals are plain labels without a data source, so they are worked out again on
    // each visit to this page.
    if (current == Financeiro)
        showReceivables();
}

// Leaving the client open for change saves it as "&Gravar" does; a new client that holds nothing
// typed is simply dropped, as there is nothing to keep. False when the client must be corrected first.
bool TFClientes::leaveChanging()
{
    if (!m_logic.isChanging())
        return true;
    // Text still sitting in an edit is not in the record yet. Without this step a new client with
    // only a half-finished name could pass for untouched.
    writeTypedTexts();
    if (m_logic.newClientUntouched()) {
        B5Click();
        return true;
    }
    return save();
}

bool TFClientes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBComboBox1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Opening its own list or another window taking the activation is not leaving it.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            guarded([this] { DBComboBox1Exit(); });
    }
    // The event is passed on in every case: the filter only watches the box and must not keep it
    // from handling its own loss of focus.
    return ConsultaScreen::eventFilter(watched, event);
}

void TFClientes::B1Click()
{
    // The record is opened first, so if that fails the page and the buttons stay as they were.
    // setChanging comes last because it puts the focus on DBEdit2, which should by then be on the
    // page in view.
    m_logic.newClient();
    turnTo(Detalhes);
    setChanging(true);
}

void TFClientes::B2Click()
{
    // The order matters here too: the fields are unlocked only after the record has been opened
    // for change.
    m_logic.editClient();
    setChanging(true);
}

void TFClientes::B3Click()
{
    // The permission is tested before the question, so nobody is asked to confirm a deletion that
    // would be refused. The question defaults to No.
    if (!m_logic.canDelete()) {
        Dialogs::instance().message(QStringLiteral("Exclusão Não Permitida!"));
        return;
    }
    if (Dialogs::instance().question(QStringLiteral("Confirma Exclusão do Cliente ?"), Dialogs::Default::No))
        m_logic.deleteClient();
}

void TFClientes::B4Click()
{
    save();
}

// The typed texts go into the record first: the checks read the record, removing the mask shows the
// field again, and the city is read before the post.
bool TFClientes::save()
{
    writeTypedTexts();
    m_logic.trimChangedTexts();
    if (!passesChecks())
        return false;
    // Read before saveClient, since after the post the record would no longer count as new.
    const bool isNew = m_logic.isNewClient();
    // Done only after the checks have passed, so a refused save leaves the salesperson's mask in
    // place while the number is corrected.
    DBEdit9->setEditMask(QString());
    m_logic.saveClient();
    // Once set, the flag stays set: saving a new client and then correcting it gives true ||
    // false, so the hand-over in FormClose still takes place.
    m_newClientSaved = m_newClientSaved || isNew;
    // Reached only when saveClient returns normally. If it throws, the panel stays enabled and the
    // typed data can be corrected and saved again.
    setChanging(false);
    return true;
}

// Each finding is shown in turn; one the salesperson does not keep puts the focus where it is
// corrected and stops the save.
bool TFClientes::passesChecks()
{
    // Runs through the findings in the order m_logic gives them and stops at the first one not
    // accepted. No findings at all means the loop is skipped and the client passes.
    for (const clientechecks::Problem &problem : m_logic.problems()) {
        // Only a confirmable finding is put as a question, and Yes moves on to the next one. With
        // two such findings, Yes then No stops at the second; the earlier Yes is not kept, so the
        // next save asks about both again.
        if (problem.confirmable
            && Dialogs::instance().question(
                problem.text + QStringLiteral("\rGravar assim mesmo?"), Dialogs::Default::No))
            continue;
        if (!problem.confirmable)
            Dialogs::instance().message(problem.text);
        // The edit is found by its field name. A finding on a field that no DBEdit shows still
        // stops the save but leaves the focus where it is.
        for (DBEdit *control : std::as_const(m_edits))
            if (control->dataField() == problem.field)
                control->setFocus();
        return false;
    }
    return true;
}

// "&Cancelar" shares Alt+C with the "&Consulta" tab, so a key meant for the list must not drop what
// was typed without a word: with something typed, the salesperson is asked first.
void TFClientes::B5Click()
{
    // The question comes only when there is something to lose; a client opened and left alone is
    // cancelled at once.
    if (typedSomething()
        && !Dialogs::instance().question(
            QStringLiteral("Descartar o que foi digitado neste cliente?"), Dialogs::Default::No))
        return;
    m_logic.cancelClient();
    setChanging(false);
}

bool TFClientes::typedSomething() const
{
    // Two places have to be looked at: isModified finds text not yet written to the record, and
    // hasChanges below finds what has reached it, including the choice in DBComboBox1, which is
    // not in m_edits.
    for (const DBEdit *typed : m_edits)
        if (typed->isModified())
            return true;
    return m_logic.hasChanges();
}

// The city the box shows: a save moves the city list to the saved client's city, the box stays.
void TFClientes::BitBtn2Click()
{
    const QString city = DBLookupComboBox1->currentText();
    if (city.isEmpty())
        DBLookupComboBox1->setFocus();
    m_logic.filterByCity(city);
}

void TFClientes::BitBtn3Click()
{
    // The old search text would no longer say where the list stands.
    {
        // clear() would emit textChanged, which anything listening to the search box could take
        // for a new search. The inner block ends the silence before showAll runs.
        const QSignalBlocker quiet(Consulta);
        Consulta->clear();
    }
    m_logic.showAll();
}

// The mask follows the F/J choice, or with no choice the stored number; it never cuts or rewrites a
// number already stored (clientechecks::taxNumberMask).
void TFClientes::DBComboBox1Exit()
{
    // The typed number is written first, because the mask is chosen from the field's value and
    // would otherwise be judged by the old number.
    DBEdit9->writePending();
    const Field *cnpj = DBEdit9->field();
    // An edit without a field counts as an empty number, leaving the choice to the F/J text alone.
    DBEdit9->setEditMask(clientechecks::taxNumberMask(DBComboBox1->currentText(), cnpj ? cnpj->asString() : QString()));
}

// ---- shared steps --------------------------------------------------------------------------------

void TFClientes::setChanging(bool changing)
{
    // The panel is enabled before DBEdit2 is given the focus at the end, as a disabled widget
    // cannot take it. The two groups of buttons are opposites: deleting, reopening and the
    // inherited BitBtn4 to BitBtn7 work while browsing, saving and cancelling only while changing.
    Panel12->setEnabled(changing);
    for (QPushButton *button : { B2, B3, BitBtn4, BitBtn5, BitBtn6, BitBtn7 })
        button->setEnabled(!changing);
    B4->setEnabled(changing);
    B5->setEnabled(changing);
    if (changing)
        DBEdit2->setFocus();
}

void TFClientes::showReceivables()
{
    // All three panels come from one reading with one date, so the total always matches the two
    // parts shown above it.
    const ClientesLogic::Receivables sums = m_logic.receivables(QDate::currentDate());
    Panel9->setText(ClientesLogic::panelText(sums.overdue));
    Panel10->setText(ClientesLogic::panelText(sums.fallingDue));
    Panel11->setText(ClientesLogic::panelText(sums.total()));
}

void TFClientes::writeTypedTexts()
{
    // as_const keeps the loop from detaching the list, which a range loop over a non-const Qt
    // container may do.
    for (DBEdit *typed : std::as_const(m_edits))
        typed->writePending();
}
