/*
 * Fills a combo box from one table and keeps a parallel list of keys, so an entry's index is the
 * link between the text shown and the value written. The setters of the list and the opening of
 * the popup lead to refreshItems(), which rebuilds both lists together. A user's choice goes
 * through onActivated() to the list table and then, when bound, to the field. showField() runs
 * last, so the selection reflects what the field really holds.
 */
#include "gui/DBLookupComboBox.h"

#include "data/DataSource.h"
#include "data/NameCollation.h"
#include "data/Table.h"

#include <QApplication>

#include <algorithm>
#include <utility>
#include <vector>

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBLookupComboBox::showField);
    // activated comes only from a user's choice, not from setCurrentIndex(), so showField() cannot
    // trigger a write.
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

void DBLookupComboBox::setSortedByName(bool on)
{
    m_sortedByName = on;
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
    // Kept before clear(), because an unbound box has no field to restore its choice from.
    const QString chosen = currentText();
    // Both lists are emptied before any check or lookup, so a closed table or a failing field name
    // leaves them empty and still in step.
    clear();
    m_keys.clear();
    if (!table || !table->isOpen() || m_listField.isEmpty())
        return;
    const Field *shown = table->fieldByName(m_listField);
    const Field *key = table->fieldByName(m_keyField.isEmpty() ? m_listField : m_keyField);
    const int count = table->recordCount();
    std::vector<std::pair<QString, QVariant>> entries;
    entries.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
        entries.emplace_back(table->valueAt(row, *shown).toString(), table->valueAt(row, *key));
    // Each text is sorted together with its key, and names that compare equal keep the table's
    // order.
    if (m_sortedByName)
        std::stable_sort(entries.begin(), entries.end(),
            [](const auto &a, const auto &b) { return namecollation::compare(a.first, b.first) < 0; });
    QStringList texts;
    for (const auto &[text, value] : entries) {
        texts << text;
        m_keys << value;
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
    // Having no selection is the starting point, so an unbound field, an error or a value missing
    // from the list (indexOf gives -1) shows nothing. With keys 10, 20, 30 and a field value of
    // 20, entry 1 is selected.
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
    // The box already shows the new choice here; when the edit was refused or failed, this puts
    // the field's own value back.
    if (m_link.dataSource())
        showField();
}
