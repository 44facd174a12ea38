#pragma once

#include "data/SentClients.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// A sales file handed to the server whose arrival was not yet confirmed: what it is called there,
// in which server folder, its size, and what it carries.
struct PendingTransmission {
    QString fileName;
    QString serverFolder;
    qint64 size = 0;
    QStringList pedidos;
    QList<sentclients::SentClient> clientes;
};

// The transmissions that may have reached the head office without their orders being marked. An
// entry is written, durably, once the server holds the whole file under its temporary name and
// before it is given its final name; it goes when the orders are marked or the server is known not
// to hold the file. A connection lost at the rename, a cancel, or a program stopped in between
// leaves the entry, and the server is asked about it before any order is sent again.
class TransmissionJournal
{
public:
    explicit TransmissionJournal(Database &db);

    void record(const PendingTransmission &transmission);
    QList<PendingTransmission> pending() const;
    bool isEmpty() const;

    // The file arrived: the clients it carried are recorded as received and the entry goes. The
    // caller marks the orders in the same transaction.
    void confirm(const PendingTransmission &transmission);
    // The server does not hold the file: its orders are still to be sent.
    void forget(const QString &fileName);

private:
    Database &m_db;
};
