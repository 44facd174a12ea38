#include "data/Table.h"

#include "data/Database.h"
#include "data/NameCollation.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"

#include <algorithm>

namespace
{

const QString emptyMessage = QStringLiteral("Não é possível realizar esta operação em um arquivo vazio");
const QString notEditingMessage = QStringLiteral("Arquivo não está em modo de edição ou inserção");

// Sort class of a stored value, as SQLite orders them: NULL, then numbers, then text.
int storageClass(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return 1;
    default:
        return 2;
    }
}

// How text compares: exactly (SQLite's binary collation), in the order of names, or in the order of
// names without its tie-break (what a typed search compares with).
enum class TextOrder { Exact, Name, NamePrimary };

// Compares two stored values exactly as SQLite's ORDER BY does with the binary collation, or with
// the collation of names.
int compareStored(const QVariant &a, const QVariant &b, TextOrder order = TextOrder::Exact)
{
    const int ca = storageClass(a);
    const int cb = storageClass(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    if (ca == 0)
        return 0;
    if (ca == 1) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (order != TextOrder::Exact)
        return namecollation::compare(a.toString(), b.toString(), order == TextOrder::NamePrimary);
    // UTF-16 order equals SQLite's UTF-8 byte order for every character outside the surrogate range.
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameStored(const QVariant &a, const QVariant &b)
{
    return compareStored(a, b) == 0;
}

// A stored date ("yyyy-MM-dd"); anything else reads as no date.
QDate isoDate(QByteArrayView text)
{
    const auto digits = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return {};
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    return year < 0 || month < 0 || day < 0 ? QDate() : QDate(year, month, day);
}

QStringList splitFields(const QString &list)
{
    QStringList names;
    for (const QString &part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    return names;
}

} // namespace

Table::Table(
    Database &db, const TableDef &def, std::function<const TableDef *(const QString &)> lookupSource, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_def(def)
    , m_stored(storedTableName(def.file))
    , m_lookupSource(std::move(lookupSource))
    , m_order(def.order)
{
    setObjectName(def.name);
    m_fieldStates.resize(def.fields.size());
    m_streamColumns.assign(def.fields.size(), -1);
    for (int i = 0; i < def.fields.size(); ++i) {
        m_fields.push_back(std::make_unique<Field>(*this, def.fields[i], i));
        if (def.fields[i].isStored())
            m_storedIndexes << i;
    }
    m_generation = m_db.generation(m_stored);
    m_db.addWriteListener(m_stored, this);
}

Table::~Table()
{
    detachFromMaster();
    for (Table *detail : m_details)
        detail->m_master = nullptr;
    closeStream();
    m_db.removeWriteListener(this);
}

void Table::requireOpen() const
{
    if (m_state == State::Inactive)
        throw AppError(QStringLiteral("Tabela '%1' não está aberta").arg(m_def.name));
}

Field *Table::findField(const QString &fieldName) const
{
    for (const auto &field : m_fields)
        if (field->name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field *Table::fieldByName(const QString &fieldName) const
{
    if (Field *field = findField(fieldName))
        return field;
    throw AppError(QStringLiteral("%1: Campo '%2' não encontrado").arg(m_def.name, fieldName));
}

void Table::open()
{
    if (isOpen())
        return;
    if (!m_db.tableExists(m_stored))
        throw AppError(QStringLiteral("Tabela não encontrada: %1").arg(m_def.file));
    const QStringList columns = m_db.columns(m_stored);
    QStringList selected;
    for (int index : m_storedIndexes) {
        const QString &name = m_fields[index]->name();
        if (!columns.contains(name.toLower()))
            throw AppError(QStringLiteral("Campo '%1' não encontrado na tabela %2").arg(name, m_def.file));
        selected << quotedName(name);
    }
    m_readRow = m_db.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(selected.join(QLatin1Char(',')), m_stored));
    prepareWrites();
    m_lookups.clear();
    m_lookups.resize(m_fields.size());
    m_lookupKeys.assign(m_fields.size(), -1);
    for (const auto &field : m_fields) {
        if (field->type() != FieldType::Lookup)
            continue;
        const FieldDef &def = field->definition();
        const TableDef *source = m_lookupSource ? m_lookupSource(def.lookupTable) : nullptr;
        if (!source)
            throw AppError(QStringLiteral("Tabela de pesquisa não encontrada: %1").arg(def.lookupTable));
        m_lookupKeys[field->index()] = fieldByName(def.keyField)->index();
        m_lookups[field->index()] = m_db.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=? LIMIT 1")
                .arg(quotedName(def.lookupResult), storedTableName(source->file), quotedName(def.lookupKey)));
    }
    m_state = State::Browse;
    m_rowsValid = false;
    setOrder(m_order);
    emit stateChanged();
    rewind();
}

void Table::refresh()
{
    checkBrowseMode();
    m_rows.clear();
    rewind();
}

// Drops the visible records: the next access finds them again and stands on the first one. Opening a
// table, switching its filter and a bulk change cost nothing until the records are needed.
void Table::rewind()
{
    closeStream();
    m_rowsValid = false;
    m_bufferValid = false;
    m_pos = -1;
    m_eof = m_bof = true;
    emit dataSetChanged();
    emit recordChanged();
}

void Table::close()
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
    emit stateChanged();
    emit dataSetChanged();
}

// ---- visible records ----------------------------------------------------------------------------

QStringList Table::orderFields() const
{
    return splitFields(m_order);
}

QVariant Table::masterValue() const
{
    if (!m_master || !m_master->isOpen())
        return {};
    return m_master->currentValue(m_masterFieldIndex);
}

QString Table::whereClause(QVariantList &values) const
{
    QStringList parts;
    if (m_filtered && !m_compiledFilter.sql.isEmpty()) {
        parts << m_compiledFilter.sql;
        values << m_compiledFilter.values;
    }
    if (m_master && !m_orderIndexes.isEmpty()) {
        parts << QStringLiteral("%1 = ?").arg(quotedName(m_fields[m_orderIndexes.first()]->name()));
        values << m_linkValue;
    }
    return parts.join(QStringLiteral(" AND "));
}

// A text field of the order is a name, in the order of names, unless it is the link to the master:
// the link is matched exactly.
bool Table::ordersAsName(int fieldIndex) const
{
    // The link to the master stays exact.
    const bool linked = m_master || !m_def.masterTable.isEmpty();
    return m_fields[fieldIndex]->definition().isName() && !(linked && fieldIndex == m_orderIndexes.first());
}

QString Table::orderClause() const
{
    QStringList terms;
    for (int index : m_orderIndexes) {
        const QString &name = m_fields[index]->name();
        if (ordersAsName(index))
            terms << quotedName(namecollation::keyColumn(name));
        terms << quotedName(name);
    }
    terms << QStringLiteral("rowid");
    return terms.join(QLatin1Char(','));
}

bool Table::rowsStale() const
{
    return !m_rowsValid || m_rowsGeneration != *m_generation || (m_master && !sameStored(masterValue(), m_linkValue));
}

void Table::rebuildRows(qint64 keepRowid)
{
    closeStream();
    m_linkValue = masterValue();
    QVariantList values;
    const QString where = whereClause(values);
    if (where.isEmpty() && m_orderIndexes.isEmpty())
        findAllRows();
    else
        listRows(where, values);
    m_rowsValid = true;
    m_rowsGeneration = *m_generation;
    const int kept = keepRowid >= 0 ? findPosition(keepRowid) : -1;
    int position = kept >= 0 ? kept : std::min(m_pos, m_rows.size() - 1);
    // A cursor that stood before the first record (an empty set) lands on the first one that appears.
    if (position < 0 && !m_rows.empty()) {
        position = 0;
        m_bof = true;
        m_eof = false;
    }
    setPosition(position);
    if (m_rows.empty())
        m_eof = m_bof = true;
}

void Table::listRows(const QString &where, const QVariantList &values)
{
    const auto st = m_db.prepare(
        QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3")
            .arg(m_stored, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, orderClause()));
    st->bindAll(values);
    std::vector<qint64> rows;
    while (st->step())
        rows.push_back(st->columnInt64(0));
    m_rows.assign(std::move(rows));
}

// Every record in stored order. When the rowids run without gaps from the first to the last, as after
// a bulk load, counting them (over the smallest index) replaces reading every one of them.
void Table::findAllRows()
{
    // Below this many rowids, listing them costs less than counting them.
    constexpr qint64 shortTable = 4096;
    const RowidRange range = m_db.rowidRange(m_stored);
    if (range.span() > shortTable) {
        const auto count = m_db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(m_stored));
        if (count->step() && count->columnInt64(0) == range.span()) {
            m_rows.assignRun(range.first, int(range.span()));
            return;
        }
    }
    listRows(QString(), {});
}

void Table::sync()
{
    requireOpen();
    if (isEditing() || !rowsStale())
        return;
    const bool linkMoved = m_master && m_rowsValid && !sameStored(masterValue(), m_linkValue);
    if (!m_rowsValid || linkMoved) {
        rebuildRows(-1);
        setPosition(m_rows.empty() ? -1 : 0);
        m_bof = true;
        m_eof = m_rows.empty();
        return;
    }
    const qint64 current = m_pos >= 0 ? m_rows[m_pos] : -1;
    rebuildRows(current);
}

int Table::findPosition(qint64 rowid) const
{
    return m_rows.find(rowid);
}

void Table::setPosition(int position)
{
    m_pos = position;
    const qint64 rowid = position >= 0 && position < m_rows.size() ? m_rows[position] : -1;
    if (rowid != m_bufferRowid || m_state == State::Insert)
        m_bufferValid = false;
}

int Table::recordCount()
{
    sync();
    return m_rows.size();
}

int Table::recNo()
{
    sync();
    return m_pos;
}

// ---- navigation ---------------------------------------------------------------------------------

void Table::afterMove()
{
    emit recordChanged();
}

void Table::first()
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

void Table::last()
{
    checkBrowseMode();
    sync();
    setPosition(m_rows.size() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
    afterMove();
}

void Table::next()
{
    checkBrowseMode();
    sync();
    if (m_pos + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    setPosition(m_pos + 1);
    m_bof = m_eof = false;
    afterMove();
}

void Table::prior()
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

bool Table::eof()
{
    requireOpen();
    sync();
    return m_eof && m_state != State::Insert;
}

bool Table::bof()
{
    requireOpen();
    sync();
    return m_bof && m_state != State::Insert;
}

void Table::moveTo(int position)
{
    checkBrowseMode();
    sync();
    if (m_rows.empty())
        return;
    setPosition(std::clamp(position, 0, m_rows.size() - 1));
    m_bof = m_eof = false;
    afterMove();
}

// ---- record values ------------------------------------------------------------------------------

QVariantList Table::readRow(qint64 rowid, const QList<int> &fieldIndexes)
{
    Statement &st = fieldIndexes == m_storedIndexes ? *m_readRow : *m_readKey;
    st.reset();
    st.bind(1, rowid);
    QVariantList row(m_fields.size());
    if (st.step())
        for (int i = 0; i < fieldIndexes.size(); ++i)
            row[fieldIndexes[i]] = st.column(i, m_fields[fieldIndexes[i]]->type());
    st.reset();
    return row;
}

void Table::loadBuffer()
{
    if (isEditing())
        return;
    const qint64 rowid = m_pos >= 0 && m_pos < m_rows.size() ? m_rows[m_pos] : -1;
    if (m_bufferValid && m_bufferRowid == rowid && m_bufferGeneration == *m_generation)
        return;
    m_bufferRowid = rowid;
    m_bufferGeneration = *m_generation;
    m_bufferValid = true;
    if (rowid < 0) {
        m_buffer = QVariantList(m_fields.size());
        bufferFilled(true);
    } else if (!readStreamed(rowid)) {
        m_buffer = readRow(rowid, m_storedIndexes);
        bufferFilled(true);
    }
    m_lastLoaded = m_pos;
}

// Reads the current record from the running walk query when the cursor has moved on by one record;
// the second step of a walk (First, Next) opens that query. Anything unexpected falls back to a seek.
bool Table::readStreamed(qint64 rowid)
{
    const bool continues = m_stream && m_streamNext == m_pos && m_streamGeneration == *m_generation
        && m_streamEpoch == m_db.readerEpoch();
    if (!continues) {
        closeStream();
        if (m_pos == 0 || m_lastLoaded != m_pos - 1)
            return false;
        openStream(m_pos);
    }
    try {
        if (!m_stream->step() || m_stream->columnInt64(0) != rowid) {
            closeStream();
            return false;
        }
    } catch (const AppError &) {
        closeStream();
        return false;
    }
    m_streamRowid = rowid;
    m_streamNext = m_pos + 1;
    bufferFilled(false);
    // The last record's streamed fields are read at once, so that the query does not stay open
    // after the walk.
    if (m_streamNext >= m_rows.size()) {
        for (int index : m_storedIndexes)
            if (m_streamColumns[index] > 0)
                loadField(index);
        closeStream();
    }
    return true;
}

bool Table::streamHoldsBuffer() const
{
    return m_stream && m_streamRowid == m_bufferRowid && m_streamGeneration == *m_generation
        && m_bufferGeneration == *m_generation && m_streamEpoch == m_db.readerEpoch();
}

// The buffer holds another record, or the same one read again: every field's state is outdated at
// once by numbering the records the buffer held.
void Table::bufferFilled(bool complete)
{
    if (m_buffer.size() != qsizetype(m_fields.size()))
        m_buffer = QVariantList(m_fields.size());
    ++m_record;
    if (complete)
        for (FieldState &state : m_fieldStates)
            state.loadedIn = m_record;
}

// A field of the current record not read yet: from the walk's stream while it stands on the record,
// else with the whole record by one seek. A field the stream lacks joins it when it reopens on the
// next record.
void Table::loadField(int fieldIndex)
{
    const int column = m_streamColumns[fieldIndex];
    if (column > 0 && streamHoldsBuffer()) {
        m_buffer[fieldIndex] = m_stream->column(column, m_fields[fieldIndex]->type());
        m_fieldStates[fieldIndex].loadedIn = m_record;
        return;
    }
    if (column <= 0)
        closeStream();
    loadAll();
}

void Table::loadAll()
{
    const bool complete
        = std::all_of(m_storedIndexes.begin(), m_storedIndexes.end(), [this](int index) { return loaded(index); });
    if (complete || m_bufferRowid < 0)
        return;
    const QVariantList row = readRow(m_bufferRowid, m_storedIndexes);
    for (int index : m_storedIndexes) {
        if (!loaded(index))
            m_buffer[index] = row[index];
        m_fieldStates[index].loadedIn = m_record;
    }
}

void Table::openStream(int position)
{
    QStringList columns { QStringLiteral("rowid") };
    std::fill(m_streamColumns.begin(), m_streamColumns.end(), -1);
    for (int index : m_storedIndexes)
        if (m_fieldStates[index].asked) {
            m_streamColumns[index] = int(columns.size());
            columns << quotedName(m_fields[index]->name());
        }
    QVariantList values;
    QString where = whereClause(values);
    QString tail;
    if (m_orderIndexes.isEmpty()) {
        // In stored order the walk goes on from the record's rowid, with no records to skip.
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("rowid>=?");
        values << m_rows[position];
    } else {
        tail = QStringLiteral(" LIMIT -1 OFFSET ?");
        values << qint64(position);
    }
    m_stream
        = m_db.prepare(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4%5")
                           .arg(columns.join(QLatin1Char(',')), m_stored,
                               where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, orderClause(), tail));
    m_stream->bindAll(values);
    m_db.registerStream(m_stream.get());
    m_streamNext = position;
    m_streamGeneration = *m_generation;
    m_streamEpoch = m_db.readerEpoch();
}

void Table::closeStream()
{
    if (!m_stream)
        return;
    m_db.unregisterStream(m_stream.get());
    m_stream.reset();
    m_streamRowid = -1;
}

QVariant Table::lookupValue(const Field &field, const QVariant &keyValue)
{
    if (!keyValue.isValid() || keyValue.isNull())
        return {};
    Statement &st = *m_lookups[field.index()];
    st.reset();
    st.bind(1, keyValue);
    QVariant result = st.step() ? st.column(0, FieldType::Text) : QVariant();
    st.reset();
    return result;
}

void Table::prepareRead()
{
    requireOpen();
    sync();
    loadBuffer();
}

const QVariant &Table::storedValue(int fieldIndex)
{
    prepareRead();
    FieldState &state = m_fieldStates[fieldIndex];
    state.asked = true;
    if (state.loadedIn != m_record)
        loadField(fieldIndex);
    return m_buffer[fieldIndex];
}

QVariant Table::currentValue(int fieldIndex)
{
    const Field &field = *m_fields[fieldIndex];
    if (field.type() == FieldType::Lookup)
        return lookupValue(field, storedValue(m_lookupKeys[fieldIndex]));
    return storedValue(fieldIndex);
}

// A walk that reads a date takes it straight from the stream's text, without a QString between.
QDate Table::currentDate(int fieldIndex)
{
    prepareRead();
    FieldState &state = m_fieldStates[fieldIndex];
    if (state.parsedIn == m_record)
        return state.date;
    const int column = m_streamColumns[fieldIndex];
    if (!loaded(fieldIndex) && column > 0 && streamHoldsBuffer()) {
        state.asked = true;
        state.date = isoDate(m_stream->columnUtf8(column));
    } else {
        const QVariant &stored = storedValue(fieldIndex);
        state.date = stored.isNull() ? QDate() : isoDate(stored.toString().toLatin1());
    }
    state.parsedIn = m_record;
    return state.date;
}

void Table::setCurrentValue(int fieldIndex, const QVariant &stored)
{
    requireOpen();
    if (!isEditing())
        throw AppError(notEditingMessage);
    const Field &field = *m_fields[fieldIndex];
    if (field.isReadOnly())
        throw AppError(QStringLiteral("O campo '%1' não pode ser modificado").arg(field.name()));
    if (sameStored(m_buffer[fieldIndex], stored) && m_buffer[fieldIndex].typeId() == stored.typeId())
        return;
    m_buffer[fieldIndex] = stored;
    m_fieldStates[fieldIndex].parsedIn = 0;
    m_modified = true;
    emit recordChanged();
}

QVariantList Table::rowValues(int position)
{
    sync();
    QVariantList row;
    // A record being inserted is not among the stored rows: they all read as stored.
    if (position == m_pos && m_state != State::Insert && (isEditing() || m_bufferValid)) {
        loadBuffer();
        loadAll();
        row = m_buffer;
    } else if (position >= 0 && position < m_rows.size()) {
        row = readRow(m_rows[position], m_storedIndexes);
    } else {
        return QVariantList(m_fields.size());
    }
    return withLookups(std::move(row));
}

QVariantList Table::insertedValues()
{
    requireOpen();
    return m_state == State::Insert ? withLookups(m_buffer) : QVariantList(m_fields.size());
}

QVariantList Table::withLookups(QVariantList row)
{
    for (const auto &field : m_fields)
        if (field->type() == FieldType::Lookup)
            row[field->index()] = lookupValue(*field, row[m_lookupKeys[field->index()]]);
    return row;
}

QVariant Table::valueAt(int position, const Field &field)
{
    return rowValues(position)[field.index()];
}

// ---- editing ------------------------------------------------------------------------------------

void Table::addPendingEditor(PendingEditor *editor)
{
    m_pendingEditors.push_back(editor);
}

void Table::removePendingEditor(PendingEditor *editor)
{
    m_pendingEditors.erase(
        std::remove(m_pendingEditors.begin(), m_pendingEditors.end(), editor), m_pendingEditors.end());
}

void Table::writePendingEditors()
{
    if (!isEditing())
        return;
    const auto editors = m_pendingEditors;
    for (PendingEditor *editor : editors)
        editor->writePending();
}

void Table::edit()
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
    loadAll();
    m_posBeforeEdit = m_pos;
    m_state = State::Edit;
    m_modified = false;
    emit stateChanged();
}

void Table::append()
{
    checkBrowseMode();
    sync();
    m_posBeforeEdit = m_pos;
    const QVariant link = m_master ? masterValue() : QVariant();
    m_state = State::Insert;
    m_buffer = QVariantList(m_fields.size());
    bufferFilled(true);
    // A new detail record belongs to the master's current record.
    if (m_master && !m_orderIndexes.isEmpty())
        m_buffer[m_orderIndexes.first()] = link;
    m_bufferRowid = -1;
    m_bufferValid = true;
    m_modified = false;
    m_eof = m_bof = false;
    emit stateChanged();
    emit recordChanged();
}

void Table::cancel()
{
    requireOpen();
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    m_state = State::Browse;
    m_modified = false;
    m_bufferValid = false;
    if (inserting) {
        setPosition(std::min(m_posBeforeEdit, m_rows.size() - 1));
        m_eof = m_bof = m_rows.empty();
    }
    emit stateChanged();
    emit recordChanged();
}

void Table::checkBrowseMode()
{
    requireOpen();
    saveDetails();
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
void Table::saveDetails()
{
    const auto details = m_details;
    for (Table *detail : details)
        if (detail->isOpen())
            detail->checkBrowseMode();
}

void Table::post()
{
    requireOpen();
    writePendingEditors();
    if (!isEditing())
        return;
    writeCurrent();
    m_state = State::Browse;
    m_modified = false;
    emit stateChanged();
    emit dataSetChanged();
    emit recordChanged();
}

void Table::writeCurrent()
{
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
        m_update->bind(int(values.size()) + 1, rowid);
        m_update->run();
        if (m_db.changes() == 0)
            throw AppError(QStringLiteral("O registro não pôde ser gravado: ele foi excluído enquanto era alterado."));
        if (m_pos >= 0)
            m_rows.erase(m_pos);
    } else {
        return;
    }
    m_db.touch(m_stored, this);
    m_bufferRowid = rowid;
    m_bufferGeneration = *m_generation;
    m_bufferValid = true;
    if (!rowsFresh) {
        m_state = State::Browse;
        rebuildRows(rowid);
        return;
    }
    m_rowsGeneration = *m_generation;
    placeRow(rowid, m_buffer);
}

bool Table::rowVisible(qint64 rowid)
{
    QVariantList values;
    const QString where = whereClause(values);
    if (where.isEmpty())
        return true;
    if (!m_visible || where != m_visibleWhere) {
        m_visible = m_db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid=? AND %2").arg(m_stored, where));
        m_visibleWhere = where;
    }
    m_visible->reset();
    m_visible->bind(1, rowid);
    for (int i = 0; i < values.size(); ++i)
        m_visible->bind(i + 2, values[i]);
    const bool visible = m_visible->step();
    m_visible->reset();
    return visible;
}

void Table::prepareWrites()
{
    QStringList columns;
    QStringList marks;
    for (int index : m_storedIndexes) {
        columns << quotedName(m_fields[index]->name());
        marks << QStringLiteral("?");
    }
    m_insert = m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m_stored, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    m_update = m_db.prepare(
        QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(m_stored, columns.join(QStringLiteral("=?,"))));
}

// Puts a just-written record at its place in the order, or leaves it out when the filter or the
// master link hides it; either way the cursor stays near where the user was.
void Table::placeRow(qint64 rowid, const QVariantList &values)
{
    if (!rowVisible(rowid)) {
        setPosition(std::min(m_posBeforeEdit, m_rows.size() - 1));
        m_eof = m_bof = m_rows.empty();
        return;
    }
    auto less = [&](qint64 stored) {
        if (m_orderIndexes.isEmpty())
            return stored < rowid;
        const QVariantList key = readRow(stored, m_orderIndexes);
        for (int index : m_orderIndexes) {
            const int c
                = compareStored(key[index], values[index], ordersAsName(index) ? TextOrder::Name : TextOrder::Exact);
            if (c != 0)
                return c < 0;
        }
        return stored < rowid;
    };
    const int position = m_rows.lowerBound(less);
    m_rows.insert(position, rowid);
    m_pos = position;
    m_eof = m_bof = false;
}

void Table::deleteRecord()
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
    if (rowsFresh)
        m_rowsGeneration = *m_generation;
    setPosition(std::min(m_pos, m_rows.size() - 1));
    m_bufferValid = false;
    m_eof = m_bof = m_rows.empty();
    emit stateChanged();
    emit dataSetChanged();
    emit recordChanged();
}

// ---- order, search, filter, link ----------------------------------------------------------------

void Table::setOrder(const QString &fieldList)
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
    const qint64 current = m_rowsValid && m_pos >= 0 ? m_rows[m_pos] : -1;
    m_order = fieldList;
    m_orderIndexes = indexes;
    QStringList nameFields;
    for (int index : indexes)
        if (ordersAsName(index))
            nameFields << m_fields[index]->name();
    m_db.ensureIndex(m_stored, names, nameFields);
    QStringList keyColumns;
    for (int index : indexes)
        keyColumns << quotedName(m_fields[index]->name());
    m_readKey = indexes.isEmpty()
        ? nullptr
        : m_db.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(keyColumns.join(QLatin1Char(',')), m_stored));
    if (m_rowsValid) {
        rebuildRows(current);
        emit dataSetChanged();
        emit recordChanged();
    }
}

