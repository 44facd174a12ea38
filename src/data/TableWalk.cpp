// Table: the walk, one running query that a cursor moving on record by record reads from.
#include "data/TableCursor.h"

#include "data/Database.h"
#include "data/SqlNames.h"
#include "data/TableSupport.h"
#include "platform/AppError.h"

// Reads the current record from the running walk query when the cursor has moved on by one record;
// the second step of a walk (First, Next) opens that query. Anything unexpected falls back to a seek.
bool TableCursor::readStreamed(qint64 rowid)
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

bool TableCursor::streamHoldsBuffer() const
{
    return m_stream && m_streamRowid == m_bufferRowid && m_streamGeneration == *m_generation
        && m_bufferGeneration == *m_generation && m_streamEpoch == m_db.readerEpoch();
}

// A field of the current record not read yet: from the walk's stream while it stands on the record,
// else with the whole record by one seek. A field the stream lacks joins it when it reopens on the
// next record.
void TableCursor::loadField(int fieldIndex)
{
    const int column = m_streamColumns[fieldIndex];
    if (column > 0 && streamHoldsBuffer()) {
        m_buffer[fieldIndex] = streamedValue(fieldIndex, column);
        m_fieldStates[fieldIndex].loadedIn = m_record;
        return;
    }
    if (column <= 0)
        closeStream();
    loadAll();
}

// A field's value from the walk's stream.
QVariant TableCursor::streamedValue(int fieldIndex, int column)
{
    if (!m_stream->isText(column))
        return m_stream->column(column, m_fields[fieldIndex]->type());
    return streamedText(fieldIndex, column); // text stays text whatever the field's type
}

// A text column's value from the walk's stream, NULL as a null text; a text equal to the one before is
// not converted again.
QString TableCursor::streamedText(int fieldIndex, int column)
{
    const QByteArrayView bytes = m_stream->columnUtf8(column);
    if (bytes.isNull())
        return {};
    RepeatedText &last = m_streamedTexts[fieldIndex];
    if (!last.same(bytes) || !last.text)
        last.text = QString::fromUtf8(bytes);
    return *last.text;
}

// A date field's value straight from the walk's stream text, without a QString between.
QDate TableCursor::streamedDate(int column, int fieldIndex)
{
    const QByteArrayView bytes = m_stream->columnUtf8(column);
    RepeatedText &last = m_streamedTexts[fieldIndex];
    if (!last.same(bytes) || !last.date)
        last.date = isoDate(bytes);
    return *last.date;
}

void TableCursor::openStream(int position)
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
    for (int index : m_storedIndexes)
        m_streamTextOnly[index] = m_streamColumns[index] > 0 && m_stream->hasTextAffinity(m_streamColumns[index]);
    m_db.registerStream(m_stream.get());
    m_streamNext = position;
    m_streamGeneration = *m_generation;
    m_streamEpoch = m_db.readerEpoch();
}

void TableCursor::closeStream()
{
    if (!m_stream)
        return;
    m_db.unregisterStream(m_stream.get());
    m_stream.reset();
    m_streamRowid = -1;
}
