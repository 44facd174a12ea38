#pragma once

#include "gui/DataAware.h"

#include <QComboBox>

// A drop-down list of fixed items (QComboBox::addItems) bound to a text field: the chosen item's
// text is the field's value. No typing. Choosing an item opens the record for change (when autoEdit
// allows it, else the choice is refused) and writes the value at once. A value that is not among the
// items shows as no choice.
class DBComboBox : public QComboBox, public DataAware
{
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    using DataAware::dataField;
    using DataAware::setDataField;

private:
    void showField();
    void onActivated(int index);

};
