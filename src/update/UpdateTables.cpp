/*
 * Replaces whole tables by building new ones beside the live ones and exchanging names, which
 * leaves the old tables as a restore point for one undo. An update goes through `startUpdate`,
 * `create` for each table, the statements of `indexStatements`, then `swap`; `m_created` carries
 * the list of new tables between the last three. A table "x" is built as "x_nova" and kept
 * afterwards as "x_anterior". The settings are not exchanged: three of their fields are copied to
 * a table of their own, whose presence marks that `restore` is possible.
 */
#include "update/UpdateTables.h"

#include "data/DadosTabelas.h"
#include "data/Database.h"
#include "data/SqlNames.h"
#include "data/TableWriter.h"
#include "platform/AppError.h"

using namespace Qt::StringLiterals;

namespace
{

// Where the settings replaced by the last update are kept, with the time it was applied.
const QString settingsTable = u"atualizacao_anterior"_s;

QString storedOf(const QString &tableName)
{
    return storedTableName(TDados::declaration(tableName)->file);
}

QString newName(const QString &stored)
{
    return stored + u"_nova"_s;
}

QString previousName(const QString &stored)
{
    return stored + u"_anterior"_s;
}

// An index of a new table needs a name of its own while the old table keeps its index: the two
// names alternate from one update to the next.
QString otherIndexName(const QString &name)
{
    // SQLite index names are unique in the whole database, and an index keeps its name when its
    // table is renamed. So "nome" becomes "nome_b" in one update and "nome" again in the next,
    // once `startUpdate` has dropped the old table that still held it.
    return name.endsWith(u"_b"_s) ? name.chopped(2) : name + u"_b"_s;
}

const QStringList settingsFields = { u"VENDEDOR"_s, u"NOME_VENDEDOR"_s, u"MANIFESTO"_s };

} // namespace

UpdateTables::UpdateTables(Database &db)
    : m_db(db)
{
}

const QStringList &UpdateTables::replaced()
{
    static const QStringList tables = { u"Importa"_s, u"Cidades"_s, u"Clientes"_s, u"Produtos"_s, u"Financeiro"_s,
        u"Historico"_s, u"HistoricoItens"_s, u"Formas"_s, u"Tipos"_s, u"Tabelas"_s, u"TabelasItens"_s };
    return tables;
}

// Gives up the previous restore point. This has to come before the new indexes and `swap`, because
// the old tables still hold the "_anterior" names and the index names that these need.
void UpdateTables::startUpdate()
{
    for (const QString &tableName : replaced())
        m_db.exec(u"DROP TABLE IF EXISTS %1"_s.arg(quotedName(previousName(storedOf(tableName)))));
    m_db.exec(u"DROP TABLE IF EXISTS %1"_s.arg(quotedName(settingsTable)));
    const TableWriter parametros(m_db, *TDados::declaration(u"Parametros"_s));
    QStringList values;
    // Each field is a subquery of its own, so the copy gets its one row even when the settings
    // table is empty; the fields are then NULL.
    for (const QString &field : settingsFields)
        values << u"(SELECT %1 FROM %2 ORDER BY rowid LIMIT 1) AS %1"_s.arg(
            parametros.column(field), quotedName(parametros.storedName()));
    // arg() replaces only a percent sign followed by a number, so the strftime codes pass through
    // untouched.
    m_db.exec(u"CREATE TABLE %1 AS SELECT %2, strftime('%d/%m/%Y %H:%M', 'now', 'localtime') AS DATA"_s.arg(
        quotedName(settingsTable), values.join(u", "_s)));
}

QString UpdateTables::create(const QString &tableName)
{
    const QString stored = storedOf(tableName);
    // Only the name in the database is lowered, so the bound name must already be in lower case to
    // match.
    const auto select = m_db.prepare(u"SELECT sql FROM sqlite_master WHERE type='table' AND lower(name)=?"_s);
    select->bind(1, stored);
    if (!select->step())
        throw AppError(u"A tabela %1 não existe no banco de dados"_s.arg(stored));
    const QString sql = select->column(0).toString();
    const QString created = newName(stored);
    m_db.exec(u"DROP TABLE IF EXISTS %1"_s.arg(quotedName(created)));
    // Everything from the first parenthesis on is taken over, so columns and constraints equal
    // those of the live table: CREATE TABLE tipos (TIPO TEXT) becomes a "tipos_nova" with (TIPO
    // TEXT). Rows and separate indexes are not copied.
    m_db.exec(u"CREATE TABLE %1 %2"_s.arg(quotedName(created), sql.mid(sql.indexOf(u'('))));
    m_created << stored;
    return created;
}

