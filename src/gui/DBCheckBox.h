#pragma once

#include "gui/DataAware.h"

#include <QCheckBox>

// A check box bound to a text field: checked when the field holds the checked value (without regard
// to case), and writing the checked or unchecked value when the user clicks it (opening the record
// for change as a bound edit does, or refusing the click when that is not allowed).
class DBCheckBox : public QCheckBox, public DataAware
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    DBCheckBox(const QString &text, QWidget *parent = nullptr);

    using DataAware::dataField;
    using DataAware::setDataField;

    void setValueChecked(const QString &value)
    {
        m_checkedValue = value;
        showField();
    }
    void setValueUnchecked(const QString &value)
    {
        m_uncheckedValue = value;
        showField();
    }

private:
    void showField();
    void onClicked(bool checked);

    QString m_checkedValue = QStringLiteral("S");
    QString m_uncheckedValue = QStringLiteral("N");
};
