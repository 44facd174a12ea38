#include "update/Atualizador.h"

#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/SalespersonCode.h"
#include "update/UpdateFileReader.h"
#include "update/UpdateLayout.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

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

// The lines of one record type in the staging table: how many, and the span of rows they lie in.
struct TypeSpan {
    int count = 0;
    qint64 firstRow = 0;
    qint64 lastRow = 0;
};

struct StoredIndex {
    QString name;
    QString sql;
};

} // namespace

struct Atualizador::Session {
    explicit Session(Database &db)
        : transaction(db)
    {
    }

    Transaction transaction;
    QHash<QString, TypeSpan> spans;
    QSet<QString> bulkTables; // stored tables whose indexes are dropped
    QList<StoredIndex> indexes;
    QDate today = QDate::currentDate();
};

class Atualizador::Progress
{
public:
    Progress(const UpdateListener &listener, UpdateStep step, int total)
        : m_listener(listener)
        , m_step(step)
        , m_total(total)
    {
        report();
        m_timer.start();
    }

    void advance()
    {
        ++m_done;
        if (m_timer.elapsed() >= progressIntervalMs) {
            report();
            m_timer.restart();
        }
    }

    void finish()
    {
        if (m_total > 0)
            m_done = m_total;
        report();
    }

private:
    void report()
    {
        if (m_listener.progress)
            m_listener.progress(m_step, m_done, m_total);
    }

    const UpdateListener &m_listener;
    UpdateStep m_step;
    int m_total;
    int m_done = 0;
    QElapsedTimer m_timer;
};

Atualizador::Atualizador(TDados &dados, UpdateListener listener)
    : m_dados(dados)
    , m_listener(std::move(listener))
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
    if (m_listener.status)
        m_listener.status(text);
}

// The data module's cursors on the stored tables an import rewrites.
QList<Table *> Atualizador::sharedCursors() const
{
    const TDados &d = m_dados;
    return { d.Clientes, d.Cidades, d.Importa, d.Produtos, d.Financeiro, d.Historico, d.HistoricoItens, d.Vendas,
        d.HistoricoCli, d.Formas, d.Tabelas, d.TabelasItens, d.Tipos, d.Parametros };
}

void Atualizador::importa(const QString &path)
{
    importa(path, *this);
}

void Atualizador::importa(const QString &path, UpdateRoutines &routines)
{
    if (m_session)
        throw AppError(QStringLiteral("Uma atualização já está em andamento."));
    // A record left in editing by a screen is saved first, as moving its cursor would do.
    for (Table *table : sharedCursors())
        if (table->isOpen())
            table->checkBrowseMode();

    try {
        importaInTransaction(path, routines);
    } catch (const AppError &error) {
        // The transaction is rolled back by now: whatever went wrong, the tables are as they were.
        status(QString());
        throw AppError(errorReportText(error.message()) + QStringLiteral("\rNenhum dado foi alterado."));
    }
    refreshCursors();
}

void Atualizador::importaInTransaction(const QString &path, UpdateRoutines &routines)
{
    status(QStringLiteral("Abrindo Arquivo..."));
    m_session = std::make_unique<Session>(db());
    const auto endSession = qScopeGuard([this] { m_session.reset(); });
    m_avisos.clear();
    removeAll(QStringLiteral("Importa"));
    stage(path);
    requireRecords(path);
    status(QString());
    runUpdateRoutines(routines);
    restoreIndexes();
    m_session->transaction.commit();
}

// A file without a single line of a known type is not an update file (an empty file, a sales export
// picked by mistake, a file saved in another encoding): applied, it would empty every master table.
void Atualizador::requireRecords(const QString &path)
{
    const QList<QString> types = session().spans.keys();
    if (std::none_of(types.begin(), types.end(), [](const QString &type) { return updatefile::isRecordType(type); }))
        throw AppError(
            QStringLiteral("O arquivo '%1' não é um arquivo de atualização: nenhuma linha começa com um "
                           "tipo de registro conhecido (CID, CLI, PRO, CTA, VEN, ITE, FOR, TIP, TBL, TBI, PAR)")
                .arg(path));
}

// One staging record per line, in the order of the lines. Each record's rowid is its LINHA + 1, so
// reading in rowid order is reading in LINHA order.
void Atualizador::stage(const QString &path)
{
    UpdateFileReader reader(path, updatefile::typeLength + updatefile::maxBodyLength);
    status(QStringLiteral("Lendo Arquivo..."));
    const auto insert
        = db().prepare(QStringLiteral("INSERT INTO %1 (rowid,%2,%3,%4) VALUES (?,?,?,?)")
                           .arg(storedName(QStringLiteral("Importa")), quotedName(QStringLiteral("LINHA")),
                               quotedName(QStringLiteral("TIPO")), quotedName(QStringLiteral("TEXTO"))));
    Progress progress(m_listener, UpdateStep::Leitura, 0);
    QString line;
    for (qint64 index = 0; reader.readLine(line); ++index) {
        const QString type = updatefile::typeOf(line);
        const QString body = updatefile::bodyOf(line);
        const qint64 row = index + 1;
        insert->bind(1, row);
        insert->bind(2, double(index));
        insert->bind(3, type.isEmpty() ? QVariant() : QVariant(type));
        insert->bind(4, body.isEmpty() ? QVariant() : QVariant(body));
        insert->run();
        TypeSpan &span = session().spans[type];
        if (span.count++ == 0)
            span.firstRow = row;
        span.lastRow = row;
        progress.advance();
    }
    progress.finish();
}

