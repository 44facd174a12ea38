#pragma once

#include "data/Database.h"

#include <QStringList>

// A SQL command object that carries one statement at a time, for the few statements the program runs
// outside the table cursors (schema upgrades). The statement text is the program's own, never user input.
class SqlCommand
{
public:
    explicit SqlCommand(Database &db)
        : m_db(db)
    {
    }

    void close() { }
    void clear() { m_sql.clear(); }
    void add(const QString &line) { m_sql << line; }
    QString sql() const { return m_sql.join(QLatin1Char('\n')); }
    void execSql() { m_db.exec(sql()); }

private:
    Database &m_db;
    QStringList m_sql;
};
