#include "data/Database.h"

#include "data/NameCollation.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"
#include "platform/CheckedFile.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace
{

// How long a statement waits for another program (a tool on the same file) to let go of the database.
constexpr int busyTimeoutMs = 5000;

// SQLite's own text, except where the user must understand the cause to act on it: a full disk, and
// a database another program kept busy for longer than the wait.
QString sqliteMessage(sqlite3 *db, const char *detail = nullptr)
{
    const QString text = QString::fromUtf8(detail ? detail : sqlite3_errmsg(db));
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_FULL:
        return CheckedFile::noSpaceLeft() + QStringLiteral(" para gravar os dados");
    case SQLITE_BUSY:
        return QStringLiteral("O banco de dados está ocupado por outro programa e não foi liberado em %1 segundos. "
                              "Tente de novo em alguns instantes (%2)")
            .arg(busyTimeoutMs / 1000)
            .arg(text);
    default:
        return text;
    }
}

} // namespace

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw AppError(sqliteMessage(db));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw AppError(sqliteMessage(m_db));
}

void Statement::bind(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        check(sqlite3_bind_null(m_stmt, index));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        check(sqlite3_bind_double(m_stmt, index, value.toDouble()));
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        check(sqlite3_bind_int64(m_stmt, index, value.toLongLong()));
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        check(sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT));
    }
    }
}

void Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

void Statement::bindDouble(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
}

void Statement::bindInt64(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bindUtf8(int index, QByteArrayView utf8)
{
    // An empty view may have no data at all, which SQLite would take for NULL.
    check(sqlite3_bind_text(m_stmt, index, utf8.data() ? utf8.data() : "", int(utf8.size()), SQLITE_STATIC));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = sqliteMessage(m_db);
    sqlite3_reset(m_stmt);
    throw AppError(message);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QVariant Statement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index)));
    }
    }
}

QVariant Statement::column(int index, FieldType type) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_FLOAT: {
        const QVariant value(sqlite3_column_double(m_stmt, index));
        if (type == FieldType::Number)
            return value;
        return type == FieldType::Integer ? QVariant(value.toLongLong()) : QVariant(value.toString());
    }
    case SQLITE_INTEGER: {
        const qint64 value = sqlite3_column_int64(m_stmt, index);
        if (type == FieldType::Integer)
            return value;
        return type == FieldType::Number ? QVariant(double(value)) : QVariant(QString::number(value));
    }
    default:
        return column(index);
    }
}

qint64 Statement::columnInt64(int index) const
{
    return sqlite3_column_int64(m_stmt, index);
}

bool Statement::isText(int index) const
{
    return sqlite3_column_type(m_stmt, index) == SQLITE_TEXT;
}

bool Statement::isNumberOrNull(int index) const
{
    const int type = sqlite3_column_type(m_stmt, index);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_NULL;
}

bool Statement::hasTextAffinity(int index) const
{
    // SQLite's rules for a declared type: "INT" anywhere makes it an integer column before any text
    // rule applies.
    const QByteArray declared = QByteArray(sqlite3_column_decltype(m_stmt, index)).toUpper();
    return !declared.contains("INT")
        && (declared.contains("CHAR") || declared.contains("CLOB") || declared.contains("TEXT"));
}

double Statement::columnDouble(int index) const
{
    return sqlite3_column_double(m_stmt, index);
}

QByteArrayView Statement::columnUtf8(int index) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, index) : 0);
}

void Statement::run()
{
    step();
    reset();
}

