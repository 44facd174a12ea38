/*
 * Small moves on a table the caller passes in, plus the quoting a text needs before entering a
 * filter.
 */
#include "consultation/ConsultaList.h"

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

QString quotedFilterText(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}
