#include "gui/DBLookupComboBox.h"

#include "data/DataSource.h"
#include "data/Table.h"

#include <QApplication>

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBLookupComboBox::showField);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::onActivated);
}

void DBLookupComboBox::setListSource(DataSource *source)
{
    m_listSource = source;
    refreshItems();
}

void DBLookupComboBox::setListField(const QString &fieldName)
{
    m_listField = fieldName;
    refreshItems();
}

void DBLookupComboBox::setKeyField(const QString &fieldName)
{
    m_keyField = fieldName;
    refreshItems();
}

Table *DBLookupComboBox::listTable() const
{
    return m_listSource ? m_listSource->dataSet() : nullptr;
}

// Reads the list by position, so that the list table's current record stays where it is.
void DBLookupComboBox::refreshItems()
{
    safely([&] { readItems(); });
}

void DBLookupComboBox::readItems()
{
    Table *table = listTable();
    const QString chosen = currentText();
    clear();
    m_keys.clear();
    if (!table || !table->isOpen() || m_listField.isEmpty())
        return;
    const Field *shown = table->fieldByName(m_listField);
    const Field *key = table->fieldByName(m_keyField.isEmpty() ? m_listField : m_keyField);
    const int count = table->recordCount();
    QStringList texts;
    for (int row = 0; row < count; ++row) {
        texts << table->valueAt(row, *shown).toString();
        m_keys << table->valueAt(row, *key);
    }
    addItems(texts);
    if (m_link.dataSource())
        showField();
    else
        setCurrentIndex(findText(chosen));
}

void DBLookupComboBox::showPopup()
{
    refreshItems();
    QComboBox::showPopup();
}

void DBLookupComboBox::showField()
{
    setCurrentIndex(-1);
    safely([&] {
        if (const Field *bound = m_link.field())
            setCurrentIndex(int(m_keys.indexOf(bound->value())));
    });
}

void DBLookupComboBox::onActivated(int index)
{
    if (index < 0 || index >= m_keys.size())
        return;
    const QVariant key = m_keys[index];
    safely([&] {
        if (Table *table = listTable())
            table->locate(m_keyField.isEmpty() ? m_listField : m_keyField, key);
        if (!m_link.dataSource())
            return;
        if (m_link.startEdit())
            m_link.field()->setValue(key);
        else
            QApplication::beep();
    });
    if (m_link.dataSource())
        showField();
}