namespace
{

// The database holds client data and the access password's hash: only its owner may read it. SQLite
// gives its journal files the mode of the database file.
void restrictToOwner(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return; // SQLite refuses it with its own message
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Why the database could not be opened, in words the salesperson can act on, naming the file;
// SQLite's own text follows in parentheses for whoever helps them.
QString openFailure(const QString &path, int code, int systemError, const QString &engine)
{
    const bool diskFull
        = code == SQLITE_FULL || (code == SQLITE_IOERR && os::fileFailureOf(systemError) == os::FileFailure::NoSpace);
    QString cause;
    if (diskFull)
        cause = CheckedFile::noSpaceLeft().toLower(); // in the middle of the sentence
    else if (code == SQLITE_READONLY)
        cause = QStringLiteral("o arquivo ou o disco só permite leitura");
    else if (code == SQLITE_IOERR)
        cause = QStringLiteral("o disco falhou ao ler ou gravar o arquivo");
    else if (code == SQLITE_CANTOPEN && !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        cause = QStringLiteral("a pasta dele não pode ser gravada (ela ou o disco só permite leitura, ou este usuário "
                               "não tem permissão)");
    else if (code == SQLITE_CANTOPEN)
        cause = QStringLiteral("o arquivo não pode ser aberto por este usuário");
    else if (code == SQLITE_PERM || code == SQLITE_AUTH)
        cause = QStringLiteral("este usuário não tem permissão para usá-lo");
    else if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        cause = QStringLiteral("ele está ocupado por outro programa; tente de novo em alguns instantes");
    else if (code == SQLITE_NOTADB)
        cause = QStringLiteral("o arquivo não é um banco de dados do Tarumo");
    else if (code == SQLITE_CORRUPT)
        cause = QStringLiteral("o arquivo está danificado");
    else
        cause = QStringLiteral("erro do banco de dados");
    return QStringLiteral("Não foi possível abrir o banco de dados '%1': %2 (%3)").arg(path, cause, engine);
}

} // namespace

Database::Database(const QString &path)
    : m_path(path)
    , m_notifier(std::make_unique<QObject>())
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    restrictToOwner(absolute);
    const QByteArray file = absolute.toUtf8();
    // The connection is used by the one thread of the program only: SQLite need not lock its mutex on
    // every call, which on a walk through a large table costs as much as reading the columns.
    const int rc = sqlite3_open_v2(
        file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite opens a file it may not write (a read-only disk) for reading only; every order typed
    // would then be lost at its first save.
    const bool readOnly = rc == SQLITE_OK && sqlite3_db_readonly(m_db, "main") == 1;
    try {
        if (rc != SQLITE_OK || readOnly)
            throw AppError(QString());
        configure();
    } catch (const AppError &) {
        const QString message = !m_db ? openFailure(path, SQLITE_NOMEM, 0, QString::fromUtf8(sqlite3_errstr(rc)))
            : readOnly ? openFailure(path, SQLITE_READONLY, 0, QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)))
                       : openFailure(path, sqlite3_errcode(m_db) & 0xff, sqlite3_system_errno(m_db),
                           QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw AppError(message);
    }
}

void Database::configure()
{
    // Large pages halve the work of bulk loads and their commits; SQLite applies this to a new file only.
    exec(QStringLiteral("PRAGMA page_size=32768"));
    // A write-ahead log keeps each posted record one commit while a crash leaves the file consistent;
    // a full sync at each commit keeps a posted order through a power loss on a laptop. Bulk work runs
    // inside one transaction and pays the sync once.
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // SQLite's own page cache of 2 MB is kept: measured, a 32 MB cache made no search, posting or
    // ranking faster, while a walk, an update and the order screen each paid for filling it.
    // The busy timeout covers a second program briefly holding the file.
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    dropIndexesOfOwnCollation();
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

void Database::exec(const QString &sql)
{
    if (!m_streams.empty()) {
        for (Statement *statement : m_streams)
            statement->reset();
        ++m_readerEpoch;
    }
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = sqliteMessage(m_db, error);
        sqlite3_free(error);
        throw AppError(message);
    }
}

std::unique_ptr<Statement> Database::prepare(const QString &sql) const
{
    return std::unique_ptr<Statement>(new Statement(m_db, sql));
}

void Database::ensureIndex(const QString &storedName, const QStringList &fields, const QStringList &names)
{
    if (fields.isEmpty())
        return;
    QStringList columns;
    for (const QString &field : fields) {
        if (names.contains(field)) {
            ensureNameKey(storedName, field);
            columns << namecollation::keyColumn(field);
        }
        columns << field;
    }
    const QString index = QStringLiteral("ix_%1_%2").arg(storedName, fields.join(QLatin1Char('_')).toLower());
    // A database made before names had their own order holds the index of the same fields in the
    // exact order; it would only slow every write down.
    if (!names.isEmpty())
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quotedName(index)));
    if (hasIndexOn(storedName, columns))
        return;
    QStringList quoted;
    for (const QString &column : columns)
        quoted << quotedName(column);
    exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
             .arg(quotedName(names.isEmpty() ? index : index + QStringLiteral("_nome")), quotedName(storedName),
                 quoted.join(QLatin1Char(','))));
}

