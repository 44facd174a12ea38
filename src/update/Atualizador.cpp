#include "update/Atualizador.h"

#include "data/DadosTabelas.h"
#include "data/SqlNames.h"
#include "data/TableWriter.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/SalespersonCode.h"
#include "update/UpdateFileReader.h"
#include "update/UpdateLayout.h"
#include "update/UpdateTables.h"

#include <QDate>
#include <QElapsedTimer>
#include <QMap>
#include <QScopeGuard>

#include <algorithm>
#include <limits>

namespace
{

// How often a long step reports its progress; each report may repaint the screen.
constexpr qint64 progressIntervalMs = 40;

const TableDef &declared(const QString &tableName)
{
    return *TDados::declaration(tableName);
}

// A code as a message shows it: control characters, which a message box cannot show, as "?".
QString shownCode(QString code)
{
    for (QChar &c : code)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    return code;
}

// An error of one staged line, with where to find it in the file.
AppError lineError(const AppError &error, const QString &type, const QString &field, qint64 lineNumber)
{
    return AppError(errorReportText(error.message())
        + QStringLiteral("\rCampo %1 do registro %2 na linha %3 do arquivo").arg(field, type).arg(lineNumber));
}

} // namespace

// The statement that stores the records of one type, and how far it got.
struct Atualizador::Loader {
    const updatefile::Layout *layout = nullptr;
    QList<const FieldDef *> fields; // of the layout's slots, in their order
    std::unique_ptr<Statement> insert;
    QByteArray constant; // UTF-8 value of a field the file does not carry, when there is one
    UpdateStep step = UpdateStep::Leitura;
    int total = 0;
    int done = 0;
    int reported = 0;
};

struct Atualizador::Session {
    Session(Database &db, const TypeCounts &fileCounts)
        : transaction(db)
        , tables(db)
        , counts(fileCounts)
    {
    }

    Transaction transaction;
    UpdateTables tables;
    TypeCounts counts; // lines of each record type in the file
    std::array<std::unique_ptr<Loader>, updatefile::recordTypeCount> loaders; // by layout number
    updatefile::RecordConverter converter { QDate::currentDate() };
    bool parametros = false; // the settings routine ran: the first "PAR" line sets them
    QByteArray firstParametros; // the body of that line
    qint64 firstParametrosLine = 0;
    QMap<QString, QString> newTables; // the new stored table of each replaced table
};

Atualizador::Atualizador(TDados &dados, WorkProgress *progress)
    : m_dados(dados)
    , m_progress(progress)
{
}

Atualizador::~Atualizador() = default;

Database &Atualizador::db()
{
    return m_dados.database();
}

Atualizador::Session &Atualizador::session()
{
    Q_ASSERT(m_session);
    return *m_session;
}

void Atualizador::status(const QString &text)
{
    if (m_progress)
        m_progress->status(text);
}

void Atualizador::progress(UpdateStep step, int done, int total)
{
    if (!m_progress)
        return;
    m_progress->progress(int(step), done, total);
    if (!m_progress->keepGoing())
        throw Cancelled();
}

// The data module's cursors on the stored tables an import rewrites.
QList<Table *> Atualizador::sharedCursors() const
{
    const TDados &d = m_dados;
    return { d.Clientes, d.Cidades, d.Importa, d.Produtos, d.Financeiro, d.Historico, d.HistoricoItens, d.Vendas,
        d.HistoricoCli, d.Formas, d.Tabelas, d.TabelasItens, d.Tipos, d.Parametros };
}

// A record left in editing by a screen is saved first, as moving its cursor would do.
void Atualizador::saveEditedRecords()
{
    for (Table *table : sharedCursors())
        if (table->isOpen())
            table->checkBrowseMode();
}

void Atualizador::importFile(const QString &path, Dialogs *dialogs)
{
    if (m_session)
        throw AppError(QStringLiteral("Uma atualização já está em andamento."));
    saveEditedRecords();

    try {
        const BulkLoad bulkLoad(db());
        importFileInTransaction(path, dialogs);
    } catch (const Cancelled &) {
        // Stopped by the user: rolled back like any failure, and said as a cancel.
        status(QString());
        throw;
    } catch (const AppError &error) {
        // The transaction is rolled back by now: whatever went wrong, the tables are as they were.
        status(QString());
        throw AppError(errorReportText(error.message()) + QStringLiteral("\rNenhum dado foi alterado."));
    }
    refreshCursors();
}

