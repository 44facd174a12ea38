/*
 * Keeps a list of sent files in SQLite, spread over three tables that share the file name in
 * `arquivo`. Recording a file replaces its rows in all three, and reading the list joins them
 * again by that name. Confirming passes the file's clients to `sentclients` and then removes the
 * rows through the same deletion that recording starts with. The tables are created on
 * construction, so the other methods can rely on them.
 */
#include "transmission/TransmissionJournal.h"

#include "data/Database.h"

using namespace Qt::StringLiterals;

namespace
{

// One row per file; what it carries in rows of their own, so that any SQLite tool reads them.
const QString filesTable = u"envios_pendentes"_s;
const QString ordersTable = u"envios_pendentes_pedidos"_s;
const QString clientsTable = u"envios_pendentes_clientes"_s;

} // namespace

TransmissionJournal::TransmissionJournal(Database &db)
    : m_db(db)
{
    m_db.exec(u"CREATE TABLE IF NOT EXISTS %1 (arquivo TEXT PRIMARY KEY, pasta_ftp TEXT NOT NULL, "
              u"tamanho INTEGER NOT NULL)"_s.arg(filesTable));
    // Neither this table nor the clients' one has a unique key, so SQLite accepts repeated rows
    // here; only the deletion in `forget` keeps a file from being listed twice.
    m_db.exec(u"CREATE TABLE IF NOT EXISTS %1 (arquivo TEXT NOT NULL, pedido TEXT NOT NULL)"_s.arg(ordersTable));
    m_db.exec(u"CREATE TABLE IF NOT EXISTS %1 (arquivo TEXT NOT NULL, cliente TEXT NOT NULL, registro TEXT NOT NULL)"_s
                  .arg(clientsTable));
}

void TransmissionJournal::record(const PendingTransmission &transmission)
{
    Transaction transaction(m_db);
    // Recording the same name again would otherwise break the primary key of the files table. A
    // file with 3 orders and 2 clients leaves 1 + 3 + 2 = 6 rows, however often it is recorded.
    forget(transmission.fileName);
    const auto file = m_db.prepare(u"INSERT INTO %1 (arquivo, pasta_ftp, tamanho) VALUES (?, ?, ?)"_s.arg(filesTable));
    file->bindAll({ transmission.fileName, transmission.serverFolder, transmission.size });
    file->run();
    const auto order = m_db.prepare(u"INSERT INTO %1 (arquivo, pedido) VALUES (?, ?)"_s.arg(ordersTable));
    for (const QString &pedido : transmission.pedidos) {
        order->reset();
        order->bindAll({ transmission.fileName, pedido });
        order->run();
    }
    const auto client
        = m_db.prepare(u"INSERT INTO %1 (arquivo, cliente, registro) VALUES (?, ?, ?)"_s.arg(clientsTable));
    for (const sentclients::SentClient &cliente : transmission.clientes) {
        client->reset();
        client->bindAll({ transmission.fileName, cliente.first, cliente.second });
        client->run();
    }
    transaction.commit();
}

QList<PendingTransmission> TransmissionJournal::pending() const
{
    QList<PendingTransmission> result;
    // Rowid order is the order of recording; a file recorded again moves to the end, since its old
    // row was deleted.
    const auto files = m_db.prepare(u"SELECT arquivo, pasta_ftp, tamanho FROM %1 ORDER BY rowid"_s.arg(filesTable));
    const auto orders = m_db.prepare(u"SELECT pedido FROM %1 WHERE arquivo = ? ORDER BY rowid"_s.arg(ordersTable));
    const auto clients
        = m_db.prepare(u"SELECT cliente, registro FROM %1 WHERE arquivo = ? ORDER BY rowid"_s.arg(clientsTable));
    while (files->step()) {
        PendingTransmission transmission;
        transmission.fileName = files->column(0).toString();
        transmission.serverFolder = files->column(1).toString();
        transmission.size = files->columnInt64(2);
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so each
        // file resets both inner queries first.
        orders->reset();
        orders->bindAll({ transmission.fileName });
        while (orders->step())
            transmission.pedidos << orders->column(0).toString();
        clients->reset();
        clients->bindAll({ transmission.fileName });
        while (clients->step())
            transmission.clientes << sentclients::SentClient { clients->column(0).toString(),
                clients->column(1).toString() };
        result << transmission;
    }
    return result;
}

bool TransmissionJournal::isEmpty() const
{
    const auto select = m_db.prepare(u"SELECT 1 FROM %1 LIMIT 1"_s.arg(filesTable));
    return !select->step();
}

void TransmissionJournal::confirm(const PendingTransmission &transmission)
{
    Transaction transaction(m_db);
    // Shares one transaction with the deletion, so the entry cannot go without its clients being
    // recorded. The clients come from the argument, not from the stored rows.
    sentclients::record(m_db, transmission.clientes);
    forget(transmission.fileName);
    transaction.commit();
}

void TransmissionJournal::forget(const QString &fileName)
{
    Transaction transaction(m_db);
    // A table name cannot be a bound parameter, hence one statement per table. A name with no rows
    // deletes nothing and is no error.
    for (const QString &table : { filesTable, ordersTable, clientsTable }) {
        const auto remove = m_db.prepare(u"DELETE FROM %1 WHERE arquivo = ?"_s.arg(table));
        remove->bindAll({ fileName });
        remove->run();
    }
    transaction.commit();
}
