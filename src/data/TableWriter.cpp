/*
 * Builds and runs the SQL that writes one stored table, and notes each write with the Database.
 * Prepared inserts and updates resolve their field names through column(), demand an open
 * transaction and note the write at once, since the caller runs them later. removeAll, remove and
 * update go through run(), which executes first and notes afterwards. A large load calls
 * dropIndexes, then insertMany, then runs the returned statements before the commit.
 */
#include "data/TableWriter.h"

#include "data/Database.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"

TableWriter::TableWriter(Database &db, const TableDef &table)
    : TableWriter(db, storedTableName(table.file), table.fields)
{
}

// Keeps its own copies of the name and the fields but only a reference to the database, which must
// outlive the writer.
TableWriter::TableWriter(Database &db, const QString &storedName, const QList<FieldDef> &fields)
    : m_db(db)
    , m_stored(storedName)
    , m_fields(fields)
{
}

QString TableWriter::column(const QString &field) const
{
    if (field == u"rowid")
        return field; // the record's own number, which a load may set to keep a given order
    // The match ignores case but the declared spelling is returned. A field that is not stored has
    // no column and ends in the error below.
    for (const FieldDef &f : m_fields)
        if (f.isStored() && f.name.compare(field, Qt::CaseInsensitive) == 0)
            return quotedName(f.name);
    throw AppError(QStringLiteral("Campo '%1' não encontrado na tabela %2").arg(field, m_stored));
}

QStringList TableWriter::columns(const QStringList &fields) const
{
    QStringList names;
    for (const QString &field : fields)
        names << column(field);
    return names;
}

// A statement that writes later must not tell the cursors now: only a commit does.
void TableWriter::requireTransaction() const
{
    if (!m_db.inTransaction())
        throw AppError(QStringLiteral("A gravação em bloco da tabela %1 precisa de uma transação").arg(m_stored));
}

std::unique_ptr<Statement> TableWriter::prepareInsert(const QStringList &fields)
{
    return prepareInsert(fields, 1);
}

std::unique_ptr<Statement> TableWriter::prepareInsert(const QStringList &fields, size_t records)
{
    requireTransaction();
    const QStringList names = columns(fields);
    m_db.noteWritten(m_stored);
    // Two fields and three records give VALUES (?,?),(?,?),(?,?), numbered from 1 straight
    // through.
    const QString record = QStringLiteral("(%1)").arg(QStringList(names.size(), QStringLiteral("?")).join(u','));
    return m_db.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(quotedName(m_stored), names.join(u','), QStringList(qsizetype(records), record).join(u',')));
}

void TableWriter::insertMany(const QStringList &fields, size_t count, const BindRecord &bind)
{
    // SQLite takes at most 32,766 values in one statement; 64 records is well past the gain.
    constexpr size_t perStatement = 64;
    // With 150 records, rest is 22: the full statement runs twice, for records 0 to 127, and the
    // last one once, for 128 to 149. A count of 0 prepares nothing and the loop does not run.
    const size_t rest = count % perStatement;
    const auto full = count >= perStatement ? prepareInsert(fields, perStatement) : nullptr;
    const auto last = rest > 0 ? prepareInsert(fields, rest) : nullptr;
    const int width = int(fields.size());
    for (size_t record = 0; record < count; ++record) {
        // count - rest is the number of records in whole groups, so the statement picked here is
        // one that was prepared above.
        Statement &statement = record < count - rest ? *full : *last;
        const size_t place = record % perStatement;
        // With three fields, the third record of a group (place 2) starts at parameter 2 * 3 + 1 =
        // 7.
        bind(statement, int(place) * width + 1);
        if (place + 1 == perStatement || record + 1 == count)
            statement.run();
    }
}

std::unique_ptr<Statement> TableWriter::prepareUpdate(const QStringList &fields)
{
    requireTransaction();
    const QStringList names = columns(fields);
    m_db.noteWritten(m_stored);
    // Fields A and B give SET A=?,B=?, so the rowid is the parameter after the last field.
    return m_db.prepare(QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?")
                            .arg(quotedName(m_stored), names.join(QStringLiteral("=?,"))));
}

void TableWriter::removeAll()
{
    run(QStringLiteral("DELETE FROM %1").arg(quotedName(m_stored)));
}

QStringList TableWriter::dropIndexes()
{
    requireTransaction();
    // Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY constraints have a NULL sql
    // and cannot be dropped, so they are left out.
    const auto list = m_db.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND sql "
                                                  "IS NOT NULL AND lower(tbl_name)=lower(?) ORDER BY name"));
    list->bind(1, m_stored);
    QStringList names;
    QStringList rebuild;
    while (list->step()) {
        names << list->column(0).toString();
        rebuild << list->column(1).toString();
    }
    // The drops wait until the query has been read to its end, because SQLite refuses to drop an
    // index while a SELECT is still running on the connection.
    for (const QString &name : names)
        m_db.exec(QStringLiteral("DROP INDEX %1").arg(quotedName(name)));
    return rebuild;
}

void TableWriter::remove(const QString &condition)
{
    // An empty condition is an SQL syntax error rather than a delete of every record; removeAll
    // does that.
    run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedName(m_stored), condition));
}

void TableWriter::update(const QStringList &assignments, const QString &condition)
{
    run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quotedName(m_stored), assignments.join(u','), condition));
}

void TableWriter::run(const QString &sql)
{
    // Outside a transaction the cursors are told after each write, so the note must follow the
    // statement or they would re-read the old records.
    m_db.exec(sql);
    m_db.noteWritten(m_stored);
}
