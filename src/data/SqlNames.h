#pragma once

#include <QString>

// A table, column or index name as SQL text: between double quotes, any double quote inside doubled.
// Every statement the engine and the bulk loads build names its objects through this.
inline QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