// Only builds the statements. They are read from the live tables and name the "_nova" tables, so
// both this call and their execution belong before `swap`.
QStringList UpdateTables::indexStatements() const
{
    QStringList statements;
    for (const QString &stored : m_created) {
        // Indexes without SQL are the ones SQLite makes itself for UNIQUE and PRIMARY KEY
        // constraints; the new table already has them through its copied declaration.
        const auto list = m_db.prepare(u"SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
                                       u"AND lower(tbl_name)=? ORDER BY name"_s);
        list->bind(1, stored);
        while (list->step()) {
            const QString sql = list->column(1).toString();
            const bool unique = sql.startsWith(u"CREATE UNIQUE"_s, Qt::CaseInsensitive);
            statements << u"CREATE %1INDEX %2 ON %3 %4"_s.arg(unique ? u"UNIQUE "_s : QString(),
                quotedName(otherIndexName(list->column(0).toString())), quotedName(newName(stored)),
                sql.mid(sql.indexOf(u'(')));
        }
    }
    return statements;
}

void UpdateTables::swap()
{
    for (const QString &stored : m_created) {
        // The live table moves away first, since the new one can take the name only when it is
        // free.
        m_db.exec(u"ALTER TABLE %1 RENAME TO %2"_s.arg(quotedName(stored), quotedName(previousName(stored))));
        m_db.exec(u"ALTER TABLE %1 RENAME TO %2"_s.arg(quotedName(newName(stored)), quotedName(stored)));
        m_db.noteWritten(stored);
    }
}

bool UpdateTables::hasRestorePoint() const
{
    return m_db.tableExists(settingsTable);
}

QString UpdateTables::restorePointTime() const
{
    const auto select = m_db.prepare(u"SELECT DATA FROM %1"_s.arg(quotedName(settingsTable)));
    return select->step() ? select->column(0).toString() : QString();
}

void UpdateTables::restore()
{
    if (!hasRestorePoint())
        throw AppError(u"Não há atualização para desfazer"_s);
    // Clients created or changed here since the update are the salesperson's work: they stay, in
    // place of the same client of the restored table.
    const TableDef &clientes = *TDados::declaration(u"Clientes"_s);
    const TableWriter live(m_db, clientes);
    QStringList columns;
    for (const FieldDef &field : clientes.fields)
        if (field.isStored())
            columns << live.column(field.name);
    const QString stored = quotedName(live.storedName());
    const QString previous = quotedName(previousName(live.storedName()));
    const QString typedHere = u"%1 IN ('+','A')"_s.arg(live.column(u"PRECO"_s));
    const QString code = live.column(u"CODIGO"_s);
    // This must happen while the live clients still exist, as the loop below drops them. Deleting
    // first avoids a client appearing twice: with 000123 marked 'A', its old row goes and the live
    // row is inserted, while a new '+' client is simply added.
    m_db.exec(u"DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE %4)"_s.arg(previous, code, stored, typedHere));
    m_db.exec(u"INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4"_s.arg(previous, columns.join(u','), stored, typedHere));

    for (const QString &tableName : replaced()) {
        const QString name = storedOf(tableName);
        // A table without a kept copy stays as it is.
        if (!m_db.tableExists(previousName(name)))
            continue;
        m_db.exec(u"DROP TABLE %1"_s.arg(quotedName(name)));
        m_db.exec(u"ALTER TABLE %1 RENAME TO %2"_s.arg(quotedName(previousName(name)), quotedName(name)));
        m_db.noteWritten(name);
    }
    const TableWriter parametros(m_db, *TDados::declaration(u"Parametros"_s));
    QStringList assignments;
    for (const QString &field : settingsFields)
        assignments << u"%1=(SELECT %1 FROM %2)"_s.arg(parametros.column(field), quotedName(settingsTable));
    // The lowest rowid is the same row `startUpdate` copied from; the other settings keep their
    // present values.
    m_db.exec(u"UPDATE %1 SET %2 WHERE rowid=(SELECT min(rowid) FROM %1)"_s.arg(
        quotedName(parametros.storedName()), assignments.join(u',')));
    m_db.noteWritten(parametros.storedName());
    // Dropping the marker comes last and ends the restore point, so an update can be undone once.
    m_db.exec(u"DROP TABLE %1"_s.arg(quotedName(settingsTable)));
}
