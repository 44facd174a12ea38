#pragma once

#include "gui/Buttons.h"
#include "gui/TarumoApplication.h"

#include <QAbstractButton>
#include <QDialog>

class DataSource;
class DBGrid;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Table;

// What the client register and the product catalogue share: a window captioned "Tarumo" with a
// title panel, "&Sair" at the right and the page control `Paginas`, whose first page "&Consulta"
// (`Acesso`) lists the records of a shared table in name order above the search edit `Consulta`, and
// whose second page "&Detalhes" (`Detalhes`) shows one record with four picture buttons that move
// through the list.
//
// In the search edit every change of the text moves the list to the nearest name (upper-cased, see
// findNearestName), the up and down arrows move to the previous and next record without moving the
// caret, and Enter turns to "&Detalhes". Escape does not close the screen; "&Sair" and the close box
// do, through FormClose.
class ConsultaScreen : public QDialog
{
    Q_OBJECT
public:
    QTabWidget *Paginas = nullptr;
    QWidget *Acesso = nullptr; // "&Consulta"
    QWidget *Detalhes = nullptr; // "&Detalhes"
    QLineEdit *Consulta = nullptr; // the search edit
    QPushButton *BitBtn1 = nullptr; // "&Sair"
    QPushButton *BitBtn4 = nullptr; // first record
    QPushButton *BitBtn5 = nullptr; // previous record
    QPushButton *BitBtn6 = nullptr; // next record
    QPushButton *BitBtn7 = nullptr; // last record

    // Every way of closing passes here; the screen stays open when FormClose fails.
    void done(int result) override;

protected:
    ConsultaScreen(const QString &objectName, const QString &title, DataSource *list, QWidget *owner);

    Table &listTable() const;

    // Showing the screen: "&Consulta", focus in the search edit, every record of the list in name
    // order from the first.
    virtual void FormShow();
    // Closing the screen; false keeps it open. An AppError is reported and keeps it open too.
    virtual bool FormClose() = 0;
    // Runs after the user (not the code) has turned to another page: on "&Consulta" the focus goes
    // to the search edit.
    virtual void PaginasChange();

    // Turns to `page` from code, which does not run PaginasChange.
    void turnTo(QWidget *page);

    // The label "Consulta:" and the search edit, in a row.
    QBoxLayout *searchRow();
    // The four picture buttons, in a row.
    QBoxLayout *pictureButtons();
    // A double-click on `grid` turns to "&Detalhes" when the list is not empty.
    void followDoubleClicks(DBGrid *grid);

    // A push button of the screen; Enter in an edit never presses it.
    QPushButton *screenButton(IconKind kind, const QString &caption, const char *name, QWidget *parent);

    // Connects a button to a handler of the screen; an error the handler raises ends only that action
    // and goes to the general error report.
    template <typename Screen> void onClick(QAbstractButton *button, void (Screen::*handler)())
    {
        auto *screen = static_cast<Screen *>(this);
        connect(button, &QAbstractButton::clicked, this, [screen, handler] { guarded([&] { (screen->*handler)(); }); });
    }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The search edit's text changed: nearest name.
    virtual void ConsultaChange();
    // Enter in the search edit: turns to "&Detalhes".
    virtual void ConsultaKeyPress();
    // The picture buttons: first, previous, next and last record of the list.
    virtual void BitBtn4Click();
    virtual void BitBtn5Click();
    virtual void BitBtn6Click();
    virtual void BitBtn7Click();

private:
    void ConsultaKeyDown(int key); // Up: previous record, Down: next
    void DBGrid1DblClick();
    void BitBtn1Click();
    void pageChanged();

    DataSource *m_list;
    bool m_turningFromCode = false;
};