// Before its first write, a table loses its indexes; their stored SQL is kept to build them again
// before the commit: building an index once is far cheaper than keeping it up to date over a million
// inserts. The rollback of a failed import brings them back with everything else.
void Atualizador::bulkWrite(const QString &tableName)
{
    const QString stored = storedName(tableName);
    Session &current = session();
    if (current.bulkTables.contains(stored))
        return;
    current.bulkTables.insert(stored);
    const auto list = db().prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND sql "
                                                  "IS NOT NULL AND lower(tbl_name)=? ORDER BY name"));
    list->bind(1, stored);
    QList<StoredIndex> indexes;
    while (list->step())
        indexes.append({ list->column(0).toString(), list->column(1).toString() });
    for (const StoredIndex &index : indexes)
        db().exec(QStringLiteral("DROP INDEX %1").arg(quotedName(index.name)));
    current.indexes.append(indexes);
}

void Atualizador::restoreIndexes()
{
    const QList<StoredIndex> &indexes = session().indexes;
    Progress progress(m_listener, UpdateStep::Indices, int(indexes.size()));
    for (const StoredIndex &index : indexes) {
        db().exec(index.sql);
        progress.advance();
    }
    progress.finish();
}

void Atualizador::refreshCursors()
{
    const QList<Table *> cursors = sharedCursors();
    for (const Table *table : cursors)
        db().touch(table->storedName());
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
    db().exec(QStringLiteral("DELETE FROM %1").arg(storedName(tableName)));
}

bool Atualizador::exists(const QString &select)
{
    const auto query = db().prepare(QStringLiteral("SELECT EXISTS (%1)").arg(select));
    return query->step() && query->columnInt64(0) != 0;
}

// Deletes the records of a detail table that belong to a record of its master; `masterCondition`,
// when given, narrows the master records to those it selects. Records whose link leads to no master
// record stay. When every record has its master, which is the usual case, the table is emptied at
// once instead of record by record; the test runs while the table still has its indexes.
void Atualizador::removeLinked(const QString &detailName, const QString &masterCondition)
{
    const TableDef &detail = declared(detailName);
    const QString stored = storedName(detailName);
    const QString link = linkField(detail);
    const QString masters = masterKeys(detail, masterCondition);
    const bool keepSome
        = exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL OR %2 NOT IN (%3)").arg(stored, link, masters));
    bulkWrite(detailName);
    if (keepSome)
        db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(stored, link, masters));
    else
        db().exec(QStringLiteral("DELETE FROM %1").arg(stored));
}

// Visits the staged lines of `type` in LINHA order (only the first when `firstOnly`), with the
// number of each line in the file, counted from 1.
void Atualizador::forEachStaged(const QString &type, const Visit &visit, bool firstOnly)
{
    const TypeSpan span = session().spans.value(type);
    if (span.count == 0)
        return;
    const auto select
        = db().prepare(QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid BETWEEN ? AND ? AND %3=? ORDER BY rowid%4")
                           .arg(quotedName(QStringLiteral("TEXTO")), storedName(QStringLiteral("Importa")),
                               quotedName(QStringLiteral("TIPO")), firstOnly ? QStringLiteral(" LIMIT 1") : QString()));
    select->bind(1, span.firstRow);
    select->bind(2, span.lastRow);
    select->bind(3, type);
    while (select->step())
        visit(select->columnInt64(0), select->column(1).toString());
}

// Appends one record per staged line of `type` to the layout's table, in file order; a detail's link
// field comes from the line, whatever record its master stands on.
void Atualizador::load(UpdateStep step, const QString &type, const QString &constantField, const QString &constantValue)
{
    const updatefile::Layout &layout = updatefile::layout(type);
    const TableDef &table = declared(layout.table);
    QList<const FieldDef *> fields;
    QStringList columns;
    QStringList marks;
    for (const updatefile::Slot &slot : layout.fieldSlots) {
        fields << table.field(slot.field);
        columns << quotedName(slot.field);
        marks << QStringLiteral("?");
    }
    if (!constantField.isEmpty()) {
        columns << quotedName(constantField);
        marks << QStringLiteral("?");
    }
    bulkWrite(layout.table);
    const auto insert = db().prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(storedTableName(table.file), columns.join(u','), marks.join(u',')));
    Progress progress(m_listener, step, session().spans.value(type).count);
    forEachStaged(
        type,
        [&](qint64 lineNumber, const QString &body) {
            for (int i = 0; i < fields.size(); ++i)
                insert->bind(i + 1, slotValue(layout, i, *fields[i], body, lineNumber));
            if (!constantField.isEmpty())
                insert->bind(int(fields.size()) + 1, constantValue);
            insert->run();
            progress.advance();
        },
        false);
    progress.finish();
}

