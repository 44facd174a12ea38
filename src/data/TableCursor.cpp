/*
 * Runs the cursor behind Table. The order, filter and master link decide which rowids m_rows
 * lists, m_pos points into that list, and m_buffer holds the values of the current or new record.
 * Moves and searches first call checkBrowseMode(), which saves or drops an open edit, and then
 * sync(), before relying on m_rows or m_pos. Saves pass through writeCurrent(), which compares
 * generations to choose between placing one row and rebuilding the list. Results reach controls
 * and detail tables through the signals of q.
 */
#include "data/TableCursor.h"

#include "data/Database.h"
#include "data/SqlNames.h"
#include "data/TableSupport.h"
#include "platform/AppError.h"

#include <algorithm>

namespace
{

const QString emptyMessage = QStringLiteral("Não é possível realizar esta operação em um arquivo vazio");

} // namespace

TableCursor::TableCursor(
    Table &table, Database &db, const TableDef &def, std::function<const TableDef *(const QString &)> lookupSource)
    : m_db(db)
    , m_def(def)
    , m_stored(storedTableName(def.file))
    , m_lookupSource(std::move(lookupSource))
    , m_order(def.order)
    , q(table)
{
    // These vectors run parallel to def.fields and are indexed by field index; -1 means the field
    // has no column in the stream.
    m_fieldStates.resize(def.fields.size());
    m_streamColumns.assign(def.fields.size(), -1);
    m_streamTextOnly.assign(def.fields.size(), false);
    m_streamedTexts.resize(def.fields.size());
    for (int i = 0; i < def.fields.size(); ++i) {
        m_fields.push_back(std::make_unique<Field>(q, *this, def.fields[i], i));
        if (def.fields[i].isStored())
            m_storedIndexes << i;
    }
    // Kept as a pointer, so each later dereference reads the table's present generation and can be
    // compared with the one noted for the rows or the buffer.
    m_generation = m_db.generation(m_stored);
    m_db.addWriteListener(m_stored, this);
}

TableCursor::~TableCursor()
{
    detachFromMaster();
    // Details may outlive their master; clearing their pointer keeps them from reaching into a
    // destroyed cursor later.
    for (Table *detail : m_details)
        detail->d->m_master = nullptr;
    closeStream();
    m_db.removeWriteListener(this);
}

void TableCursor::requireOpen() const
{
    if (m_state == State::Inactive)
        throw AppError(QStringLiteral("Tabela '%1' não está aberta").arg(m_def.name));
}

// Ignores case and returns null for an unknown name; fieldByName() is the variant that throws.
Field *TableCursor::findField(const QString &fieldName) const
{
    for (const auto &field : m_fields)
        if (field->name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field *TableCursor::fieldByName(const QString &fieldName) const
{
    if (Field *field = findField(fieldName))
        return field;
    throw AppError(QStringLiteral("%1: Campo '%2' não encontrado").arg(m_def.name, fieldName));
}

void TableCursor::open()
{
    if (isOpen())
        return;
    if (!m_db.tableExists(m_stored))
        throw AppError(QStringLiteral("Tabela não encontrada: %1").arg(m_def.file));
    const QStringList columns = m_db.columns(m_stored);
    QStringList selected;
    for (int index : m_storedIndexes) {
        const QString &name = m_fields[index]->name();
        // The declared name is lowered before the comparison, so its case in the declaration does
        // not matter.
        if (!columns.contains(name.toLower()))
            throw AppError(QStringLiteral("Campo '%1' não encontrado na tabela %2").arg(name, m_def.file));
        selected << quotedName(name);
    }
    m_readRow = m_db.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(selected.join(QLatin1Char(',')), m_stored));
    prepareWrites();
    m_lookups.clear();
    m_lookups.resize(m_fields.size());
    // Both lookup vectors are indexed by field index. Fields that are not lookups keep the key -1
    // and a null statement.
    m_lookupKeys.assign(m_fields.size(), -1);
    for (const auto &field : m_fields) {
        if (field->type() != FieldType::Lookup)
            continue;
        const FieldDef &def = field->definition();
        const TableDef *source = m_lookupSource ? m_lookupSource(def.lookupTable) : nullptr;
        if (!source)
            throw AppError(QStringLiteral("Tabela de pesquisa não encontrada: %1").arg(def.lookupTable));
        // The key is a field of this table, and its value is what the lookup statement's single
        // parameter stands for.
        m_lookupKeys[field->index()] = fieldByName(def.keyField)->index();
        m_lookups[field->index()] = m_db.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=? LIMIT 1")
                .arg(quotedName(def.lookupResult), storedTableName(source->file), quotedName(def.lookupKey)));
    }
    // The state must leave Inactive before setOrder(), which throws on a closed table. With
    // m_rowsValid false, setOrder() prepares the index and key statement without building the
    // list.
    m_state = State::Browse;
    m_rowsValid = false;
    setOrder(m_order);
    emit q.stateChanged();
    rewind();
}

