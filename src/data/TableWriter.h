#pragma once

#include "data/TableDef.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Database;
class Statement;

// The one way for bulk work (an update, a clean-up, a ranking) to write a declared table without
// its cursors: columns are named from the table's declaration, never spelled by hand, and every
// cursor on the stored table re-reads by itself. Used inside a Transaction, the cursors are told at
// the commit of the outermost one (a rollback tells them anyway); outside one, after each write.
class TableWriter
{
public:
    TableWriter(Database &db, const TableDef &table);
    // A stored table shared by several declarations, with the fields of all of them.
    TableWriter(Database &db, const QString &storedName, const QList<FieldDef> &fields);

    const QString &storedName() const { return m_stored; }

    // Prepared statements for many records, run by the caller; only inside a Transaction. Values
    // are bound 1-based in the order of `fields` (declared names), then, for an update, the rowid.
    std::unique_ptr<Statement> prepareInsert(const QStringList &fields);
    std::unique_ptr<Statement> prepareUpdate(const QStringList &fields);

    // Appends `count` records, many to a statement: SQLite then opens the table and its indexes once
    // for them all instead of once per record, which halves the time of hundreds of thousands of short
    // records. `bind` is called once per record, in order, and binds its values in the order of
    // `fields` from `first` on. Only inside a Transaction.
    using BindRecord = std::function<void(Statement &statement, int first)>;
    void insertMany(const QStringList &fields, size_t count, const BindRecord &bind);

    void removeAll();
    // For a load of many records: drops the stored table's indexes and returns the statements that
    // build them again, to run before the commit. Building an index once is far cheaper than keeping
    // it up to date over many inserts, and a rollback brings the indexes back with everything else.
    QStringList dropIndexes();
    // `condition` and `assignments` are SQL of the caller's own making: field names through
    // column(), values bound or constant, never text from outside.
    void remove(const QString &condition);
    void update(const QStringList &assignments, const QString &condition);

    // A declared field's column (or "rowid") as SQL text; throws when the table does not declare it.
    QString column(const QString &field) const;

private:
    std::unique_ptr<Statement> prepareInsert(const QStringList &fields, size_t records);
    QStringList columns(const QStringList &fields) const;
    void requireTransaction() const;
    void run(const QString &sql);

    Database &m_db;
    QString m_stored;
    QList<FieldDef> m_fields;
};
