#pragma once

#include "data/TableDef.h"

#include <QString>
#include <QVariantList>

// A filter text turned into a SQL condition whose values are bound parameters. Accepted forms:
// comparisons FIELD op value with op one of = <> < > <= >=, joined by AND / OR, with parentheses;
// values are 'text' (an apostrophe inside doubled), numbers (sign, digits, "." or "," decimals) or, on
// date fields, 'dd/mm/yyyy'. Field names are matched without regard to case.
struct CompiledFilter {
    QString sql; // condition over quoted column names with "?" for every value
    QVariantList values; // in the order of the "?"
};

// Throws AppError with a Portuguese message when the text is not a valid filter for `table`.
CompiledFilter compileFilter(const QString &text, const TableDef &table);

// A text as a quoted literal of the filter language: between apostrophes, an apostrophe inside doubled.
QString quotedFilterText(QString text);
