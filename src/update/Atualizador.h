#pragma once

#include "platform/WorkProgress.h"
#include "update/UpdateFileSurvey.h"
#include "update/UpdateLayout.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TDados;
class Database;
class Dialogs;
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
// A first pass over the file (UpdateFileSurvey) counts its records and refuses, or asks about, a file
// that is not a whole update of this salesperson, before anything changes. Then each routine removes
// the old records of its table and names the record type that refills it, and one pass over the file
// stages every line in Importa and stores each record of those types in its table, so a line is read
// and converted once. Every replaced table ends holding exactly the file's records, in file order,
// however often the same file is applied. As the whole import is one transaction, it makes no
// difference which line's error stops it.
//
// Bulk work does not go through the table cursors: a full update writes about a million records, and
// a cursor keeps its list of visible records up to date on every post. The routines write with
// prepared statements on the data module's database instead, into new tables without indexes
// (UpdateTables), which get their indexes once full and take the places of the old tables before the
// commit; then every shared cursor on those tables re-reads and goes back to its first record. The
// old tables stay as the restore point that undoLastUpdate() brings back.
class Atualizador
{
public:
    explicit Atualizador(TDados &dados, WorkProgress *progress = nullptr);

    // Where the import reports to from now on; nullptr for nowhere.
    void setProgress(WorkProgress *progress) { m_progress = progress; }
    ~Atualizador();

    // Checks the file at `path` (UpdateFileSurvey), asking `dialogs` about a doubtful one (without
    // dialogs, a doubtful file is refused), runs the
    // ten routines in their order, then reads the file, staging its lines in Importa and storing the
    // records of each type. Throws AppError on any error, after every change has been rolled back, and
    // when the file is refused or an answer is no; its text then ends saying that nothing was changed.
    void importFile(const QString &path, Dialogs *dialogs = nullptr);

    // Whether the last update can be undone; the question that asks for it, naming when it was applied.
    bool canUndo();
    QString undoQuestion();
    // Puts the replaced tables, the client marks and the salesperson's code, name and manifest number
    // back as they were before the last update; orders, the other settings and the clients created or
    // changed since stay. Throws AppError, with nothing changed, when it fails.
    void undoLastUpdate();

    // Notices for the user from the last successful import (a salesperson code that was not taken).
    const QStringList &notices() const { return m_avisos; }

private:
    // The ten routines, run in this order by importFile() only; each removes the old records of its
    // tables and names the record types that fill them.
    void AtualizaCidades();
    void AtualizaClientes();
    void AtualizaProdutos();
    void AtualizaFinanceiro();
    void AtualizaHistorico();
    void AtualizaHistoricoItens();
    void AtualizaFormas();
    void AtualizaTipos();
    void AtualizaTabelas();
    void AtualizaParametros();

    struct Session;
    struct Loader;
    using TypeCounts = std::array<int, updatefile::recordTypeCount>;

    Database &db();
    Session &session();
    QList<Table *> sharedCursors() const;
    void saveEditedRecords();
    void status(const QString &text);
    void progress(UpdateStep step, int done, int total);

    void importFileInTransaction(const QString &path, Dialogs *dialogs);
    Salesperson currentSalesperson();
    void loadFile(const QString &path);
    void stageLine(Statement &stage, qint64 index, QByteArrayView type, QByteArrayView body);
    void reportLoad(qint64 lines);
    void buildIndexes();
    void refreshCursors();
    void replace(const QString &tableName);
    void expect(
        UpdateStep step, const QString &type, const QString &constantField = {}, const QString &constantValue = {});
    void store(Loader &loader, QByteArrayView body, qint64 lineNumber);
    void storeParametros();

    TDados &m_dados;
    WorkProgress *m_progress;
    std::unique_ptr<Session> m_session;
    QStringList m_avisos;
};
