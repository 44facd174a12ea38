#pragma once

#include "data/TableDef.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <map>
#include <memory>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

// A prepared SQLite statement with values bound by position (Database::prepare); finalised when
// destroyed.
class Statement
{
public:
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value); // 1-based, as SQLite counts
    void bindAll(const QVariantList &values);
    // The same without a QVariant, for loops that store millions of rows. The UTF-8 bytes of a text
    // are not copied: they must stay as they are until the statement has run.
    void bindNull(int index);
    void bindDouble(int index, double value);
    void bindInt64(int index, qint64 value);
    void bindUtf8(int index, QByteArrayView utf8);
    bool step(); // true while a row is available
    void reset();
    QVariant column(int index) const; // 0-based; NULL reads as an invalid QVariant
    // The column in the stored form of a field of `type` (Field.h); text stays text whatever the type.
    QVariant column(int index, FieldType type) const;
    qint64 columnInt64(int index) const;
    // For walks over many rows that only add up or compare: a column as a number (0 for NULL), and
    // its text as UTF-8 bytes without a copy, valid until the next step or reset (empty for NULL).
    double columnDouble(int index) const;
    QByteArrayView columnUtf8(int index) const;
    bool isText(int index) const; // the column holds text (not NULL, not a number)
    bool isNumberOrNull(int index) const;
    // The column's declared type gives it text affinity: SQLite then stores nothing in it but text, NULL
    // and blobs, so its text reads without asking each row's type.
    bool hasTextAffinity(int index) const;
    void run(); // step once, expecting no row

private:
    friend class Database;
    Statement(sqlite3 *db, const QString &sql);
    void check(int rc) const;
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Told when a stored table was written by someone else (another cursor, a bulk load, a rollback).
class WriteListener
{
public:
    virtual ~WriteListener() = default;
    virtual void storedTableWritten() = 0;
};

// The first and last rowid of a stored table; last < first when it is empty.
struct RowidRange {
    qint64 first = 0;
    qint64 last = -1;
    bool isEmpty() const { return last < first; }
    qint64 span() const { return last - first + 1; }
};

// The one SQLite database file behind every table. It also counts the writes to each stored table so
// that every cursor on that table can tell when its list of visible records is out of date.
class Database
{
public:
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }

    void exec(const QString &sql);
    std::unique_ptr<Statement> prepare(const QString &sql) const;

    // Creates the index of `fields` on a stored table unless it is there already; the fields in
    // `names` are indexed in the order of names, by their key columns (NameCollation.h), which are
    // added to the table when missing.
    void ensureIndex(const QString &storedName, const QStringList &fields, const QStringList &names = {});
    bool tableExists(const QString &storedName) const;
    QStringList columns(const QString &storedName) const; // lower-case names

    // Write counters: a cursor keeps the value it last read and re-reads when it differs.
    // `writer`, when given, is the listener that made the change and is not told about it.
    const quint64 *generation(const QString &storedName);
    void touch(const QString &storedName, const WriteListener *writer = nullptr);
    // What a bulk writer (TableWriter.h) wrote: inside a transaction the cursors are told at the
    // outermost commit, outside one at once.
    void noteWritten(const QString &storedName);
    bool inTransaction() const { return m_transactionDepth > 0; }
    void addWriteListener(const QString &storedName, WriteListener *listener);
    void removeWriteListener(WriteListener *listener);

    // Statements a cursor keeps stepping across calls while a walk goes on. Each SQL command run
    // through exec() (transaction control, schema changes) first resets them, which SQLite needs,
    // and moves the reader epoch on so their cursors know to reopen them.
    void registerStream(Statement *statement) { m_streams.insert(statement); }
    void unregisterStream(Statement *statement) { m_streams.erase(statement); }
    quint64 readerEpoch() const { return m_readerEpoch; }

    RowidRange rowidRange(const QString &storedName) const;
    qint64 lastInsertRowid() const;
    int changes() const; // rows changed by the last INSERT, UPDATE or DELETE

private:
    friend class Transaction;
    friend class BulkLoad;
    void configure();
    void ensureNameKey(const QString &storedName, const QString &field);
    bool hasIndexOn(const QString &storedName, const QStringList &columns) const;
    void dropIndexesOfOwnCollation();
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction() noexcept;
    void deliverNotifications();

    QString m_path;
    sqlite3 *m_db = nullptr;
    std::map<QString, std::unique_ptr<quint64>> m_generations;
    std::set<Statement *> m_streams;
    std::multimap<QString, WriteListener *> m_listeners;
    std::set<QString> m_written; // by bulk writers in the running transaction
    quint64 m_readerEpoch = 0;
    int m_transactionDepth = 0;
    bool m_notifyPending = false;
    std::unique_ptr<QObject> m_notifier; // context of the queued notice after a rollback
};

// Groups writes into one transaction; rolls back unless commit() is called. Transactions nest: an
// inner one joins the outer one (a savepoint), so a procedure that groups its writes can be called
// from another that does; only the outermost commit makes the writes durable, and an inner rollback
// undoes only the inner writes. After a rollback every cursor re-reads on its next access, and the
// bound controls are told from the event loop (never from the destructor, which may run while an
// error unwinds).
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// While it lives, freed pages are not overwritten with zeros (secure_delete=FAST instead of the ON
// some builds of SQLite default to). Zeroing writes, and journals, every page of the old records:
// work that replaces a whole table's records with the same kind of data (an update file, a new
// ranking) fills those pages again, and the transaction around it still leaves either the old
// records or the new ones.
class FastFreeing
{
public:
    explicit FastFreeing(Database &db);
    ~FastFreeing();
    FastFreeing(const FastFreeing &) = delete;
    FastFreeing &operator=(const FastFreeing &) = delete;

private:
    Database &m_db;
    qint64 m_secureDelete = 0;
};

// Settings for one transaction that rewrites most of the database (an update file), while it lives:
// - A rollback journal takes the place of the write-ahead log. The pages of such a load then go once,
//   straight into the database file: through the log they are written twice, once into the log and
//   once more when it is copied back into the database. A kill still leaves either the old data
//   (SQLite rolls the journal back at the next open) or the complete new data. Within a
//   transaction, or while a statement is still reading, SQLite cannot switch journals, and the log
//   stays.
// - Freed pages are not overwritten (FastFreeing).
class BulkLoad
{
public:
    explicit BulkLoad(Database &db);
    ~BulkLoad();
    BulkLoad(const BulkLoad &) = delete;
    BulkLoad &operator=(const BulkLoad &) = delete;

private:
    Database &m_db;
    FastFreeing m_fastFreeing;
    bool m_switched = false;
};

// Column type and declaration of a field in the stored table.
QString sqlColumnType(FieldType type);
