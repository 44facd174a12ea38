#pragma once

#include "gui/FieldDataLink.h"

#include <functional>

class Field;

// What every data-aware control and the grid model share: the binding to a data source (and, for
// controls, to one of its fields), and the rule that no error escapes from their slots or from a
// model's data() into Qt. An error there is shown through the general error report, from the event
// loop (a slot may run while Qt paints), and only once until the control works again, so a field that
// cannot be shown does not bring up a box at every repaint; the control then shows nothing.
class DataAware
{
public:
    virtual ~DataAware() = default;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_link.dataSource(); }
    Table *table() const { return m_link.table(); }

protected:
    DataAware() = default;

    // Controls bind one field, by name or as the field object (Dados->ClientesCODIGO).
    void setDataField(const QString &fieldName);
    void setDataField(const Field &field);
    const QString &dataField() const { return m_link.fieldName(); }

    // Called after the data source or the field changed.
    virtual void bindingChanged() { }

    // Runs `work`; an error it raises is reported as described above. True when it ran to its end.
    bool safely(const std::function<void()> &work) const noexcept;

    FieldDataLink m_link;

private:
    mutable QString m_lastError;
};
