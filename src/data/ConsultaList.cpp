/*
 * Search and reset moves that work on whichever table they are given.
 */
#include "data/ConsultaList.h"

#include "data/Table.h"

void findNearestName(Table &table, const QString &typed)
{
    table.findNearest(typed);
}

void showWholeList(Table &table)
{
    table.setFiltered(false);
    table.first();
}
