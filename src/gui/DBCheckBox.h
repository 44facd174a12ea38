#pragma once

#include "gui/FieldDataLink.h"

#include <QCheckBox>

// A check box bound to a text field: checked when the field holds the checked value (without regard
// to case), and writing the checked or unchecked value when the user clicks it (opening the record
// for change as a bound edit does, or refusing the click when that is not allowed).
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    DBCheckBox(const QString &text, QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName);
    const QString &dataField() const { return m_link.fieldName(); }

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

    FieldDataLink m_link;
    QString m_checkedValue = QStringLiteral("S");
    QString m_uncheckedValue = QStringLiteral("N");
};
