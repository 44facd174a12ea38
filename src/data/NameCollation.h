#pragma once

#include <QStringView>

struct sqlite3;

// The order of names as a Portuguese reader expects it: letters compare without regard to case or
// accents ("AÇÚCAR" among the "AC..." names, "óleo" with "OLEO"); names equal in that sense keep a
// fixed order by their exact characters. The same order is the SQLite collation `namecollation::name`
// (for ORDER BY and its index) and compare() below (for the cursor's own searches), so both agree
// record by record.
namespace namecollation
{

inline constexpr const char *name = "PTBR";

// Registers the collation on a connection; every connection that writes a table with a name index
// needs it.
void registerOn(sqlite3 *db);

// <0, 0 or >0. `primaryOnly` ignores the tie-break, so "acucar" equals "AÇÚCAR": what a search typed
// by the user compares with.
int compare(QStringView a, QStringView b, bool primaryOnly = false);

} // namespace namecollation
