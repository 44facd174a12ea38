#pragma once

#include <QList>
#include <QPair>
#include <QString>

class Database;

// What the head office already received of the clients created ("+") or changed ("A") here. A
// client keeps its mark until the next update replaces the clients, through any number of
// transmissions; whether the head office has its present data is told by comparing the client's
// stored record with the one a confirmed transmission carried.
namespace sentclients
{

// A client as a transmission carried it: its code and its whole stored record as one text.
using SentClient = QPair<QString, QString>;

// The clients marked "+" or "A" as they are stored now.
QList<SentClient> markedClients(Database &db);

// Records that the head office received `clients` as given.
void record(Database &db, const QList<SentClient> &clients);

// How many clients marked "+" or "A" hold data the head office has not received: never sent, or
// changed since they were last sent.
qint64 countUnsent(Database &db);

} // namespace sentclients