void Atualizador::importFileInTransaction(const QString &path, Dialogs *dialogs)
{
    status(QStringLiteral("Abrindo Arquivo..."));
    const UpdateFileSurvey survey = UpdateFileSurvey::of(path);
    survey.confirm(path, currentSalesperson(), dialogs);
    m_session = std::make_unique<Session>(db(), survey.counts);
    const auto endSession = qScopeGuard([this] { m_session.reset(); });
    m_avisos.clear();
    m_session->tables.startUpdate();
    replace(QStringLiteral("Importa"));
    AtualizaCidades();
    AtualizaClientes();
    AtualizaProdutos();
    AtualizaFinanceiro();
    AtualizaHistorico();
    AtualizaHistoricoItens();
    AtualizaFormas();
    AtualizaTipos();
    AtualizaTabelas();
    AtualizaParametros();
    loadFile(path);
    storeParametros();
    status(QString());
    buildIndexes();
    m_session->tables.swap();
    m_session->transaction.commit();
}

bool Atualizador::canUndo()
{
    return UpdateTables(db()).hasRestorePoint();
}

QString Atualizador::undoQuestion()
{
    return QStringLiteral("Desfazer a atualização de %1? As cidades, os clientes, os produtos, as contas a receber, o "
                          "histórico de vendas, as condições e tipos de pagamento, as tabelas de preço e o vendedor "
                          "voltam a ser os de antes dela. Os pedidos e os clientes incluídos ou alterados depois "
                          "dela ficam como estão.")
        .arg(UpdateTables(db()).restorePointTime());
}

void Atualizador::undoLastUpdate()
{
    if (m_session)
        throw AppError(QStringLiteral("Uma atualização está em andamento."));
    saveEditedRecords();
    try {
        // Dropping the replaced tables frees as many pages as the update wrote; the bulk mode keeps
        // them from being overwritten one by one, as in the update itself.
        const BulkLoad bulkLoad(db());
        Transaction transaction(db());
        UpdateTables(db()).restore();
        transaction.commit();
    } catch (const AppError &error) {
        throw AppError(errorReportText(error.message()) + QStringLiteral("\rNenhum dado foi alterado."));
    }
    refreshCursors();
}

// The salesperson of the settings record, whom a file of another is compared with.
Salesperson Atualizador::currentSalesperson()
{
    const TableDef &parametros = declared(QStringLiteral("Parametros"));
    const TableWriter writer(db(), parametros);
    const auto select
        = db().prepare(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid LIMIT 1")
                           .arg(writer.column(QStringLiteral("VENDEDOR")),
                               writer.column(QStringLiteral("NOME_VENDEDOR")), quotedName(writer.storedName())));
    if (!select->step())
        return {};
    return { select->column(0).toString(), select->column(1).toString() };
}

// One pass over the file: each line becomes a staging record, its rowid being its LINHA + 1 so that
// reading in rowid order is reading in LINHA order, and each line of a type a routine asked for
// becomes a record of that routine's table.
void Atualizador::loadFile(const QString &path)
{
    UpdateFileReader reader(path, updatefile::typeLength + updatefile::maxBodyLength);
    status(QStringLiteral("Lendo Arquivo..."));
    const auto stage = TableWriter(
        db(), session().newTables.value(QStringLiteral("Importa")), declared(QStringLiteral("Importa")).fields)
                           .prepareInsert({ QStringLiteral("rowid"), QStringLiteral("LINHA"), QStringLiteral("TIPO"),
                               QStringLiteral("TEXTO") });
    Session &current = session();
    const int parametros = updatefile::layoutIndex("PAR");
    progress(UpdateStep::Leitura, 0, 0);
    QElapsedTimer sinceReport;
    sinceReport.start();
    QByteArrayView line;
    qint64 index = 0;
    for (; reader.readLine(line); ++index) {
        current.converter.clear();
        const QByteArrayView type = updatefile::typeOf(line);
        const QByteArrayView body = updatefile::bodyOf(line);
        stageLine(*stage, index, type, body);
        const int layout = updatefile::layoutIndex(type);
        if (layout >= 0 && current.loaders[layout])
            store(*current.loaders[layout], body, index + 1);
        if (layout == parametros && current.parametros && current.firstParametrosLine == 0) {
            current.firstParametros = body.toByteArray();
            current.firstParametrosLine = index + 1;
        }
        if (sinceReport.elapsed() >= progressIntervalMs) {
            reportLoad(index + 1);
            sinceReport.restart();
        }
    }
    reportLoad(index);
    for (const auto &loader : current.loaders)
        if (loader)
            progress(loader->step, loader->total, loader->total);
}

