#pragma once

#include "data/DataSource.h"
#include "data/Table.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The binding of one control to one field of a data source: it follows the table's signals and
// tells the control when to show the field again, and it opens the record for change when the user
// starts typing (only when the data source's autoEdit allows it).
class FieldDataLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldDataLink(QObject *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    const QString &fieldName() const { return m_fieldName; }

    Table *table() const;
    // The bound field while the table is open; nullptr when unbound or closed. A field name the table
    // does not declare raises AppError (a programming fault worth seeing at once).
    Field *field() const;
    bool isEditing() const;

    // Makes the current record editable for a change the user is about to make: true when it already
    // is, or when autoEdit put it into editing; false when the change must be refused (no field,
    // read-only field, autoEdit off and not editing). Raises AppError when the table refuses edit().
    bool startEdit();

signals:
    void dataChanged(); // show the field again: moved, reread, values changed, opened or closed
    void stateChanged(); // the editing state changed

private:
    QPointer<DataSource> m_source;
    QPointer<Table> m_table;
    QString m_fieldName;
};
