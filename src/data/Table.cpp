// Table: what screens and procedures call, handed to the engine behind it (TableCursor).
#include "data/Table.h"

#include "data/TableCursor.h"

// The cursor receives this object while it is still being constructed, builds its fields at once
// and keeps the reference to emit this table's signals.
Table::Table(
    Database &db, const TableDef &def, std::function<const TableDef *(const QString &)> lookupSource, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<TableCursor>(*this, db, def, std::move(lookupSource)))
{
    setObjectName(def.name);
}

// Defined here because unique_ptr needs the complete TableCursor type to destroy it.
Table::~Table() = default;

const QString &Table::name() const
{
    return d->definition().name;
}
const TableDef &Table::definition() const
{
    return d->definition();
}
const QString &Table::storedName() const
{
    return d->storedName();
}

void Table::open()
{
    d->open();
}
void Table::close()
{
    d->close();
}
void Table::refresh()
{
    d->refresh();
}
bool Table::isOpen() const
{
    return d->isOpen();
}

void Table::first()
{
    d->first();
}
void Table::last()
{
    d->last();
}
void Table::next()
{
    d->next();
}
void Table::prior()
{
    d->prior();
}
// Not const, because asking may first bring the list of visible records up to date. It stays false
// while a record is being inserted.
bool Table::eof()
{
    return d->eof();
}
bool Table::bof()
{
    return d->bof();
}
int Table::recordCount()
{
    return d->recordCount();
}
bool Table::isEmpty()
{
    return d->recordCount() == 0;
}
int Table::recNo()
{
    return d->recNo();
}
void Table::moveTo(int position)
{
    d->moveTo(position);
}

void Table::append()
{
    d->append();
}
// With no current record this starts an insert instead of an edit.
void Table::edit()
{
    d->edit();
}
void Table::post()
{
    d->post();
}
void Table::cancel()
{
    d->cancel();
}
// During an insert this only cancels the new record; nothing stored is deleted.
void Table::deleteRecord()
{
    d->deleteRecord();
}
void Table::checkBrowseMode()
{
    d->checkBrowseMode();
}
Table::State Table::state() const
{
    return d->state();
}
bool Table::isEditing() const
{
    return d->isEditing();
}
bool Table::isModified() const
{
    return d->isModified();
}

QString Table::order() const
{
    return d->order();
}
void Table::setOrder(const QString &fields)
{
    d->setOrder(fields);
}
void Table::findNearest(const QString &text)
{
    d->findNearest(text);
}
// Returns false without moving when no visible record matches, but an edit in progress has been
// saved or dropped by then.
bool Table::locate(const QString &fieldName, const QVariant &value)
{
    return d->locate(fieldName, value);
}
QString Table::filter() const
{
    return d->filter();
}
// The text is compiled even while filtering is off, so an invalid one throws here and the previous
// filter stays.
void Table::setFilter(const QString &text)
{
    d->setFilter(text);
}
bool Table::filtered() const
{
    return d->filtered();
}
void Table::setFiltered(bool on)
{
    d->setFiltered(on);
}

// A null master detaches this table from its present one.
void Table::setMaster(Table *master, const QString &masterField)
{
    d->setMaster(master, masterField);
}
Table *Table::master() const
{
    return d->master();
}

const std::vector<std::unique_ptr<Field>> &Table::fields() const
{
    return d->fields();
}
Field *Table::findField(const QString &fieldName) const
{
    return d->findField(fieldName);
}
Field *Table::fieldByName(const QString &fieldName) const
{
    return d->fieldByName(fieldName);
}

QVariantList Table::rowValues(int position)
{
    return d->rowValues(position);
}
QVariantList Table::insertedValues()
{
    return d->insertedValues();
}
QVariant Table::valueAt(int position, const Field &field)
{
    return d->valueAt(position, field);
}

// Only the pointer is kept, so an editor must be removed before it is destroyed.
void Table::addPendingEditor(PendingEditor *editor)
{
    d->addPendingEditor(editor);
}
void Table::removePendingEditor(PendingEditor *editor)
{
    d->removePendingEditor(editor);
}
