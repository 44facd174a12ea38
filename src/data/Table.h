#pragma once

#include "data/Field.h"
#include "data/TableDef.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class Database;
class TableCursor;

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
class Table : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // `lookupSource` resolves a lookup field's table object name to its declaration.
    Table(Database &db, const TableDef &def, std::function<const TableDef *(const QString &)> lookupSource = {},
        QObject *parent = nullptr);
    ~Table() override;

    const QString &name() const;
    const TableDef &definition() const;
    const QString &storedName() const;

    void open(); // checks the stored table has every declared field
    void close();
    // Forgets the visible records after a bulk change of the stored table: the next access rebuilds
    // them and stands on the first record.
    void refresh();
    bool isOpen() const;

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    bool eof();
    bool bof();
    int recordCount();
    bool isEmpty();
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
    State state() const;
    bool isEditing() const;
    bool isModified() const;

    // Order, search and filter.
    QString order() const;
    void setOrder(const QString &fields);
    void findNearest(const QString &text);
    bool locate(const QString &fieldName, const QVariant &value);
    QString filter() const;
    void setFilter(const QString &text);
    bool filtered() const;
    void setFiltered(bool on);

    // Master-detail: this table shows the records whose first order field equals `masterField` of
    // the master's current record.
    void setMaster(Table *master, const QString &masterField);
    Table *master() const;

    // Fields.
    const std::vector<std::unique_ptr<Field>> &fields() const;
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

signals:
    void dataSetChanged(); // the visible records changed: reread everything
    void recordChanged(); // the current record moved, or its values changed
    void stateChanged();

private:
    friend class TableCursor;
    std::unique_ptr<TableCursor> d;
};
