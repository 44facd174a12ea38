#pragma once

#include <QString>

class Table;

// Moves shared by the query pages of the client register and the product catalogue.

// The nearest-name search. The table orders and compares names without regard to case or accents,
// so the text is searched as typed: "sil" finds "SILVA", "joao" finds "JOÃO", "parafuso p" finds
// "Parafuso Phillips". Moves `table` to the first record, in its current order, whose first order
// field is at least that text (the last record when none is).
void findNearestName(Table &table, const QString &typed);

// Switches the table's filter off and makes its first record current. The engine moves to the first
// record only when the filter was on, so the move is made here as well.
void showWholeList(Table &table);
