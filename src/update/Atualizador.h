#pragma once

#include "platform/WorkProgress.h"
#include "update/UpdateLayout.h"
#include "update/UpdateRoutines.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TDados;
class Database;
class Statement;
class Table;

// The steps of an import, as reported to the progress callback.
enum class UpdateStep {
    Leitura, // staging the lines of the file
    Cidades,
    Clientes,
    Produtos,
    Financeiro,
    Historico,
    HistoricoItens,
    Formas,
    Tipos,
    Tabelas, // the price-table headers ("TBL")
    TabelasItens, // the price-table items ("TBI")
    Parametros,
    Indices, // rebuilding the indexes of the rewritten tables
};

// What an import tells the screen, through WorkProgress: progress(part, done, total) with `part` an
// UpdateStep, called with done = 0 when a step starts (total is the number of records the step
// stores; 0 for reading the file, whose done counts the lines read), now and then while it runs (at
// most every few tens of milliseconds), and with done = total when it ends; keepGoing() after each of
// them, so the screen paints, and a false answer stops the import (Cancelled) with everything rolled
// back. The file is read once, and each of its lines stored at once in the table of its type, so the
// steps of the record types run side by side: they all start before the file is read and end after it.

// Applies an update file to the local tables (no GUI). The whole import is one transaction: the
// staging of the file and the ten routines are committed together at the end, and any error (an
// invalid value, a full disk, the program killed) leaves every table and the settings as they were.
//
// Each routine removes the old records of its table and names the record type that refills it; then
// one pass over the file stages every line in Importa and stores each record of those types in its
// table, so a line is read and converted once. Removing first gives the same tables as filling type
// by type: the removals depend only on the old records, and the new ones keep the order of the file.
// As the whole import is one transaction, it makes no difference either which line's error stops it.
//
// Bulk work does not go through the table cursors: a full update writes about a million records, and
// a cursor keeps its list of visible records up to date on every post. The routines write with
// prepared statements on the data module's database instead, with the indexes of the rewritten tables
// dropped during the load and rebuilt before the commit; then every shared cursor on those tables
// re-reads and goes back to its first record.
class Atualizador : public UpdateRoutines
{
public:
    explicit Atualizador(TDados &dados, WorkProgress *progress = nullptr);

    // Where the import reports to from now on; nullptr for nowhere.
    void setProgress(WorkProgress *progress) { m_progress = progress; }
    ~Atualizador() override;

    // Checks the file at `path`, runs the ten routines in their order through `routines` (this
    // object's own unless the screen passes itself), then reads the file, staging its lines in Importa
    // and storing the records of each type. Throws AppError on any error, after every change has been
    // rolled back; its text then ends saying that nothing was changed. A file without a line of a
    // known record type is refused before anything changes.
    void importFile(const QString &path);
    void importFile(const QString &path, UpdateRoutines &routines);

    // Notices for the user from the last successful import (a salesperson code that was not taken).
    const QStringList &notices() const { return m_avisos; }

    // The routines run only inside importFile(); each removes the old records of its tables and names the
    // record types that fill them.
    void AtualizaCidades() override;
    void AtualizaClientes() override;
    void AtualizaProdutos() override;
    void AtualizaFinanceiro() override;
    void AtualizaHistorico() override;
    void AtualizaHistoricoItens() override;
    void AtualizaFormas() override;
    void AtualizaTipos() override;
    void AtualizaTabelas() override;
    void AtualizaParametros() override;

private:
    struct Session;
    struct Loader;
    using TypeCounts = std::array<int, updatefile::recordTypeCount>;

    Database &db();
    Session &session();
    QList<Table *> sharedCursors() const;
    void status(const QString &text);
    void progress(UpdateStep step, int done, int total);

    void importFileInTransaction(const QString &path, UpdateRoutines &routines);
    TypeCounts survey(const QString &path);
    void loadFile(const QString &path);
    void stageLine(Statement &stage, qint64 index, QByteArrayView type, QByteArrayView body);
    void reportLoad(qint64 lines);
    void bulkWrite(const QString &tableName);
    void restoreIndexes();
    void refreshCursors();
    bool hasOrphans(const QString &detailName, const QString &masterCondition);
    void removeAll(const QString &tableName);
    void removeLinked(const QString &detailName, const QString &masterCondition);
    void expect(
        UpdateStep step, const QString &type, const QString &constantField = {}, const QString &constantValue = {});
    void store(Loader &loader, QByteArrayView body, qint64 lineNumber);
    void storeParametros();

    TDados &m_dados;
    WorkProgress *m_progress;
    std::unique_ptr<Session> m_session;
    QStringList m_avisos;
};