void Table::findNearest(const QString &text)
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
    const int found = m_rows.lowerBound(
        [&](qint64 stored) { return compareStored(readRow(stored, m_orderIndexes)[first], key, order) < 0; });
    setPosition(std::min(found, m_rows.size() - 1));
    m_eof = m_bof = false;
    afterMove();
}

bool Table::locate(const QString &fieldName, const QVariant &value)
{
    checkBrowseMode();
    sync();
    const Field &field = *fieldByName(fieldName);
    if (!field.definition().isStored())
        throw AppError(QStringLiteral("O campo '%1' não pode ser pesquisado").arg(fieldName));
    const QVariant stored = value.typeId() == QMetaType::QString ? field.parse(value.toString()) : value;
    QVariantList values;
    QString where = whereClause(values);
    where
        += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + quotedName(field.name()) + QStringLiteral(" IS ?");
    values << stored;
    const auto st = m_db.prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1").arg(m_stored, where, orderClause()));
    st->bindAll(values);
    if (!st->step())
        return false;
    const int position = findPosition(st->columnInt64(0));
    if (position < 0)
        return false;
    setPosition(position);
    m_eof = m_bof = false;
    afterMove();
    return true;
}

void Table::setFilter(const QString &text)
{
    requireOpen();
    checkBrowseMode();
    CompiledFilter compiled = compileFilter(text, m_def);
    m_filterText = text;
    m_compiledFilter = std::move(compiled);
    if (m_filtered)
        rewind();
}

void Table::setFiltered(bool on)
{
    requireOpen();
    checkBrowseMode();
    if (m_filtered == on)
        return;
    m_filtered = on;
    rewind();
}

void Table::setMaster(Table *master, const QString &masterField)
{
    detachFromMaster();
    m_master = master;
    m_masterFieldIndex = master ? master->fieldByName(masterField)->index() : -1;
    m_rowsValid = false;
    if (master) {
        connect(master, &Table::recordChanged, this, &Table::onMasterChanged);
        master->m_details.push_back(this);
    }
}

void Table::detachFromMaster()
{
    if (!m_master)
        return;
    disconnect(m_master, nullptr, this, nullptr);
    std::erase(m_master->m_details, this);
    m_master = nullptr;
}

void Table::storedTableWritten()
{
    // The visible records are rebuilt on the next access; bound controls reread.
    if (isOpen() && !isEditing()) {
        emit dataSetChanged();
        emit recordChanged();
    }
}

void Table::onMasterChanged()
{
    if (!isOpen() || isEditing())
        return;
    // The visible records are rebuilt on the next access; the signals let bound controls and
    // further details follow.
    emit dataSetChanged();
    emit recordChanged();
}
