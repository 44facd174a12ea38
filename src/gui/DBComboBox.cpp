#include "gui/DBComboBox.h"

#include "data/Field.h"

#include <QApplication>

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBComboBox::showField);
    connect(this, &QComboBox::activated, this, &DBComboBox::onActivated);
}

void DBComboBox::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
}

void DBComboBox::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
}

void DBComboBox::showField()
{
    const Field *bound = m_link.field();
    setCurrentIndex(bound ? findText(bound->asString()) : -1);
}

// Errors of the edit itself (a table that cannot be opened for change) end the user's action as any
// other error does.
void DBComboBox::onActivated(int index)
{
    const QString chosen = itemText(index);
    if (!m_link.startEdit()) {
        showField();
        QApplication::beep();
        return;
    }
    m_link.field()->setAsString(chosen);
    showField();
}
