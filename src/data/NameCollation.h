#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The order of names as a Portuguese reader expects it: letters compare without regard to case or
// accents ("AÇÚCAR" among the "AC..." names, "óleo" with "OLEO"); names equal in that sense keep a
// fixed order by their exact characters.
//
// In SQL the order is a key that any SQLite client computes by itself: generated columns beside the
// name fold its accents with SQLite's own replace(), and the last one compares with the built-in
// NOCASE collation, which folds the case of ASCII letters. An index on (key, name) then gives the
// order of names, and the sqlite3 shell or any other tool reads and writes the table without anything
// of this program's. compare() below gives the same order in the cursor's own searches, record by
// record.
namespace namecollation
{

// The generated column holding the ordering key of the name field `field`.
QString keyColumn(const QString &field);

// The generated columns to add to a table, in this order, for the key of `field`: each an
// "ADD COLUMN" clause ("NOME_ORDEM_1 TEXT AS (...) VIRTUAL"). The accents are folded in a few steps
// because SQLite's parser refuses deeper nesting than some twenty calls.
QStringList keyColumnDefinitions(const QString &field);

// <0, 0 or >0. `primaryOnly` ignores the tie-break, so "acucar" equals "AÇÚCAR": what a search typed
// by the user compares with.
int compare(QStringView a, QStringView b, bool primaryOnly = false);

} // namespace namecollation
