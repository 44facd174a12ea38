/*
 * Finds, removes and inserts rowids by position, keeping the compact run while a change fits at
 * its ends and otherwise calling spell() before touching the plain list.
 */
#include "data/RowList.h"

#include <algorithm>

int RowList::find(qint64 rowid) const
{
    if (m_run)
        return rowid >= m_first && rowid < m_first + m_count ? int(rowid - m_first) : -1;
    const auto it = std::find(m_rows.begin(), m_rows.end(), rowid);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

void RowList::erase(int position)
{
    // Dropping an end leaves no gap: 5..9 without its first rowid is 6..9.
    if (m_run && (position == 0 || position == m_count - 1)) {
        m_first += position == 0 ? 1 : 0;
        --m_count;
        return;
    }
    spell();
    m_rows.erase(m_rows.begin() + position);
}

void RowList::insert(int position, qint64 rowid)
{
    // An empty run takes any rowid as its new first.
    if (m_run && position == m_count && (m_count == 0 || rowid == m_first + m_count)) {
        if (m_count++ == 0)
            m_first = rowid;
        return;
    }
    spell();
    m_rows.insert(m_rows.begin() + position, rowid);
}

// Writes the run out as a plain list.
void RowList::spell()
{
    if (!m_run)
        return;
    m_rows.resize(m_count);
    for (int i = 0; i < m_count; ++i)
        m_rows[i] = m_first + i;
    m_run = false;
}
