/*
 * Tells which marked clients hold data the head office lacks, by turning each stored record into
 * one text in SQL and comparing it with the text last recorded under the same code.
 * markedClients() takes those texts, record() keeps them, and countUnsent() builds the same
 * expression over the present rows, so an unchanged client matches exactly.
 */
#include "data/SentClients.h"

#include "data/DadosTabelas.h"
#include "data/Database.h"
#include "data/SqlNames.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace
{

const QString sentTable = u"clientes_enviados"_s;

QString clientsTable()
{
    return storedTableName(TDados::declaration(u"Clientes"_s)->file);
}

// Every declared field of the client record as one text in which any two different records differ
// (quote() sets text, numbers and NULL apart). The name keys the engine adds follow from the name.
QString recordText(const QString &alias)
{
    QStringList parts;
    for (const FieldDef &field : TDados::declaration(u"Clientes"_s)->fields)
        if (field.isStored())
            parts << u"quote(%1.%2)"_s.arg(alias, quotedName(field.name));
    // quote() gives the word NULL for a NULL field, so an empty field does not turn the whole
    // concatenation into NULL.
    return parts.join(u"||','||"_s);
}

QString markedCondition(const QString &alias)
{
    return u"%1.%2 IN ('+','A')"_s.arg(alias, quotedName(u"PRECO"_s));
}

void ensureTable(Database &db)
{
    db.exec(u"CREATE TABLE IF NOT EXISTS %1 (codigo TEXT PRIMARY KEY, registro TEXT NOT NULL)"_s.arg(sentTable));
}

} // namespace

namespace sentclients
{

QList<SentClient> markedClients(Database &db)
{
    const auto select = db.prepare(u"SELECT c.%1, %2 FROM %3 c WHERE %4"_s.arg(
        quotedName(u"CODIGO"_s), recordText(u"c"_s), clientsTable(), markedCondition(u"c"_s)));
    QList<SentClient> clients;
    while (select->step())
        clients << SentClient { select->column(0).toString(), select->column(1).toString() };
    return clients;
}

void record(Database &db, const QList<SentClient> &clients)
{
    ensureTable(db);
    // The code is the primary key, so a client sent again replaces its earlier text.
    const auto insert = db.prepare(u"INSERT OR REPLACE INTO %1 (codigo, registro) VALUES (?, ?)"_s.arg(sentTable));
    for (const SentClient &client : clients) {
        insert->reset();
        insert->bindAll({ client.first, client.second });
        insert->run();
    }
}

qint64 countUnsent(Database &db)
{
    // Before the first recorded transmission the table may not exist, and the SELECT naming it
    // could not be prepared.
    ensureTable(db);
    const auto select
        = db.prepare(u"SELECT count(*) FROM %1 c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 e WHERE "
                     u"e.codigo = c.%4 AND e.registro = %5)"_s.arg(clientsTable(), markedCondition(u"c"_s), sentTable,
                         quotedName(u"CODIGO"_s), recordText(u"c"_s)));
    select->step();
    return select->columnInt64(0);
}

} // namespace sentclients
