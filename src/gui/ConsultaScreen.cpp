/*
 * Runs a two-page search dialog over one table: a list page with a search box, and a details page
 * with record buttons. Input arrives through signals and the event filter, passes through
 * guarded(), and ends in handlers that move the table's current record or turn the page. The pages
 * share that record, so turning to the details needs no hand-over. Each showing starts again on
 * the list page in name order, and each closing has to pass FormClose.
 */
#include "gui/ConsultaScreen.h"
#include "gui/ScreenLayout.h"

#include "data/ConsultaList.h"
#include "data/DataSource.h"
#include "data/Table.h"
#include "gui/DBGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

const QString nameOrder = QStringLiteral("NOME");

QWidget *page(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *widget = new QWidget(pages);
    widget->setObjectName(QString::fromLatin1(name));
    pages->addTab(widget, caption);
    return widget;
}

} // namespace

// Creates the controls but leaves both pages without a layout; searchRow and pictureButtons supply
// rows to place there.
ConsultaScreen::ConsultaScreen(const QString &objectName, const QString &title, DataSource *list, QWidget *owner)
    : QDialog(owner, dialogWindowFlags)
    , m_list(list)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Tarumo"));

    BitBtn1 = screenButton(IconKind::Exit, QStringLiteral("&Sair"), "BitBtn1", this);
    auto *top = new QHBoxLayout;
    top->addWidget(makeTitlePanel(title, this), 1);
    top->addWidget(BitBtn1);

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Acesso = page(Paginas, "Acesso", QStringLiteral("&Consulta"));
    Detalhes = page(Paginas, "Detalhes", QStringLiteral("&Detalhes"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Paginas, 1);

    Consulta = new QLineEdit(Acesso);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    // Lets eventFilter see Enter and the arrow keys before the line edit does.
    Consulta->installEventFilter(this);
    BitBtn4 = screenButton(IconKind::First, QString(), "BitBtn4", Detalhes);
    BitBtn5 = screenButton(IconKind::Prior, QString(), "BitBtn5", Detalhes);
    BitBtn6 = screenButton(IconKind::Next, QString(), "BitBtn6", Detalhes);
    BitBtn7 = screenButton(IconKind::Last, QString(), "BitBtn7", Detalhes);
    BitBtn4->setToolTip(QStringLiteral("Primeiro"));
    BitBtn5->setToolTip(QStringLiteral("Anterior"));
    BitBtn6->setToolTip(QStringLiteral("Próximo"));
    BitBtn7->setToolTip(QStringLiteral("Último"));

    connect(Consulta, &QLineEdit::textChanged, this, [this] { guarded([this] { ConsultaChange(); }); });
    // Connected only after the pages were added: adding the first tab changes the current page,
    // and pageChanged would then run while the screen is half built.
    connect(Paginas, &QTabWidget::currentChanged, this, &ConsultaScreen::pageChanged);
    onClick(BitBtn1, &ConsultaScreen::BitBtn1Click);
    onClick(BitBtn4, &ConsultaScreen::BitBtn4Click);
    onClick(BitBtn5, &ConsultaScreen::BitBtn5Click);
    onClick(BitBtn6, &ConsultaScreen::BitBtn6Click);
    onClick(BitBtn7, &ConsultaScreen::BitBtn7Click);
}

// Asks the data source each time instead of keeping the table. The source must have a data set by
// the time the screen is shown or a handler runs.
Table &ConsultaScreen::listTable() const
{
    return *m_list->dataSet();
}

