#pragma once

#include <QString>
#include <QStringList>

class Database;

// The tables an update replaces, and the restore point it leaves behind. Each table is loaded into a
// new table beside the one in use; at the end the new tables take the names of the old ones, which
// stay beside them, with the salesperson's code, name and manifest number as they were, until the
// next update drops them. Deleting a million records under a journal costs more than loading them,
// and the old tables kept whole are what "Desfazer Última Atualização" brings back in an instant.
// Every method runs inside the caller's transaction.
class UpdateTables
{
public:
    explicit UpdateTables(Database &db);

    // The declared tables an update replaces (the settings record is not among them).
    static const QStringList &replaced();

    // Drops the restore point of the update before, and keeps the salesperson's settings as they are
    // now as part of the new one.
    void startUpdate();
    // A new empty table beside the stored table of `tableName`, with its columns and without indexes;
    // the name of the new table.
    QString create(const QString &tableName);
    // The statements that give each new table the indexes of the table it replaces.
    QStringList indexStatements() const;
    // The new tables take the places of the old ones, which become the restore point.
    void swap();

    // Whether an update left a restore point, and when it was applied ("dd/MM/yyyy hh:mm").
    bool hasRestorePoint() const;
    QString restorePointTime() const;
    // Puts the tables and the three settings back as they were before the last update, and drops the
    // tables that update brought. Clients created or changed here since ("+" or "A") are kept.
    void restore();

private:
    Database &m_db;
    QStringList m_created; // stored names of the tables being replaced
};