void TableCursor::refresh()
{
    // Saves or drops the open edit first, so a save that is refused throws before the list is
    // discarded.
    checkBrowseMode();
    m_rows.clear();
    rewind();
}

// Drops the visible records: the next access finds them again and stands on the first one. Opening a
// table, switching its filter and a bulk change cost nothing until the records are needed.
void TableCursor::rewind()
{
    closeStream();
    m_rowsValid = false;
    m_bufferValid = false;
    m_pos = -1;
    m_eof = m_bof = true;
    emit q.dataSetChanged();
    emit q.recordChanged();
}

// An edit in progress is dropped, not posted. The state changes before the signals go out, so
// whoever reacts to them already sees a closed table.
void TableCursor::close()
{
    if (!isOpen())
        return;
    m_state = State::Inactive;
    m_modified = false;
    m_rows.clear();
    m_rowsValid = false;
    m_bufferValid = false;
    m_pos = -1;
    m_eof = m_bof = true;
    closeStream();
    m_readRow.reset();
    m_readKey.reset();
    m_insert.reset();
    m_update.reset();
    m_visible.reset();
    m_lookups.clear();
    emit q.stateChanged();
    emit q.dataSetChanged();
}

void TableCursor::afterMove()
{
    emit q.recordChanged();
}

void TableCursor::first()
{
    checkBrowseMode();
    sync();
    // A walk starts here: its stream will select the fields read from now on.
    for (FieldState &state : m_fieldStates)
        state.asked = false;
    setPosition(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
    afterMove();
}

void TableCursor::last()
{
    checkBrowseMode();
    sync();
    // On an empty list this passes -1, the position that stands for no record.
    setPosition(m_rows.size() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
    afterMove();
}

void TableCursor::next()
{
    checkBrowseMode();
    sync();
    // Stepping past the end keeps the position and only raises m_eof. With three records, next()
    // at position 2 stays on 2 and ends a walk that tests eof(), after each record was visited
    // once.
    if (m_pos + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    setPosition(m_pos + 1);
    m_bof = m_eof = false;
    afterMove();
}

void TableCursor::prior()
{
    checkBrowseMode();
    sync();
    if (m_pos <= 0) {
        m_bof = true;
        return;
    }
    setPosition(m_pos - 1);
    m_bof = m_eof = false;
    afterMove();
}

bool TableCursor::eof()
{
    requireOpen();
    sync();
    // A record being inserted is not in m_rows, so neither end is reported while it is open, even
    // when the list is empty.
    return m_eof && m_state != State::Insert;
}

bool TableCursor::bof()
{
    requireOpen();
    sync();
    return m_bof && m_state != State::Insert;
}

void TableCursor::moveTo(int position)
{
    checkBrowseMode();
    sync();
    // std::clamp needs its lower bound not above the upper one, which an empty list (0 and -1)
    // would break.
    if (m_rows.empty())
        return;
    setPosition(std::clamp(position, 0, m_rows.size() - 1));
    m_bof = m_eof = false;
    afterMove();
}

void TableCursor::addPendingEditor(PendingEditor *editor)
{
    m_pendingEditors.push_back(editor);
}

void TableCursor::removePendingEditor(PendingEditor *editor)
{
    m_pendingEditors.erase(
        std::remove(m_pendingEditors.begin(), m_pendingEditors.end(), editor), m_pendingEditors.end());
}

void TableCursor::writePendingEditors()
{
    if (!isEditing())
        return;
    // Loops over a copy, because writing may make an editor add or remove itself and change the
    // vector.
    const auto editors = m_pendingEditors;
    for (PendingEditor *editor : editors)
        editor->writePending();
}

void TableCursor::edit()
{
    requireOpen();
    if (isEditing())
        return;
    sync();
    // Editing an empty set starts a new record, as a data-aware form expects.
    if (m_pos < 0) {
        append();
        return;
    }
    loadBuffer();
    // The UPDATE sets every stored column from m_buffer, not just the changed ones, so the whole
    // record must be loaded before it can be edited.
    loadAll();
    m_posBeforeEdit = m_pos;
    m_state = State::Edit;
    m_modified = false;
    emit q.stateChanged();
}

void TableCursor::append()
{
    checkBrowseMode();
    sync();
    // Remembered so that cancel() can return to the record that was current before the insert.
    m_posBeforeEdit = m_pos;
    const QVariant link = m_master ? masterValue() : QVariant();
    m_state = State::Insert;
    m_buffer = QVariantList(m_fields.size());
    bufferFilled(true);
    // A new detail record belongs to the master's current record.
    if (m_master && !m_orderIndexes.isEmpty())
        m_buffer[m_orderIndexes.first()] = link;
    // The new record has no rowid until writeCurrent() takes it from the database.
    m_bufferRowid = -1;
    m_bufferValid = true;
    // Filling in the link does not count as a change: an insert the user never touched is dropped
    // by checkBrowseMode(), not saved.
    m_modified = false;
    m_eof = m_bof = false;
    emit q.stateChanged();
    emit q.recordChanged();
}

void TableCursor::cancel()
{
    requireOpen();
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    m_state = State::Browse;
    m_modified = false;
    // Makes the stored values be read again in place of the abandoned ones.
    m_bufferValid = false;
    if (inserting) {
        // The list may have shrunk meanwhile: returning to position 7 of a list now holding 5
        // gives 4, and an empty list gives -1.
        setPosition(std::min(m_posBeforeEdit, m_rows.size() - 1));
        m_eof = m_bof = m_rows.empty();
    }
    emit q.stateChanged();
    emit q.recordChanged();
}

void TableCursor::checkBrowseMode()
{
    requireOpen();
    saveDetails();
    // Must come before the test of m_modified, since text still held in a control may be the only
    // change to the record.
    writePendingEditors();
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// A detail being edited belongs to the master's current record: it is saved before the master moves
// (cascading to its own details), and a refused save stops the move.
void TableCursor::saveDetails()
{
    // Saving a detail emits signals whose receivers may attach or detach details, so the loop runs
    // over a copy.
    const auto details = m_details;
    for (Table *detail : details)
        if (detail->isOpen())
            detail->checkBrowseMode();
}

void TableCursor::post()
{
    requireOpen();
    writePendingEditors();
    if (!isEditing())
        return;
    // If the write throws, the lines below are skipped and the edit stays open with its values.
    // Unlike checkBrowseMode(), an explicit post stores an insert even when nothing was changed.
    writeCurrent();
    m_state = State::Browse;
    m_modified = false;
    emit q.stateChanged();
    emit q.dataSetChanged();
    emit q.recordChanged();
}

void TableCursor::writeCurrent()
{
    // Judged before the write, because the generation is read again after touch(); asking later
    // could not tell this cursor's own change from someone else's.
    const bool rowsFresh = m_rowsValid && m_rowsGeneration == *m_generation;
    QVariantList values;
    for (int index : m_storedIndexes)
        values << m_buffer[index];
    qint64 rowid = m_bufferRowid;
    if (m_state == State::Insert) {
        m_insert->reset();
        m_insert->bindAll(values);
        m_insert->run();
        rowid = m_db.lastInsertRowid();
    } else if (m_modified) {
        m_update->reset();
        m_update->bindAll(values);
        // The rowid is the last parameter: with three stored fields the values take 1 to 3 and the
        // rowid takes 4.
        m_update->bind(int(values.size()) + 1, rowid);
        m_update->run();
        if (m_db.changes() == 0)
            throw AppError(QStringLiteral("O registro não pôde ser gravado: ele foi excluído enquanto era alterado."));
        // The row leaves its old position because the new values may sort it elsewhere; placeRow()
        // below receives it with those values. This comes after the check for a vanished record,
        // so that failure leaves the list untouched.
        if (m_pos >= 0)
            m_rows.erase(m_pos);
    } else {
        return;
    }
    m_db.touch(m_stored, this);
    m_bufferRowid = rowid;
    m_bufferGeneration = *m_generation;
    m_bufferValid = true;
    // The list was already out of date, so placing one row in it would not be enough: it is built
    // anew, with the saved rowid handed over as the current one.
    if (!rowsFresh) {
        m_state = State::Browse;
        rebuildRows(rowid);
        return;
    }
    m_rowsGeneration = *m_generation;
    placeRow(rowid, m_buffer);
}

void TableCursor::prepareWrites()
{
    QStringList columns;
    QStringList marks;
    for (int index : m_storedIndexes) {
        columns << quotedName(m_fields[index]->name());
        marks << QStringLiteral("?");
    }
    m_insert = m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m_stored, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    // Joining with "=?," and ending in "=?" gives "A"=?,"B"=? for columns A and B, in the same
    // order as the INSERT, so one list of values serves both statements.
    m_update = m_db.prepare(
        QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(m_stored, columns.join(QStringLiteral("=?,"))));
}

void TableCursor::deleteRecord()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    sync();
    if (m_pos < 0 || m_pos >= m_rows.size())
        throw AppError(emptyMessage);
    const bool rowsFresh = m_rowsValid && m_rowsGeneration == *m_generation;
    const auto st = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(m_stored));
    st->bind(1, m_rows[m_pos]);
    st->run();
    m_state = State::Browse;
    m_modified = false;
    m_db.touch(m_stored, this);
    m_rows.erase(m_pos);
    // Only a list that was current before the deletion takes the new generation; a stale one keeps
    // its old mark.
    if (rowsFresh)
        m_rowsGeneration = *m_generation;
    // The following record slides into the freed position: deleting position 2 of 5 stays on 2,
    // deleting position 4 moves to 3, and deleting the only record gives -1.
    setPosition(std::min(m_pos, m_rows.size() - 1));
    // The position may keep its number while the record under it is another one.
    m_bufferValid = false;
    m_eof = m_bof = m_rows.empty();
    emit q.stateChanged();
    emit q.dataSetChanged();
    emit q.recordChanged();
}

void TableCursor::setOrder(const QString &fieldList)
{
    requireOpen();
    checkBrowseMode();
    QList<int> indexes;
    QStringList names;
    for (const QString &name : splitFields(fieldList)) {
        const Field *field = fieldByName(name);
        if (!field->definition().isStored())
            throw AppError(QStringLiteral("O campo '%1' não pode ordenar a tabela").arg(name));
        indexes << field->index();
        names << field->name();
    }
    // The rowid, not the position, identifies the current record across the reordering.
    const qint64 current = m_rowsValid && m_pos >= 0 ? m_rows[m_pos] : -1;
    m_order = fieldList;
    m_orderIndexes = indexes;
    // A detail lists the few records of one master record: its index finds them by the link, and a
    // name after the link is sorted when they are listed. Keying the names of a large detail table
    // (a million sale items) would make every update rebuild a costly index for nothing.
    const bool linked = m_master || !m_def.masterTable.isEmpty();
    QStringList nameFields;
    for (int i = 0; i < indexes.size(); ++i) {
        if (!ordersAsName(indexes[i]))
            continue;
        if (linked) {
            // The index stops before the first name field: an order of link, name and date leaves
            // just the link.
            names = names.mid(0, i);
            break;
        }
        nameFields << names[i];
    }
    m_db.ensureIndex(m_stored, names, nameFields);
    QStringList keyColumns;
    for (int index : indexes)
        keyColumns << quotedName(m_fields[index]->name());
    // Reads just the order's columns of one row; without an order there is nothing to read.
    m_readKey = indexes.isEmpty()
        ? nullptr
        : m_db.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(keyColumns.join(QLatin1Char(',')), m_stored));
    // A list not yet built will take the new order when it is first needed, so nothing is
    // announced.
    if (m_rowsValid) {
        rebuildRows(current);
        emit q.dataSetChanged();
        emit q.recordChanged();
    }
}

void TableCursor::findNearest(const QString &text)
{
    checkBrowseMode();
    sync();
    if (m_orderIndexes.isEmpty())
        throw AppError(QStringLiteral("A tabela '%1' não tem ordem definida para a pesquisa").arg(m_def.name));
    if (m_rows.empty())
        return;
    const Field &keyField = *m_fields[m_orderIndexes.first()];
    const QVariant key = keyField.parse(text);
    const int first = m_orderIndexes.first();
    // A typed name finds its record whatever the case and accents it was typed with.
    const TextOrder order = ordersAsName(first) ? TextOrder::NamePrimary : TextOrder::Exact;
    // Each probe reads one row's order fields, about 20 reads for a million records. With keys 10,
    // 20 and 30, searching 25 lands on 30, while 99 gives position 3, which the clamp below turns
    // into the last record.
    const int found = m_rows.lowerBound(
        [&](qint64 stored) { return compareStored(readRow(stored, m_orderIndexes)[first], key, order) < 0; });
    setPosition(std::min(found, m_rows.size() - 1));
    m_eof = m_bof = false;
    afterMove();
}

bool TableCursor::locate(const QString &fieldName, const QVariant &value)
{
    checkBrowseMode();
    sync();
    const Field &field = *fieldByName(fieldName);
    if (!field.definition().isStored())
        throw AppError(QStringLiteral("O campo '%1' não pode ser pesquisado").arg(fieldName));
    // Text is read the way the field reads typed input; other values are compared as they come.
    const QVariant stored = value.typeId() == QMetaType::QString ? field.parse(value.toString()) : value;
    QVariantList values;
    QString where = whereClause(values);
    where
        += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + quotedName(field.name()) + QStringLiteral(" IS ?");
    // Appended after whereClause() has added its own values, because the searched field's "?"
    // stands last. IS, unlike =, also lets a null value find records where the field is NULL.
    values << stored;
    const auto st = m_db.prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1").arg(m_stored, where, orderClause()));
    st->bindAll(values);
    if (!st->step())
        return false;
    // The row is in the table but may be absent from the list; the cursor then stays where it was.
    const int position = findPosition(st->columnInt64(0));
    if (position < 0)
        return false;
    setPosition(position);
    m_eof = m_bof = false;
    afterMove();
    return true;
}

void TableCursor::setFilter(const QString &text)
{
    requireOpen();
    checkBrowseMode();
    // Compiled into a local first, so text that is refused throws before the present filter is
    // replaced.
    CompiledFilter compiled = compileFilter(text, m_def);
    m_filterText = text;
    m_compiledFilter = std::move(compiled);
    if (m_filtered)
        rewind();
}

void TableCursor::setFiltered(bool on)
{
    requireOpen();
    checkBrowseMode();
    if (m_filtered == on)
        return;
    m_filtered = on;
    rewind();
}

void TableCursor::setMaster(Table *master, const QString &masterField)
{
    detachFromMaster();
    m_master = master;
    m_masterFieldIndex = master ? master->fieldByName(masterField)->index() : -1;
    // The link value is part of what makes a record visible, so the old list no longer applies.
    m_rowsValid = false;
    if (master) {
        QObject::connect(master, &Table::recordChanged, &q, [this] { onMasterChanged(); });
        // The master keeps this table in its details so that it can save them before it moves; the
        // signal connection covers what follows the move.
        master->d->m_details.push_back(&q);
    }
}

void TableCursor::detachFromMaster()
{
    if (!m_master)
        return;
    // Removes every connection from the master to this table, so its moves no longer reach
    // onMasterChanged().
    QObject::disconnect(m_master, nullptr, &q, nullptr);
    std::erase(m_master->d->m_details, &q);
    m_master = nullptr;
}

// A cursor in the middle of an edit sends no signals, so controls do not reread over what the user
// is typing.
void TableCursor::storedTableWritten()
{
    // The visible records are rebuilt on the next access; bound controls reread.
    if (isOpen() && !isEditing()) {
        emit q.dataSetChanged();
        emit q.recordChanged();
    }
}

void TableCursor::onMasterChanged()
{
    if (!isOpen() || isEditing())
        return;
    // The visible records are rebuilt on the next access; the signals let bound controls and
    // further details follow.
    emit q.dataSetChanged();
    // This table's own details are connected to this signal, so a move of the top master passes
    // down level by level.
    emit q.recordChanged();
}
