#pragma once

#include "data/Database.h"
#include "data/Field.h"
#include "data/Filter.h"
#include "data/RowList.h"
#include "data/Table.h"
#include "data/TableDef.h"
#include "data/TableSupport.h"

#include <QDate>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// The engine behind a Table, which screens never see: the visible-row set (TableRows.cpp), the record
// buffer (TableRecord.cpp), the walk (TableWalk.cpp), and the editing, order, search, filter and
// master-detail link (TableCursor.cpp). Every call of Table lands here; the signals go out through the
// Table it serves.
class TableCursor : private WriteListener
{
public:
    using State = Table::State;

    TableCursor(
        Table &table, Database &db, const TableDef &def, std::function<const TableDef *(const QString &)> lookupSource);
    ~TableCursor() override;
    TableCursor(const TableCursor &) = delete;
    TableCursor &operator=(const TableCursor &) = delete;

    const TableDef &definition() const { return m_def; }
    const QString &storedName() const { return m_stored; }

    void open();
    void close();
    void refresh();
    bool isOpen() const { return m_state != State::Inactive; }

    void first();
    void last();
    void next();
    void prior();
    bool eof();
    bool bof();
    int recordCount();
    int recNo();
    void moveTo(int position);

    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }

    const QString &order() const { return m_order; }
    void setOrder(const QString &fields);
    void findNearest(const QString &text);
    bool locate(const QString &fieldName, const QVariant &value);
    const QString &filter() const { return m_filterText; }
    void setFilter(const QString &text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);

    void setMaster(Table *master, const QString &masterField);
    Table *master() const { return m_master; }

    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    Field *findField(const QString &fieldName) const;
    Field *fieldByName(const QString &fieldName) const;

    QVariantList rowValues(int position);
    QVariantList insertedValues();
    QVariant valueAt(int position, const Field &field);

    void addPendingEditor(PendingEditor *editor);
    void removePendingEditor(PendingEditor *editor);

    // The current record's values, for Field.
    QVariant currentValue(int fieldIndex);
    const QVariant &storedValue(int fieldIndex); // a stored field's value, valid until the record changes
    QDate currentDate(int fieldIndex); // a date field's value, parsed once per record
    double currentNumber(int fieldIndex); // a number field's value
    QString currentText(int fieldIndex); // a text field's value as plain text
    void setCurrentValue(int fieldIndex, const QVariant &stored);

private:
    bool ordersAsName(int fieldIndex) const;
    void requireOpen() const;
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
    QString streamedText(int fieldIndex, int column);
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
    std::vector<bool> m_streamTextOnly; // by field index: its stream column holds only text, NULL and blobs
    std::vector<RepeatedText> m_streamedTexts; // by field index
    qint64 m_streamRowid = -1;
    int m_streamNext = -1; // the position the stream's next row belongs to
    quint64 m_streamGeneration = 0;
    quint64 m_streamEpoch = 0;
    int m_lastLoaded = -1;

    std::vector<PendingEditor *> m_pendingEditors;
    std::vector<std::unique_ptr<Statement>> m_lookups; // one per lookup field, by field index
    std::vector<int> m_lookupKeys; // index of each lookup field's key field

    Table &q; // the table this engine serves, whose signals it sends
};