// The staging record of the line `index` (counted from 0): its type and body as read, an empty one
// as NULL.
void Atualizador::stageLine(Statement &stage, qint64 index, QByteArrayView type, QByteArrayView body)
{
    updatefile::RecordConverter &converter = session().converter;
    stage.bindInt64(1, index + 1);
    stage.bindDouble(2, double(index));
    if (type.isEmpty())
        stage.bindNull(3);
    else
        stage.bindUtf8(3, converter.utf8(type));
    if (body.isEmpty())
        stage.bindNull(4);
    else
        stage.bindUtf8(4, converter.utf8(body));
    stage.run();
}

// The lines read, and the records each step stored since its last report.
void Atualizador::reportLoad(qint64 lines)
{
    progress(UpdateStep::Leitura, int(std::min<qint64>(lines, std::numeric_limits<int>::max())), 0);
    for (const auto &loader : session().loaders) {
        if (loader && loader->done != loader->reported) {
            progress(loader->step, loader->done, loader->total);
            loader->reported = loader->done;
        }
    }
}

// The new tables get the indexes of the tables they replace once they are full: building an index
// once is far cheaper than keeping it up to date over a million inserts.
void Atualizador::buildIndexes()
{
    const QStringList indexes = session().tables.indexStatements();
    const int total = int(indexes.size());
    progress(UpdateStep::Indices, 0, total);
    for (int done = 0; done < total; ++done) {
        db().exec(indexes[done]);
        progress(UpdateStep::Indices, done + 1, total);
    }
}

void Atualizador::refreshCursors()
{
    const QList<Table *> cursors = sharedCursors();
    // The import clears the staging table's filter, and the client routine switches off any filter a
    // screen left on the clients so that the table shows exactly the file's clients.
    for (Table *table : { m_dados.Importa, m_dados.Clientes })
        if (table->isOpen())
            table->setFiltered(false);
    for (Table *table : cursors)
        if (table->isOpen())
            table->refresh();
}

// The table's file records go into a new table, which takes its place at the end of the import.
void Atualizador::replace(const QString &tableName)
{
    Session &current = session();
    if (!current.newTables.contains(tableName))
        current.newTables.insert(tableName, current.tables.create(tableName));
}

// Names the record type whose lines fill the layout's table; the pass over the file then appends one
// record per line of that type, in file order. A detail's link field comes from the line, whatever
// record its master stands on.
void Atualizador::expect(
    UpdateStep step, const QString &type, const QString &constantField, const QString &constantValue)
{
    const int index = updatefile::layoutIndex(type.toLatin1());
    auto loader = std::make_unique<Loader>();
    loader->layout = &updatefile::layout(index);
    loader->step = step;
    loader->total = session().counts[index];
    const TableDef &table = declared(loader->layout->table);
    QStringList fields;
    for (const updatefile::Slot &slot : loader->layout->fieldSlots) {
        loader->fields << table.field(slot.field);
        fields << slot.field;
    }
    if (!constantField.isEmpty()) {
        fields << constantField;
        loader->constant = constantValue.toUtf8();
    }
    replace(loader->layout->table);
    loader->insert
        = TableWriter(db(), session().newTables.value(loader->layout->table), table.fields).prepareInsert(fields);
    progress(step, 0, loader->total);
    session().loaders[index] = std::move(loader);
}

namespace
{

void bindValue(Statement &statement, int index, const updatefile::Value &value)
{
    switch (value.kind) {
    case updatefile::Value::Kind::Empty:
        statement.bindNull(index);
        break;
    case updatefile::Value::Kind::Text:
        statement.bindUtf8(index, value.text);
        break;
    case updatefile::Value::Kind::Number:
        statement.bindDouble(index, value.number);
        break;
    case updatefile::Value::Kind::Integer:
        statement.bindInt64(index, value.integer);
        break;
    }
}

} // namespace

// Appends the record of one line; an invalid value is reported with its place in the file.
void Atualizador::store(Loader &loader, QByteArrayView body, qint64 lineNumber)
{
    Statement &insert = *loader.insert;
    const QList<updatefile::Slot> &fieldSlots = loader.layout->fieldSlots;
    for (int i = 0; i < fieldSlots.size(); ++i) {
        try {
            bindValue(insert, i + 1, session().converter.value(*loader.fields[i], body, fieldSlots[i]));
        } catch (const AppError &error) {
            throw lineError(error, loader.layout->type, fieldSlots[i].field, lineNumber);
        }
    }
    if (!loader.constant.isEmpty())
        insert.bindUtf8(int(fieldSlots.size()) + 1, loader.constant);
    insert.run();
    ++loader.done;
}

