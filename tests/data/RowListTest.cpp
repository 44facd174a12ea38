/*
 * Checks that a RowList filled as a run of consecutive rowids gives the same answers as one
 * holding them one by one. Each change starts from the run 10 to 13, applies one operation and
 * compares what size and indexing give back with a plain vector. Searches by value and by
 * predicate are checked on both forms.
 */
#include "data/RowList.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

std::vector<qint64> contents(const RowList &rows)
{
    std::vector<qint64> values;
    for (int i = 0; i < rows.size(); ++i)
        values.push_back(rows[i]);
    return values;
}

RowList run(qint64 first, int count)
{
    RowList rows;
    rows.assignRun(first, count);
    return rows;
}

struct Change {
    const char *name;
    std::function<void(RowList &)> apply;
    std::vector<qint64> expected;
};

} // namespace

// A run of rowids behaves exactly as the list it stands for, whatever is done to it.
TEST(RowListTest, RunChangesAsItsList)
{
    const Change changes[] = {
        { "untouched", [](RowList &) {}, { 10, 11, 12, 13 } },
        { "first erased", [](RowList &r) { r.erase(0); }, { 11, 12, 13 } },
        { "last erased", [](RowList &r) { r.erase(3); }, { 10, 11, 12 } },
        { "middle erased", [](RowList &r) { r.erase(1); }, { 10, 12, 13 } },
        { "next rowid appended", [](RowList &r) { r.insert(4, 14); }, { 10, 11, 12, 13, 14 } },
        { "rowid after a gap appended", [](RowList &r) { r.insert(4, 20); }, { 10, 11, 12, 13, 20 } },
        { "inserted in the middle", [](RowList &r) { r.insert(2, 30); }, { 10, 11, 30, 12, 13 } },
        { "erased to empty and refilled",
            [](RowList &r) {
                // Index 0 is erased each time because the rest moves down; the list must then
                // accept rowids unrelated to the old run.
                for (int i = 0; i < 4; ++i)
                    r.erase(0);
                r.insert(0, 7);
                r.insert(1, 8);
            },
            { 7, 8 } },
    };
    for (const Change &change : changes) {
        RowList rows = run(10, 4);
        change.apply(rows);
        EXPECT_EQ(contents(rows), change.expected) << change.name;
        // find must give back the index of each rowid, which works as no case holds duplicates.
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows.find(rows[i]), i) << change.name;
        EXPECT_EQ(rows.find(99), -1) << change.name;
    }
}

TEST(RowListTest, LowerBoundOnRunAndList)
{
    RowList list;
    list.assign({ 5, 3, 9, 1 }); // in the cursor's order, not the rowids'

    const RowList ranOver = run(100, 50);
    // 100 + 20 is the first rowid not below 120.
    EXPECT_EQ(ranOver.lowerBound([](qint64 rowid) { return rowid < 120; }), 20);
    EXPECT_EQ(ranOver.lowerBound([](qint64) { return true; }), 50);
    // The predicate holds for a prefix only, here 5 and 3.
    EXPECT_EQ(list.lowerBound([](qint64 rowid) { return rowid == 5 || rowid == 3; }), 2);
    EXPECT_EQ(RowList().lowerBound([](qint64) { return true; }), 0);
    EXPECT_EQ(run(1, 0).size(), 0);
    EXPECT_TRUE(run(1, 0).empty());
}
