// Table: the record buffer, the current record's values read field by field as they are asked for.
#include "data/TableCursor.h"

#include "data/Database.h"
#include "data/TableSupport.h"
#include "platform/AppError.h"

namespace
{

// Serves the current record's values to fields, and whole rows by position. Reads of the current
// record go through prepareRead, which brings the row set up to date and then fills the buffer,
// either from the walk's stream, possibly in part, or with a query of its own. Fields still
// missing are fetched when asked for, and m_record tells which values and parsed dates belong to
// the record now held. Lookup results are queried from their key value instead of being kept in
// the buffer. During an edit the buffer is the working copy and is not reloaded.
const QString notEditingMessage = QStringLiteral("Arquivo não está em modo de edição ou inserção");

} // namespace

QVariantList TableCursor::readRow(qint64 rowid, const QList<int> &fieldIndexes)
{
    // Any list other than the stored fields runs m_readKey, so its indexes must match that
    // statement's columns; placeRow passes the order fields.
    Statement &st = fieldIndexes == m_storedIndexes ? *m_readRow : *m_readKey;
    st.reset();
    st.bind(1, rowid);
    // One slot per declared field: with fieldIndexes {2, 0}, column 0 lands in row[2] and column 1
    // in row[0]. A rowid that is not found leaves the slots invalid.
    QVariantList row(m_fields.size());
    if (st.step())
        for (int i = 0; i < fieldIndexes.size(); ++i)
            row[fieldIndexes[i]] = st.column(i, m_fields[fieldIndexes[i]]->type());
    st.reset();
    return row;
}

void TableCursor::loadBuffer()
{
    // Reloading here would overwrite values that were set but not yet posted.
    if (isEditing())
        return;
    const qint64 rowid = m_pos >= 0 && m_pos < m_rows.size() ? m_rows[m_pos] : -1;
    // The same rowid is read again once the generation has changed, since its stored values may
    // have changed too.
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

// The buffer holds another record, or the same one read again: every field's state is outdated at
// once by numbering the records the buffer held.
void TableCursor::bufferFilled(bool complete)
{
    if (m_buffer.size() != qsizetype(m_fields.size()))
        m_buffer = QVariantList(m_fields.size());
    // When m_record goes from 7 to 8, a loadedIn or parsedIn of 7 no longer matches. A complete
    // fill sets loadedIn to 8 but leaves parsedIn alone, so dates are parsed again.
    ++m_record;
    if (complete)
        for (FieldState &state : m_fieldStates)
            state.loadedIn = m_record;
}

void TableCursor::loadAll()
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

QVariant TableCursor::lookupValue(const Field &field, const QVariant &keyValue)
{
    // An SQL comparison with NULL matches no record, so the query is skipped.
    if (!keyValue.isValid() || keyValue.isNull())
        return {};
    Statement &st = *m_lookups[field.index()];
    st.reset();
    st.bind(1, keyValue);
    QVariant result = st.step() ? st.column(0, FieldType::Text) : QVariant();
    st.reset();
    return result;
}

void TableCursor::prepareRead()
{
    // sync can rebuild the rows and move m_pos, from which loadBuffer picks the rowid, so it has
    // to run first.
    sync();
    loadBuffer();
}

const QVariant &TableCursor::storedValue(int fieldIndex)
{
    prepareRead();
    FieldState &state = m_fieldStates[fieldIndex];
    state.asked = true;
    if (state.loadedIn != m_record)
        loadField(fieldIndex);
    return m_buffer[fieldIndex];
}

QVariant TableCursor::currentValue(int fieldIndex)
{
    const Field &field = *m_fields[fieldIndex];
    // The key comes through the buffer, so during an edit the result follows the key just set.
    if (field.type() == FieldType::Lookup)
        return lookupValue(field, storedValue(m_lookupKeys[fieldIndex]));
    return storedValue(fieldIndex);
}

QDate TableCursor::currentDate(int fieldIndex)
{
    prepareRead();
    FieldState &state = m_fieldStates[fieldIndex];
    // The record number marks the date as parsed, so a null date is remembered as well.
    if (state.parsedIn == m_record)
        return state.date;
    const int column = m_streamColumns[fieldIndex];
    if (!loaded(fieldIndex) && column > 0 && streamHoldsBuffer()) {
        state.asked = true;
        state.date = streamedDate(column, fieldIndex);
    } else {
        const QVariant &stored = storedValue(fieldIndex);
        state.date = stored.isNull() ? QDate() : isoDate(stored.toString().toLatin1());
    }
    state.parsedIn = m_record;
    return state.date;
}

// A walk that adds up a number takes it straight from the stream, without a QVariant between.
double TableCursor::currentNumber(int fieldIndex)
{
    prepareRead();
    const int column = m_streamColumns[fieldIndex];
    // Column 0 is the rowid and -1 means absent, hence the test for above 0. This path leaves the
    // buffer unfilled; a value already loaded there takes precedence.
    if (!loaded(fieldIndex) && column > 0 && streamHoldsBuffer() && m_stream->isNumberOrNull(column)) {
        m_fieldStates[fieldIndex].asked = true;
        return m_stream->columnDouble(column);
    }
    return storedValue(fieldIndex).toDouble();
}

// A walk that reads a text takes it from the stream, without a QVariant between.
QString TableCursor::currentText(int fieldIndex)
{
    prepareRead();
    const int column = m_streamColumns[fieldIndex];
    if (!loaded(fieldIndex) && column > 0 && streamHoldsBuffer()
        && (m_streamTextOnly[fieldIndex] || m_stream->isText(column))) {
        m_fieldStates[fieldIndex].asked = true;
        return streamedText(fieldIndex, column);
    }
    const QVariant &stored = storedValue(fieldIndex);
    // Text is stored as text: a walk reads millions of them, so the conversion is skipped.
    return stored.typeId() == QMetaType::QString ? *static_cast<const QString *>(stored.constData())
                                                 : stored.toString();
}

void TableCursor::setCurrentValue(int fieldIndex, const QVariant &stored)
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
    // Record numbers count up from 1, so 0 makes currentDate parse the new value.
    m_fieldStates[fieldIndex].parsedIn = 0;
    m_modified = true;
    emit q.recordChanged();
}

QVariantList TableCursor::rowValues(int position)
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
        // Still full size, so valueAt can index the result for a position out of range.
        return QVariantList(m_fields.size());
    }
    return withLookups(std::move(row));
}

QVariantList TableCursor::insertedValues()
{
    requireOpen();
    return m_state == State::Insert ? withLookups(m_buffer) : QVariantList(m_fields.size());
}

QVariantList TableCursor::withLookups(QVariantList row)
{
    for (const auto &field : m_fields)
        if (field->type() == FieldType::Lookup)
            row[field->index()] = lookupValue(*field, row[m_lookupKeys[field->index()]]);
    return row;
}

QVariant TableCursor::valueAt(int position, const Field &field)
{
    // Builds the whole row, lookups included, for one value; rowValues is cheaper when several
    // fields are needed.
    return rowValues(position)[field.index()];
}
