#include "update/Atualizador.h"

#include "data/DadosTabelas.h"
#include "data/SqlNames.h"
#include "data/TableWriter.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/SalespersonCode.h"
#include "update/UpdateFileReader.h"
#include "update/UpdateLayout.h"

#include <QDate>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>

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

QString storedName(const QString &tableName)
{
    return storedTableName(declared(tableName).file);
}

// The field of a detail table that holds its master's key: the first field of its order.
QString linkField(const TableDef &detail)
{
    return quotedName(detail.order.section(u';', 0, 0));
}

// The keys of the master records of a detail table (of those `masterCondition` selects, when given).
QString masterKeys(const TableDef &detail, const QString &masterCondition)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL%3")
        .arg(quotedName(detail.masterField), storedName(detail.masterTable),
            masterCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + masterCondition);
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
    Session(Database &db, const TypeCounts &counts)
        : transaction(db)
        , counts(counts)
    {
    }

    Transaction transaction;
    TypeCounts counts; // lines of each record type in the file
    std::array<std::unique_ptr<Loader>, updatefile::recordTypeCount> loaders; // by layout number
    updatefile::RecordConverter converter { QDate::currentDate() };
    bool parametros = false; // the settings routine ran: the first "PAR" line sets them
    QByteArray firstParametros; // the body of that line
    qint64 firstParametrosLine = 0;
    QSet<QString> bulkTables; // stored tables whose indexes are dropped
    QStringList indexes; // the statements that build them again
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
    if (!m_session)
        throw AppError(QStringLiteral("As rotinas de atualização só podem rodar durante uma importação."));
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

void Atualizador::importFile(const QString &path)
{
    importFile(path, *this);
}

