#pragma once

#include <QtGlobal>

#include <vector>

// The rowids of a cursor's visible records, in their order. A whole table in stored order whose rowids
// have no gaps, as a bulk load leaves them, is held as its first rowid and its count: finding it costs
// no pass over the table and no memory. Any change that breaks the run turns it into a plain list.
class RowList
{
public:
    void assign(std::vector<qint64> rows)
    {
        m_rows = std::move(rows);
        m_run = false;
    }
    void assignRun(qint64 first, int count)
    {
        m_rows = {};
        m_first = first;
        m_count = count;
        m_run = true;
    }
    void clear() { assign({}); }

    int size() const { return m_run ? m_count : int(m_rows.size()); }
    bool empty() const { return size() == 0; }
    qint64 operator[](int position) const { return m_run ? m_first + position : m_rows[position]; }
    int find(qint64 rowid) const; // the position of `rowid`, -1 when absent
    void erase(int position);
    void insert(int position, qint64 rowid);

    // The first position whose rowid is not `less` than the sought record (binary search).
    template <typename Less> int lowerBound(Less less) const
    {
        int low = 0;
        int high = size();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (less((*this)[middle]))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

private:
    void spell();

    std::vector<qint64> m_rows;
    qint64 m_first = 0;
    int m_count = 0;
    bool m_run = false;
};
