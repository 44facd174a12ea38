#pragma once

#include <QObject>

class Table;

// The link through which screens bind grids, edits and labels to a table. `autoEdit` lets a bound
// control put the current record into editing when the user types into it.
class DataSource : public QObject
{
    Q_OBJECT
public:
    DataSource(Table *table, bool autoEdit, QObject *parent = nullptr)
        : QObject(parent)
        , m_table(table)
        , m_autoEdit(autoEdit)
    {
    }

    Table *dataSet() const { return m_table; }
    bool autoEdit() const { return m_autoEdit; }

private:
    Table *m_table;
    bool m_autoEdit;
};
