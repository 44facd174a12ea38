#pragma once

#include "data/Database.h"
#include "data/Field.h"
#include "data/Filter.h"
#include "data/RowList.h"
#include "data/TableDef.h"
#include "data/TableSupport.h"

#include <QDate>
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
// rowids built on first use (not at open) and rebuilt only when the filter, order, link value or stored
// data change, so opening, moving and counting stay cheap at any size. The current record's fields are
// read one by one as they are asked for, and a walk reads only the fields asked for so far. Every
// failure raises AppError.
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
    // Forgets the visible records after a bulk change of the stored table: the next access rebuilds
    // them and stands on the first record.
    void refresh();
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
    const QVariant &storedValue(int fieldIndex); // a stored field's value, valid until the record changes
    QDate currentDate(int fieldIndex); // a date field's value, parsed once per record
    double currentNumber(int fieldIndex); // a number field's value
    void setCurrentValue(int fieldIndex, const QVariant &stored);

signals:
    void dataSetChanged(); // the visible records changed: reread everything
    void recordChanged(); // the current record moved, or its values changed
    void stateChanged();

private:
    bool ordersAsName(int fieldIndex) const;
    void requireOpen() const;
    void requireRecord();
    void sync();
    void rewind();
    void rebuildRows(qint64 keepRowid);
    void listRows(const QString &where, const QVariantList &values);
    void findAllRows();
    bool rowsStale() const;
    QString whereClause(QVariantList &values) const;
    QString orderClause() const;
    QStringList orderFields() const;
    QVariant masterValue() const;
    void prepareRead();
    void loadBuffer();
    void loadField(int fieldIndex);
    void loadAll();
    void bufferFilled(bool complete);
    bool readStreamed(qint64 rowid);
    QVariant streamedValue(int fieldIndex, int column);
    QDate streamedDate(int column, int fieldIndex);
    bool streamHoldsBuffer() const;
    void openStream(int position);
    void closeStream();
    void prepareWrites();
    QVariantList readRow(qint64 rowid, const QList<int> &fieldIndexes);
    QVariant lookupValue(const Field &field, const QVariant &keyValue);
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

    RowList m_rows;
    bool m_rowsValid = false;
    quint64 m_rowsGeneration = 0;
    const quint64 *m_generation = nullptr;
    QVariant m_linkValue;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_posBeforeEdit = -1;

    QVariantList m_buffer; // values of the current record, one per declared field
    // What is known of each field of the buffer's record (numbered m_record), beside its value.
    struct FieldState {
        quint64 loadedIn = 0; // m_buffer holds its value for the record of this number
        quint64 parsedIn = 0; // `date` is its value for the record of this number
        QDate date;
        bool asked = false; // read since the last First: a walk's stream selects it
    };
    std::vector<FieldState> m_fieldStates;
    quint64 m_record = 0;
    bool loaded(int fieldIndex) const { return m_fieldStates[fieldIndex].loadedIn == m_record; }
    qint64 m_bufferRowid = -1;
    bool m_bufferValid = false;
    quint64 m_bufferGeneration = 0;

    std::unique_ptr<Statement> m_readRow;
    std::unique_ptr<Statement> m_readKey;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_update;
    std::unique_ptr<Statement> m_visible; // is a written record among the visible ones
    QString m_visibleWhere;
    // A walk through the records reads them from one running query instead of one seek each. The
    // query selects the fields asked for so far; the current record's values are taken from it as
    // they are asked for, while it still stands on that record.
    std::unique_ptr<Statement> m_stream;
    std::vector<int> m_streamColumns; // column of each field in the stream (0 is the rowid), -1 when absent
    std::vector<RepeatedText> m_streamedTexts; // by field index
    qint64 m_streamRowid = -1;
    int m_streamNext = -1; // the position the stream's next row belongs to
    quint64 m_streamGeneration = 0;
    quint64 m_streamEpoch = 0;
    int m_lastLoaded = -1;

    std::vector<PendingEditor *> m_pendingEditors;
    std::vector<std::unique_ptr<Statement>> m_lookups; // one per lookup field, by field index
    std::vector<int> m_lookupKeys; // index of each lookup field's key field
};
