/*
 * Relays the signals of a source's table to one control and resolves the field name on each
 * request, so no field pointer is kept across closing and reopening. Setting the source or the
 * name emits dataChanged, which makes the control show itself anew.
 */
#include "gui/FieldDataLink.h"

#include "data/DataSource.h"
#include "data/Table.h"

FieldDataLink::FieldDataLink(QObject *parent)
    : QObject(parent)
{
}

void FieldDataLink::setDataSource(DataSource *source)
{
    // Without this the previous table would go on triggering redraws after a rebind.
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_source = source;
    m_table = source ? source->dataSet() : nullptr;
    if (m_table) {
        connect(m_table, &Table::recordChanged, this, &FieldDataLink::dataChanged);
        connect(m_table, &Table::dataSetChanged, this, &FieldDataLink::dataChanged);
        connect(m_table, &Table::stateChanged, this, &FieldDataLink::stateChanged);
    }
    emit dataChanged();
}

void FieldDataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    emit dataChanged();
}

Table *FieldDataLink::table() const
{
    return m_table;
}

Field *FieldDataLink::field() const
{
    if (!m_table || !m_table->isOpen() || m_fieldName.isEmpty())
        return nullptr;
    return m_table->fieldByName(m_fieldName);
}

bool FieldDataLink::isEditing() const
{
    return m_table && m_table->isEditing();
}

bool FieldDataLink::startEdit()
{
    const Field *bound = field();
    // Checked before the editing state, so a read-only field is refused even while the record is
    // already being edited.
    if (!bound || bound->isReadOnly())
        return false;
    // autoEdit matters only for opening the record; one already in editing accepts the change
    // without it.
    if (m_table->isEditing())
        return true;
    if (!m_source->autoEdit())
        return false;
    m_table->edit();
    return true;
}
