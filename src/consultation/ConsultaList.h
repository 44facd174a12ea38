#pragma once

#include <QString>

class Table;

// Moves shared by the query pages of the client register and the product catalogue.

// The nearest-name search. Names are entered upper-cased and the table compares exactly, so the typed
// text is upper-cased before the search: "sil" finds "SILVA", "joão" finds "JOÃO". Moves `table` to
// the first record, in its current order, whose first order field is at least that text (the last
// record when none is).
void findNearestName(Table &table, const QString &typed);

// Switches the table's filter off and makes its first record current. The engine moves to the first
// record only when the filter was on, so the move is made here as well.
void showWholeList(Table &table);

// A text as a quoted literal of the filter language: between apostrophes, an apostrophe inside doubled.
QString quotedFilterText(QString text);
