// Table: the visible-row set (filter, master link and order applied) and the current position in it.
#include "data/TableCursor.h"

#include "data/Database.h"
#include "data/NameCollation.h"
#include "data/SqlNames.h"
#include "data/TableSupport.h"

QStringList TableCursor::orderFields() const
{
    return splitFields(m_order);
}

QVariant TableCursor::masterValue() const
{
    if (!m_master || !m_master->isOpen())
        return {};
    return m_master->d->currentValue(m_masterFieldIndex);
}

QString TableCursor::whereClause(QVariantList &values) const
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
bool TableCursor::ordersAsName(int fieldIndex) const
{
    // The link to the master stays exact.
    const bool linked = m_master || !m_def.masterTable.isEmpty();
    return m_fields[fieldIndex]->definition().isName() && !(linked && fieldIndex == m_orderIndexes.first());
}

QString TableCursor::orderClause() const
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

bool TableCursor::rowsStale() const
{
    return !m_rowsValid || m_rowsGeneration != *m_generation || (m_master && !sameStored(masterValue(), m_linkValue));
}

void TableCursor::rebuildRows(qint64 keepRowid)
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

void TableCursor::listRows(const QString &where, const QVariantList &values)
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
void TableCursor::findAllRows()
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

void TableCursor::sync()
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

int TableCursor::findPosition(qint64 rowid) const
{
    return m_rows.find(rowid);
}

void TableCursor::setPosition(int position)
{
    m_pos = position;
    const qint64 rowid = position >= 0 && position < m_rows.size() ? m_rows[position] : -1;
    if (rowid != m_bufferRowid || m_state == State::Insert)
        m_bufferValid = false;
}

int TableCursor::recordCount()
{
    sync();
    return m_rows.size();
}

int TableCursor::recNo()
{
    sync();
    return m_pos;
}

bool TableCursor::rowVisible(qint64 rowid)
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

// Puts a just-written record at its place in the order, or leaves it out when the filter or the
// master link hides it; either way the cursor stays near where the user was.
void TableCursor::placeRow(qint64 rowid, const QVariantList &values)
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
