#pragma once

#include "update/UpdateRoutines.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class TDados;
class Database;
class Table;
struct FieldDef;
namespace updatefile
{
struct Layout;
}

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

// What an import tells the screen. `progress` is called with done = 0 when a step starts (total is
// the number of records the step stores; 0 while staging, whose length is not known in advance),
// now and then while it runs (at most every few tens of milliseconds, so the receiver may process
// pending window events there), and with done = total when it ends.
struct UpdateListener {
    std::function<void(const QString &text)> status;
    std::function<void(UpdateStep step, int done, int total)> progress;
};

// Applies an update file to the local tables (no GUI). The whole import is one transaction: the
// staging of the file and the ten routines are committed together at the end, and any error (an
// invalid value, a full disk, the program killed) leaves every table and the settings as they were.
//
// Bulk work does not go through the table cursors: a full update writes about a million records, and
// a cursor keeps its list of visible records up to date on every post. The routines write with
// prepared statements on the data module's database instead, with the indexes of the rewritten tables
// dropped during the load and rebuilt before the commit; then every shared cursor on those tables
// re-reads and goes back to its first record.
class Atualizador : public UpdateRoutines
{
public:
    explicit Atualizador(TDados &dados, UpdateListener listener = {});
    ~Atualizador() override;

    // Stages the file at `path` in Importa and runs the ten routines in their order, through
    // `routines` (this object's own unless the screen passes itself). Throws AppError on any error,
    // after every change has been rolled back; its text then ends saying that nothing was changed. A
    // file without a line of a known record type is refused.
    void importa(const QString &path);
    void importa(const QString &path, UpdateRoutines &routines);

    // Notices for the user from the last successful import (a salesperson code that was not taken).
    const QStringList &avisos() const { return m_avisos; }

    // The routines run only inside importa(); each replaces its tables by the staged records.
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
    class Progress;

    Database &db();
    Session &session();
    QList<Table *> sharedCursors() const;
    void status(const QString &text);
    using Visit = std::function<void(qint64 lineNumber, const QString &body)>;

    void importaInTransaction(const QString &path, UpdateRoutines &routines);
    void stage(const QString &path);
    void requireRecords(const QString &path);
    void bulkWrite(const QString &tableName);
    void restoreIndexes();
    void refreshCursors();
    bool exists(const QString &select);
    void removeAll(const QString &tableName);
    void removeLinked(const QString &detailName, const QString &masterCondition);
    void load(
        UpdateStep step, const QString &type, const QString &constantField = {}, const QString &constantValue = {});
    QVariant slotValue(
        const updatefile::Layout &layout, int index, const FieldDef &field, const QString &body, qint64 lineNumber);
    void forEachStaged(const QString &type, const Visit &visit, bool firstOnly);
    void storeParametros(qint64 lineNumber, const QString &body);

    TDados &m_dados;
    UpdateListener m_listener;
    std::unique_ptr<Session> m_session;
    QStringList m_avisos;
};