void Atualizador::importFile(const QString &path, UpdateRoutines &routines)
{
    if (m_session)
        throw AppError(QStringLiteral("Uma atualização já está em andamento."));
    // A record left in editing by a screen is saved first, as moving its cursor would do.
    for (Table *table : sharedCursors())
        if (table->isOpen())
            table->checkBrowseMode();

    try {
        const BulkLoad bulkLoad(db());
        importFileInTransaction(path, routines);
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

void Atualizador::importFileInTransaction(const QString &path, UpdateRoutines &routines)
{
    status(QStringLiteral("Abrindo Arquivo..."));
    const TypeCounts counts = survey(path);
    m_session = std::make_unique<Session>(db(), counts);
    const auto endSession = qScopeGuard([this] { m_session.reset(); });
    m_avisos.clear();
    removeAll(QStringLiteral("Importa"));
    runUpdateRoutines(routines);
    loadFile(path);
    storeParametros();
    status(QString());
    restoreIndexes();
    m_session->transaction.commit();
}

// Counts the lines of each record type, reading no more of a line than its type. A file without a
// single line of a known type is not an update file (an empty file, a sales export picked by
// mistake, a file saved in another encoding): applied, it would empty every master table, so it is
// refused here, before anything changes.
Atualizador::TypeCounts Atualizador::survey(const QString &path)
{
    UpdateFileReader reader(path, updatefile::typeLength);
    TypeCounts counts {};
    bool known = false;
    QByteArrayView line;
    while (reader.readLine(line)) {
        const int index = updatefile::layoutIndex(line);
        if (index >= 0) {
            ++counts[index];
            known = true;
        }
    }
    if (!known)
        throw AppError(
            QStringLiteral("O arquivo '%1' não é um arquivo de atualização: nenhuma linha começa com um "
                           "tipo de registro conhecido (CID, CLI, PRO, CTA, VEN, ITE, FOR, TIP, TBL, TBI, PAR)")
                .arg(path));
    return counts;
}

// One pass over the file: each line becomes a staging record, its rowid being its LINHA + 1 so that
// reading in rowid order is reading in LINHA order, and each line of a type a routine asked for
// becomes a record of that routine's table.
void Atualizador::loadFile(const QString &path)
{
    UpdateFileReader reader(path, updatefile::typeLength + updatefile::maxBodyLength);
    status(QStringLiteral("Lendo Arquivo..."));
    const auto stage = TableWriter(db(), declared(QStringLiteral("Importa")))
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

// Before its first write, a table loses its indexes, which are built again before the commit.
void Atualizador::bulkWrite(const QString &tableName)
{
    Session &current = session();
    if (current.bulkTables.contains(storedName(tableName)))
        return;
    current.bulkTables.insert(storedName(tableName));
    current.indexes << TableWriter(db(), declared(tableName)).dropIndexes();
}

void Atualizador::restoreIndexes()
{
    const QStringList &indexes = session().indexes;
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

void Atualizador::removeAll(const QString &tableName)
{
    bulkWrite(tableName);
    TableWriter(db(), declared(tableName)).removeAll();
}

// Whether a detail table holds records whose link leads to none of its master records (of those
// `masterCondition` selects, when given): its count against the count of those whose link does, which the index on the
// link field answers without reading the records themselves.
bool Atualizador::hasOrphans(const QString &detailName, const QString &masterCondition)
{
    const TableDef &detail = declared(detailName);
    const auto query
        = db().prepare(QStringLiteral("SELECT (SELECT count(*) FROM %1) - (SELECT count(*) FROM %1 WHERE %2 IN (%3))")
                           .arg(storedName(detailName), linkField(detail), masterKeys(detail, masterCondition)));
    return query->step() && query->columnInt64(0) != 0;
}

// Deletes the records of a detail table that belong to a record of its master; `masterCondition`,
// when given, narrows the master records to those it selects. Records whose link leads to no master
// record stay. When every record has its master, which is the usual case, the table is emptied at
// once instead of record by record; the test runs while the tables still have their indexes.
void Atualizador::removeLinked(const QString &detailName, const QString &masterCondition)
{
    const TableDef &detail = declared(detailName);
    const QString link = linkField(detail);
    const QString masters = masterKeys(detail, masterCondition);
    const bool keepSome = hasOrphans(detailName, masterCondition);
    bulkWrite(detailName);
    TableWriter writer(db(), detail);
    if (keepSome)
        writer.remove(QStringLiteral("%1 IN (%2)").arg(link, masters));
    else
        writer.removeAll();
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
    bulkWrite(loader->layout->table);
    loader->insert = TableWriter(db(), table).prepareInsert(fields);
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
    removeAll(QStringLiteral("Cidades"));
    expect(UpdateStep::Cidades, QStringLiteral("CID"));
}

// Every client goes with its receivables and its sales history; records of those tables whose client
// is not in the table stay, as do items whose sale is not one of a client's. When every sale is a
// client's, which is the usual case, the items to remove are those of any sale, and finding out
// whether some must stay needs no look at the clients.
void Atualizador::AtualizaClientes()
{
    const TableDef &historico = declared(QStringLiteral("Historico"));
    const QString saleOfAClient
        = QStringLiteral("%1 IN (%2)").arg(linkField(historico), masterKeys(historico, QString()));
    const bool everySaleIsAClients = !hasOrphans(historico.name, QString());
    removeLinked(QStringLiteral("Financeiro"), QString());
    removeLinked(QStringLiteral("HistoricoItens"), everySaleIsAClients ? QString() : saleOfAClient);
    removeLinked(historico.name, QString());
    removeAll(QStringLiteral("Clientes"));
    // Every client as received from the head office is marked "N".
    expect(UpdateStep::Clientes, QStringLiteral("CLI"), QStringLiteral("PRECO"), QStringLiteral("N"));
}

void Atualizador::AtualizaProdutos()
{
    removeAll(QStringLiteral("Produtos"));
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
    removeAll(QStringLiteral("Formas"));
    expect(UpdateStep::Formas, QStringLiteral("FOR"));
}

void Atualizador::AtualizaTipos()
{
    removeAll(QStringLiteral("Tipos"));
    expect(UpdateStep::Tipos, QStringLiteral("TIP"));
}

// Every price table goes with its items; items of a table code that is not in the table stay.
void Atualizador::AtualizaTabelas()
{
    removeLinked(QStringLiteral("TabelasItens"), QString());
    removeAll(QStringLiteral("Tabelas"));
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
