#pragma once

#include <QDialog>

class DataSource;
class DBGrid;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Table;

// What the three picker dialogs of the order screen share: caption "Tarumo", a banner with the
// dialog's title, a grid over a shared table, the search edit `Consulta` (focused when the dialog
// opens), "&Selecionar" as the default button, so that Enter in the search edit chooses, and
// "&Cancelar", which closes without writing anything.
//
// In the search edit every change of the text moves the table to the nearest name on the dialog's
// ordering, and the up and down arrows move to the previous and next record without moving the caret.
class ConsultaPicker : public QDialog
{
    Q_OBJECT
public:
    DBGrid *DBGrid1 = nullptr;
    QLineEdit *Consulta = nullptr;
    QPushButton *BitBtn1 = nullptr; // "&Selecionar"
    QPushButton *BitBtn2 = nullptr; // "&Cancelar"

    // Every way of closing passes here.
    void done(int result) override;

protected:
    ConsultaPicker(const QString &objectName, const QString &title, DataSource *list, QWidget *owner);

    Table &listTable() const;
    // Orders the list by `fields` unless it is ordered so already (reordering rereads the whole list).
    void setListOrder(const QString &fields);
    // The dialog's column, between the banner and the buttons: the grid and the search row.
    QVBoxLayout *body() const { return m_body; }
    // A double-click on the grid chooses as "&Selecionar" does.
    void selectOnDoubleClick();

    // Showing the dialog: ordering and first record.
    virtual void FormShow() = 0;
    // "&Selecionar": writes the choice; the dialog then closes.
    virtual void BitBtn1Click() = 0;
    // Closing in any way.
    virtual void FormClose() { }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void select();

    DataSource *m_list;
    QVBoxLayout *m_body;
};