void Atualizador::AtualizaCidades()
{
    replace(QStringLiteral("Cidades"));
    expect(UpdateStep::Cidades, QStringLiteral("CID"));
}

// Every client goes with its receivables and its sales history, which the file brings back whole.
void Atualizador::AtualizaClientes()
{
    replace(QStringLiteral("Financeiro"));
    replace(QStringLiteral("HistoricoItens"));
    replace(QStringLiteral("Historico"));
    replace(QStringLiteral("Clientes"));
    // Every client as received from the head office is marked "N".
    expect(UpdateStep::Clientes, QStringLiteral("CLI"), QStringLiteral("PRECO"), QStringLiteral("N"));
}

void Atualizador::AtualizaProdutos()
{
    replace(QStringLiteral("Produtos"));
    expect(UpdateStep::Produtos, QStringLiteral("PRO"));
}

void Atualizador::AtualizaFinanceiro()
{
    expect(UpdateStep::Financeiro, QStringLiteral("CTA"));
}

void Atualizador::AtualizaHistorico()
{
    expect(UpdateStep::Historico, QStringLiteral("VEN"));
}

void Atualizador::AtualizaHistoricoItens()
{
    expect(UpdateStep::HistoricoItens, QStringLiteral("ITE"));
}

void Atualizador::AtualizaFormas()
{
    replace(QStringLiteral("Formas"));
    expect(UpdateStep::Formas, QStringLiteral("FOR"));
}

void Atualizador::AtualizaTipos()
{
    replace(QStringLiteral("Tipos"));
    expect(UpdateStep::Tipos, QStringLiteral("TIP"));
}

// Every price table goes with its items.
void Atualizador::AtualizaTabelas()
{
    replace(QStringLiteral("TabelasItens"));
    replace(QStringLiteral("Tabelas"));
    expect(UpdateStep::Tabelas, QStringLiteral("TBL"));
    expect(UpdateStep::TabelasItens, QStringLiteral("TBI"));
}

// Only the first "PAR" line counts; it is stored after the pass. A file without one leaves the
// settings as they are.
void Atualizador::AtualizaParametros()
{
    Session &current = session();
    current.parametros = true;
    progress(UpdateStep::Parametros, 0, current.counts[updatefile::layoutIndex("PAR")] > 0 ? 1 : 0);
}

// Sets the salesperson's code, name and manifest number in the settings record; an empty settings
// table gets its record here, as editing an empty table appends one.
void Atualizador::storeParametros()
{
    Session &current = session();
    if (!current.parametros)
        return;
    if (current.firstParametrosLine == 0) {
        progress(UpdateStep::Parametros, 0, 0);
        return;
    }
    const updatefile::Layout &layout = updatefile::layout(QStringLiteral("PAR"));
    const TableDef &table = declared(layout.table);
    current.converter.clear();
    QStringList fields;
    QList<updatefile::Value> values;
    for (const updatefile::Slot &slot : layout.fieldSlots) {
        const updatefile::Value value
            = current.converter.value(*table.field(slot.field), current.firstParametros, slot);
        const QString text = QString::fromUtf8(value.text);
        if (slot.field == u"VENDEDOR" && !salespersoncode::usableInFileName(text)) {
            m_avisos << QStringLiteral("O código de vendedor '%1' do arquivo de atualização não pode fazer parte "
                                       "de um nome de arquivo e não foi aceito; o código anterior foi mantido.")
                            .arg(shownCode(text));
            continue;
        }
        fields << slot.field;
        values << value;
    }
    const RowidRange rows = db().rowidRange(storedTableName(table.file));
    TableWriter writer(db(), table);
    std::unique_ptr<Statement> write;
    if (!rows.isEmpty()) {
        write = writer.prepareUpdate(fields);
        write->bindInt64(int(values.size()) + 1, rows.first);
    } else {
        write = writer.prepareInsert(fields);
    }
    for (int i = 0; i < values.size(); ++i)
        bindValue(*write, i + 1, values[i]);
    write->run();
    progress(UpdateStep::Parametros, 1, 1);
}