// Whether the stored table has an index of exactly these columns, in this order, under any name: an
// update builds the indexes of the tables it loads under names of its own.
bool Database::hasIndexOn(const QString &storedName, const QStringList &columns) const
{
    Statement list(m_db, QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin='c'"));
    list.bind(1, storedName);
    while (list.step()) {
        Statement info(m_db, QStringLiteral("SELECT lower(name) FROM pragma_index_xinfo(?) WHERE key ORDER BY seqno"));
        info.bind(1, list.column(0));
        QStringList indexed;
        while (info.step())
            indexed << info.column(0).toString();
        if (indexed.size() == columns.size()
            && std::equal(indexed.begin(), indexed.end(), columns.begin(),
                [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }))
            return true;
    }
    return false;
}

void Database::ensureNameKey(const QString &storedName, const QString &field)
{
    Statement present(m_db, QStringLiteral("SELECT 1 FROM pragma_table_xinfo(?) WHERE lower(name)=lower(?)"));
    present.bind(1, storedName);
    present.bind(2, namecollation::keyColumn(field));
    if (present.step())
        return;
    for (const QString &column : namecollation::keyColumnDefinitions(field))
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quotedName(storedName), column));
}

// Earlier versions ordered names with a collation of their own, which no other SQLite client knows:
// such an index kept the sqlite3 shell from even counting the records. The indexes of names are made
// again with the key of built-in functions when their tables are opened.
void Database::dropIndexesOfOwnCollation()
{
    Statement old(
        m_db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql LIKE '%COLLATE PTBR%'"));
    QStringList names;
    while (old.step())
        names << old.column(0).toString();
    old.reset();
    for (const QString &name : names)
        exec(QStringLiteral("DROP INDEX %1").arg(quotedName(name)));
}

bool Database::tableExists(const QString &storedName) const
{
    Statement st(m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=?"));
    st.bind(1, storedName.toLower());
    return st.step();
}

QStringList Database::columns(const QString &storedName) const
{
    Statement st(m_db, QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"));
    st.bind(1, storedName);
    QStringList names;
    while (st.step())
        names << st.column(0).toString();
    return names;
}

const quint64 *Database::generation(const QString &storedName)
{
    auto &slot = m_generations[storedName];
    if (!slot)
        slot = std::make_unique<quint64>(0);
    return slot.get();
}

void Database::touch(const QString &storedName, const WriteListener *writer)
{
    auto &slot = m_generations[storedName];
    if (!slot)
        slot = std::make_unique<quint64>(0);
    ++*slot;
    const auto [begin, end] = m_listeners.equal_range(storedName);
    std::vector<WriteListener *> told;
    for (auto it = begin; it != end; ++it)
        if (it->second != writer)
            told.push_back(it->second);
    for (WriteListener *listener : told)
        listener->storedTableWritten();
}

void Database::noteWritten(const QString &storedName)
{
    if (m_transactionDepth > 0)
        m_written.insert(storedName);
    else
        touch(storedName);
}

void Database::addWriteListener(const QString &storedName, WriteListener *listener)
{
    m_listeners.emplace(storedName, listener);
}

void Database::removeWriteListener(WriteListener *listener)
{
    std::erase_if(m_listeners, [listener](const auto &entry) { return entry.second == listener; });
}

RowidRange Database::rowidRange(const QString &storedName) const
{
    // Two subqueries: each reads one end of the table, where min and max together would scan it.
    Statement ends(m_db,
        QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(quotedName(storedName)));
    ends.step();
    if (ends.column(0).isNull())
        return {};
    return { ends.columnInt64(0), ends.columnInt64(1) };
}

qint64 Database::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

FastFreeing::FastFreeing(Database &db)
    : m_db(db)
{
    const auto secureDelete = m_db.prepare(QStringLiteral("PRAGMA secure_delete"));
    secureDelete->step();
    m_secureDelete = secureDelete->columnInt64(0);
    secureDelete->reset();
    m_db.exec(QStringLiteral("PRAGMA secure_delete=FAST"));
}

FastFreeing::~FastFreeing()
{
    try {
        // The pragma reads 2 for FAST but takes a number as a yes or no.
        m_db.exec(QStringLiteral("PRAGMA secure_delete=%1")
                      .arg(m_secureDelete == 2 ? QStringLiteral("FAST") : QString::number(m_secureDelete)));
    } catch (const AppError &) {
        // Either setting keeps the database correct.
    }
}

BulkLoad::BulkLoad(Database &db)
    : m_db(db)
    , m_fastFreeing(db)
{
    if (m_db.m_transactionDepth > 0)
        return;
    try {
        m_db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        m_switched = true;
    } catch (const AppError &) {
        // A statement still reading somewhere keeps the log in place; the load is only slower with it.
    }
}

BulkLoad::~BulkLoad()
{
    try {
        if (m_switched)
            m_db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const AppError &) {
        // The database stays correct with either journal, and every start asks for the log again.
    }
}

void Database::beginTransaction()
{
    exec(m_transactionDepth == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                                 : QStringLiteral("SAVEPOINT t%1").arg(m_transactionDepth));
    ++m_transactionDepth;
}

void Database::commitTransaction()
{
    const int depth = m_transactionDepth - 1;
    exec(depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE t%1").arg(depth));
    m_transactionDepth = depth;
    if (depth > 0)
        return;
    for (const QString &stored : std::exchange(m_written, {}))
        touch(stored);
    if (m_notifyPending)
        deliverNotifications();
}

// Never throws: it runs from a destructor while an error unwinds. The cursors see the rollback
// through their write counters at once; their bound controls are told later, from the event loop.
void Database::rollbackTransaction() noexcept
{
    const int depth = m_transactionDepth - 1;
    m_transactionDepth = depth;
    try {
        if (depth == 0) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO t%1").arg(depth));
            exec(QStringLiteral("RELEASE t%1").arg(depth));
        }
    } catch (const AppError &) {
        // SQLite already ended the transaction by itself (it does on some errors).
    }
    if (depth == 0)
        m_written.clear(); // every cursor re-reads after a rollback anyway
    for (auto &entry : m_generations)
        ++*entry.second;
    if (m_notifyPending)
        return;
    m_notifyPending = true;
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            m_notifier.get(), [this] { deliverNotifications(); }, Qt::QueuedConnection);
}

void Database::deliverNotifications()
{
    if (!m_notifyPending || m_transactionDepth > 0)
        return;
    m_notifyPending = false;
    std::vector<WriteListener *> told;
    for (const auto &entry : m_listeners)
        told.push_back(entry.second);
    for (WriteListener *listener : told)
        listener->storedTableWritten();
}

Transaction::Transaction(Database &db)
    : m_db(db)
{
    m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollbackTransaction();
}

void Transaction::commit()
{
    m_db.commitTransaction();
    m_done = true;
}

QString sqlColumnType(FieldType type)
{
    switch (type) {
    case FieldType::Number:
        return QStringLiteral("REAL");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("TEXT");
    }
}
