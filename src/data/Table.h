#pragma once

#include "data/Database.h"
#include "data/Field.h"
#include "data/Filter.h"
#include "data/TableDef.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// A control holding typed text not yet written into the record; the table asks it to write that text
// before any post or implicit save.
class PendingEditor
{
public:
    virtual ~PendingEditor() = default;
    virtual void writePending() = 0;
};

// A cursor over one stored table: its visible records (filter, master link and order applied), the
// current record, and the browse / edit / insert state. The list of visible records is a vector of
// rowids built only when needed and rebuilt only when the filter, order, link value or stored data
// change, so moving and counting stay cheap at any size. Every failure raises AppError.
class Table : public QObject, private WriteListener
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // `lookupSource` resolves a lookup field's table object name to its declaration.
    Table(Database &db, const TableDef &def, std::function<const TableDef *(const QString &)> lookupSource = {},
        QObject *parent = nullptr);
    ~Table() override;

    const QString &name() const { return m_def.name; }
    const TableDef &definition() const { return m_def; }
    const QString &storedName() const { return m_stored; }

    void open(); // checks the stored table has every declared field
    void close();
    bool isOpen() const { return m_state != State::Inactive; }

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    bool eof();
    bool bof();
    int recordCount();
    bool isEmpty() { return recordCount() == 0; }
    int recNo(); // position of the current record, 0-based; -1 when none
    void moveTo(int position); // clamps to the visible records

    // Editing.
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // The implicit save, run before every move, search, filter or order change: the open details
    // first, then this record (post when changed, else drop the edit).
    void checkBrowseMode();
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }

    // Order, search and filter.
    QString order() const { return m_order; }
    void setOrder(const QString &fields);
    void findNearest(const QString &text);
    bool locate(const QString &fieldName, const QVariant &value);
    QString filter() const { return m_filterText; }
    void setFilter(const QString &text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);

    // Master-detail: this table shows the records whose first order field equals `masterField` of
    // the master's current record.
    void setMaster(Table *master, const QString &masterField);
    Table *master() const { return m_master; }

    // Fields.
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    Field *findField(const QString &fieldName) const;
    Field *fieldByName(const QString &fieldName) const; // throws when missing

    // Reading any visible record without moving, for grids: every field's stored value (lookups
    // included), or one of them.
    QVariantList rowValues(int position);
    // The values of the record being inserted (not yet among the visible records); empty otherwise.
    QVariantList insertedValues();
    QVariant valueAt(int position, const Field &field);

    void addPendingEditor(PendingEditor *editor);
    void removePendingEditor(PendingEditor *editor);

    // Used by Field.
    QVariant currentValue(int fieldIndex);
    void setCurrentValue(int fieldIndex, const QVariant &stored);

signals:
    void dataSetChanged(); // the visible records changed: reread everything
    void recordChanged(); // the current record moved, or its values changed
    void stateChanged();

private:
    void requireOpen() const;
    void requireRecord();
    void sync();
    void rebuildRows(qint64 keepRowid);
    bool rowsStale() const;
    QString whereClause(QVariantList &values) const;
    QString orderClause() const;
    QStringList orderFields() const;
    QVariant masterValue() const;
    void loadBuffer();
    bool readStreamed(qint64 rowid);
    void openStream(int position);
    void closeStream();
    void prepareWrites();
    QVariantList readRow(qint64 rowid, const QList<int> &fieldIndexes);
    QVariant lookupValue(const Field &field, const QVariantList &row);
    QVariantList withLookups(QVariantList row);
    void placeRow(qint64 rowid, const QVariantList &values);
    bool rowVisible(qint64 rowid);
    int findPosition(qint64 rowid) const;
    void setPosition(int position);
    void writeCurrent();
    void afterMove();
    void onMasterChanged();
    void detachFromMaster();
    void saveDetails();
    void storedTableWritten() override;
    void writePendingEditors();

    Database &m_db;
    TableDef m_def;
    QString m_stored;
    std::function<const TableDef *(const QString &)> m_lookupSource;
    std::vector<std::unique_ptr<Field>> m_fields;
    QList<int> m_storedIndexes; // stored fields, in declared order
    QList<int> m_orderIndexes; // fields of the current order

    State m_state = State::Inactive;
    bool m_modified = false;
    QString m_order;
    QString m_filterText;
    bool m_filtered = false;
    CompiledFilter m_compiledFilter;
    Table *m_master = nullptr;
    std::vector<Table *> m_details; // tables whose master this is
    int m_masterFieldIndex = -1; // the master's field the link follows

    std::vector<qint64> m_rows;
    bool m_rowsValid = false;
    quint64 m_rowsGeneration = 0;
    const quint64 *m_generation = nullptr;
    QVariant m_linkValue;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_posBeforeEdit = -1;

    QVariantList m_buffer; // values of the current record, one per declared field
    qint64 m_bufferRowid = -1;
    bool m_bufferValid = false;
    quint64 m_bufferGeneration = 0;

    std::unique_ptr<Statement> m_readRow;
    std::unique_ptr<Statement> m_readKey;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_update;
    std::unique_ptr<Statement> m_visible; // is a written record among the visible ones
    QString m_visibleWhere;
    // A walk through the records reads them from one running query instead of one seek each.
    std::unique_ptr<Statement> m_stream;
    int m_streamNext = -1; // the position the stream's next row belongs to
    quint64 m_streamGeneration = 0;
    quint64 m_streamEpoch = 0;
    int m_lastLoaded = -1;

    std::vector<PendingEditor *> m_pendingEditors;
    std::vector<std::unique_ptr<Statement>> m_lookups; // one per lookup field, by field index
    std::vector<int> m_lookupKeys; // index of each lookup field's key field
};
