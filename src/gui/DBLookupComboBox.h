#pragma once

#include "data/DataSource.h"
#include "data/Table.h"
#include "gui/DataAware.h"

#include <QComboBox>
#include <QPointer>
#include <QVariantList>

// A drop-down list of the values of a field of another table (the list source), in that table's
// order, reread each time the list is opened. Choosing an entry makes that record current in the
// list table; when the control is also bound to a field (setDataSource/setDataField), the chosen key
// is written into that field (opening the record for change as a bound edit does). Unbound, it shows
// the last chosen entry.
class DBLookupComboBox : public QComboBox, public DataAware
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    // The bound field (optional): setDataSource and setDataField.
    using DataAware::dataField;
    using DataAware::setDataField;

    // The list: `listField` is shown; `keyField` (by default the list field) is what is located and
    // written.
    void setListSource(DataSource *source);
    void setListField(const QString &fieldName);
    void setKeyField(const QString &fieldName);

    // Lists the entries in the order a Portuguese reader looks names up in (without regard to case or
    // accents) instead of the list table's own order.
    void setSortedByName(bool on);

    // Rereads the entries from the list table.
    void refreshItems();

    void showPopup() override;

private:
    void showField();
    void readItems();
    void onActivated(int index);
    Table *listTable() const;

    QPointer<DataSource> m_listSource;
    QString m_listField;
    QString m_keyField;
    QVariantList m_keys; // stored key value of each entry
    bool m_sortedByName = false;
};
