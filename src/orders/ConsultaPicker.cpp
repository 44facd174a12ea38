/*
 * Lays out a dialog that picks one record from a shared table and leaves the use of that record to
 * a subclass. Showing it runs FormShow, typing and the arrow keys then move the table's current
 * record, and choosing runs BitBtn1Click on whatever record is current. Closing passes through
 * done(), which runs FormClose first. The handlers wrap their table work in guarded, so an error
 * there is reported instead of leaving the event handler.
 */
#include "orders/ConsultaPicker.h"

#include "data/ConsultaList.h"
#include "data/DataSource.h"
#include "data/Table.h"
#include "gui/Buttons.h"
#include "gui/DBGrid.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

ConsultaPicker::ConsultaPicker(const QString &objectName, const QString &title, DataSource *list, QWidget *owner)
    : QDialog(owner, dialogWindowFlags)
    , m_list(list)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Tarumo"));

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(list);
    Consulta = new QLineEdit(this);
    Consulta->setObjectName(QStringLiteral("Consulta"));
    // Key presses reach eventFilter before the edit sees them, which is how the arrows can drive
    // the table.
    Consulta->installEventFilter(this);
    auto *search = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Consulta:"), this);
    caption->setBuddy(Consulta);
    search->addWidget(caption);
    search->addWidget(Consulta, 1);

    BitBtn1 = makeButton(IconKind::Ok, QStringLiteral("&Selecionar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = makeButton(IconKind::Cancel, QStringLiteral("&Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // An auto-default button takes over the default role while it has the focus; with this off,
    // Enter keeps meaning BitBtn1.
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    m_body = new QVBoxLayout;
    m_body->addWidget(DBGrid1, 1);
    m_body->addLayout(search);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitlePanel(title, this));
    layout->addLayout(m_body, 1);
    layout->addLayout(buttons);

    connect(Consulta, &QLineEdit::textChanged, this,
        [this](const QString &text) { guarded([&] { findNearestName(listTable(), text); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { select(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

Table &ConsultaPicker::listTable() const
{
    return *m_list->dataSet();
}

void ConsultaPicker::setListOrder(const QString &fields)
{
    if (listTable().order() != fields)
        listTable().setOrder(fields);
}

void ConsultaPicker::selectOnDoubleClick()
{
    // Call it once per dialog: each call adds a connection, and a second one would run the choice
    // twice.
    connect(DBGrid1, &DBGrid::gridDoubleClicked, this, [this] { guarded([this] { select(); }); });
}

void ConsultaPicker::select()
{
    // When BitBtn1Click throws, accept() is not reached: the caller's guarded reports the error
    // and the dialog stays open.
    BitBtn1Click();
    accept();
}

void ConsultaPicker::done(int result)
{
    // Guarded on its own, so an error in FormClose is shown and the dialog still closes with
    // `result`.
    guarded([this] { FormClose(); });
    QDialog::done(result);
}

void ConsultaPicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // the record and the position must not be reset then.
    if (event->spontaneous())
        return;
    centerOnScreen(*this);
    Consulta->setFocus();
    guarded([this] { FormShow(); });
}

bool ConsultaPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Consulta || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    guarded([this, key] {
        if (key == Qt::Key_Up)
            listTable().prior();
        else
            listTable().next();
    });
    return true; // the caret stays where it is
}