QPushButton *ConsultaScreen::screenButton(IconKind kind, const QString &caption, const char *name, QWidget *parent)
{
    QPushButton *button = makeButton(kind, caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons inside a dialog are auto-default unless told otherwise, and Enter in another
    // control could then press one of them.
    button->setAutoDefault(false);
    return button;
}

// The returned layout has no parent yet; the caller must add it to a page's layout, which then
// owns it. The same holds for pictureButtons.
QBoxLayout *ConsultaScreen::searchRow()
{
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Consulta:"), Acesso);
    // Gives the search box the focus when the label's shortcut is used, if its text has one.
    caption->setBuddy(Consulta);
    row->addWidget(caption);
    row->addWidget(Consulta, 1);
    return row;
}

QBoxLayout *ConsultaScreen::pictureButtons()
{
    auto *row = new QHBoxLayout;
    for (QPushButton *button : { BitBtn4, BitBtn5, BitBtn6, BitBtn7 })
        row->addWidget(button);
    return row;
}

void ConsultaScreen::followDoubleClicks(DBGrid *grid)
{
    // Having this screen as the context object ends the connection when the screen is destroyed,
    // even if the grid lives on.
    connect(grid, &DBGrid::gridDoubleClicked, this, [this] { guarded([this] { DBGrid1DblClick(); }); });
}

// Turns the page without running PaginasChange, which is meant for turns by the user. The tab
// widget emits currentChanged during setCurrentWidget, so the flag needs to be up only around that
// call. Code that turns to the list page has to set the focus itself, as FormShow does.
void ConsultaScreen::turnTo(QWidget *target)
{
    m_turningFromCode = true;
    Paginas->setCurrentWidget(target);
    m_turningFromCode = false;
}

void ConsultaScreen::pageChanged()
{
    if (!m_turningFromCode)
        guarded([this] { PaginasChange(); });
}

void ConsultaScreen::PaginasChange()
{
    if (Paginas->currentWidget() == Acesso)
        Consulta->setFocus();
}

void ConsultaScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Starting over then would move the window and throw the user back to the list page.
    if (event->spontaneous())
        return;
    // Wide enough for every column of the lists on a 1280 x 800 screen.
    sizeAndCenter(*this, QSize(1240, 740));
    guarded([this] { FormShow(); });
}

void ConsultaScreen::FormShow()
{
    turnTo(Acesso);
    Consulta->setFocus();
    Table &table = listTable();
    // Sets the order only when another one is in force, since a reused table may already be in
    // name order.
    if (table.order() != nameOrder)
        table.setOrder(nameOrder);
    showWholeList(table);
}

// QDialog's accept() and reject() both end here, so this one place decides whether the dialog may
// close. closes starts as false: if FormClose does not finish inside guarded(), the dialog stays
// open.
void ConsultaScreen::done(int result)
{
    bool closes = false;
    guarded([&] { closes = FormClose(); });
    if (closes)
        QDialog::done(result);
}

// The screens have no cancel button: Escape is left to the controls (an edit drops its typed text).
void ConsultaScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Turns keys typed in the search box into moves in the list, so the user can search and browse
// without leaving the box. Returning true consumes the key; otherwise Enter could go on to the
// dialog. Other keys return false and reach the line edit as usual.
bool ConsultaScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Consulta || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        guarded([this] { ConsultaKeyPress(); });
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        guarded([this, key] { ConsultaKeyDown(key); });
        return true; // the caret stays where it is
    default:
        return false;
    }
}

// Follows textChanged, so it runs for text set by code as well as for typed text, once per change.
void ConsultaScreen::ConsultaChange()
{
    findNearestName(listTable(), Consulta->text());
}

void ConsultaScreen::ConsultaKeyDown(int key)
{
    if (key == Qt::Key_Up)
        listTable().prior();
    else
        listTable().next();
}

void ConsultaScreen::ConsultaKeyPress()
{
    turnTo(Detalhes);
}

void ConsultaScreen::DBGrid1DblClick()
{
    // With no records there would be nothing to show in the details, so the list page stays.
    if (!listTable().isEmpty())
        turnTo(Detalhes);
}

void ConsultaScreen::BitBtn1Click()
{
    // Goes through QDialog's close event and reject() to done(), so FormClose is asked here as
    // well.
    close();
}

void ConsultaScreen::BitBtn4Click()
{
    // This and the next three handlers move the table itself, so the list page stands on the same
    // record when the user turns back.
    listTable().first();
}

void ConsultaScreen::BitBtn5Click()
{
    listTable().prior();
}

void ConsultaScreen::BitBtn6Click()
{
    listTable().next();
}

void ConsultaScreen::BitBtn7Click()
{
    listTable().last();
}