void Atualizador::AtualizaCidades()
{
    removeAll(QStringLiteral("Cidades"));
    load(UpdateStep::Cidades, QStringLiteral("CID"));
}

// Every client goes with its receivables and its sales history; records of those tables whose client
// is not in the table stay, as do items whose sale is not one of a client's.
void Atualizador::AtualizaClientes()
{
    const TableDef &historico = declared(QStringLiteral("Historico"));
    const QString saleOfAClient
        = QStringLiteral("%1 IN (%2)").arg(linkField(historico), masterKeys(historico, QString()));
    removeLinked(QStringLiteral("Financeiro"), QString());
    removeLinked(QStringLiteral("HistoricoItens"), saleOfAClient);
    removeLinked(historico.name, QString());
    removeAll(QStringLiteral("Clientes"));
    // Every client as received from the head office is marked "N".
    load(UpdateStep::Clientes, QStringLiteral("CLI"), QStringLiteral("PRECO"), QStringLiteral("N"));
}

void Atualizador::AtualizaProdutos()
{
    removeAll(QStringLiteral("Produtos"));
    load(UpdateStep::Produtos, QStringLiteral("PRO"));
}

void Atualizador::AtualizaFinanceiro()
{
    load(UpdateStep::Financeiro, QStringLiteral("CTA"));
}

void Atualizador::AtualizaHistorico()
{
    load(UpdateStep::Historico, QStringLiteral("VEN"));
}

void Atualizador::AtualizaHistoricoItens()
{
    load(UpdateStep::HistoricoItens, QStringLiteral("ITE"));
}

void Atualizador::AtualizaFormas()
{
    removeAll(QStringLiteral("Formas"));
    load(UpdateStep::Formas, QStringLiteral("FOR"));
}

void Atualizador::AtualizaTipos()
{
    removeAll(QStringLiteral("Tipos"));
    load(UpdateStep::Tipos, QStringLiteral("TIP"));
}

// Every price table goes with its items; items of a table code that is not in the table stay.
void Atualizador::AtualizaTabelas()
{
    removeLinked(QStringLiteral("TabelasItens"), QString());
    removeAll(QStringLiteral("Tabelas"));
    load(UpdateStep::Tabelas, QStringLiteral("TBL"));
    load(UpdateStep::TabelasItens, QStringLiteral("TBI"));
}

// The value of the layout's slot `index`; an invalid one is reported with its place in the file.
QVariant Atualizador::slotValue(
    const updatefile::Layout &layout, int index, const FieldDef &field, const QString &body, qint64 lineNumber)
{
    const updatefile::Slot &slot = layout.fieldSlots[index];
    try {
        return updatefile::slotValue(field, body, slot, session().today);
    } catch (const AppError &error) {
        throw lineError(error, layout.type, slot.field, lineNumber);
    }
}

// Only the first "PAR" line counts. A file without one leaves the settings as they are.
void Atualizador::AtualizaParametros()
{
    const QString type = QStringLiteral("PAR");
    const bool present = session().spans.value(type).count > 0;
    Progress progress(m_listener, UpdateStep::Parametros, present ? 1 : 0);
    if (present) {
        forEachStaged(
            type, [this](qint64 lineNumber, const QString &body) { storeParametros(lineNumber, body); }, true);
        progress.advance();
    }
    progress.finish();
}

// Sets the salesperson's code, name and manifest number in the settings record; an empty settings
// table gets its record here, as editing an empty table appends one.
void Atualizador::storeParametros(qint64 lineNumber, const QString &body)
{
    const updatefile::Layout &layout = updatefile::layout(QStringLiteral("PAR"));
    const TableDef &table = declared(layout.table);
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < layout.fieldSlots.size(); ++i) {
        const updatefile::Slot &slot = layout.fieldSlots[i];
        const QVariant value = slotValue(layout, i, *table.field(slot.field), body, lineNumber);
        if (slot.field == u"VENDEDOR" && !salespersoncode::usableInFileName(value.toString())) {
            m_avisos << QStringLiteral("O código de vendedor '%1' do arquivo de atualização não pode fazer parte "
                                       "de um nome de arquivo e não foi aceito; o código anterior foi mantido.")
                            .arg(shownCode(value.toString()));
            continue;
        }
        columns << quotedName(slot.field);
        values << value;
    }
    const QString stored = storedTableName(table.file);
    const auto first = db().prepare(QStringLiteral("SELECT min(rowid) FROM %1").arg(stored));
    first->step();
    const QVariant row = first->column(0);
    std::unique_ptr<Statement> write;
    if (row.isValid()) {
        write = db().prepare(
            QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(stored, columns.join(QStringLiteral("=?,"))));
        values << row;
    } else {
        write = db().prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(stored, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
    }
    write->bindAll(values);
    write->run();
}
