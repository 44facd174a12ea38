#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QStringList>
#include <QVariant>

// What the parts of the table engine (Table*.cpp) share about stored values.

// How text compares: exactly (SQLite's binary collation), in the order of names, or in the order of
// names without its tie-break (what a typed search compares with).
enum class TextOrder { Exact, Name, NamePrimary };

// Compares two stored values exactly as SQLite's ORDER BY does with the binary collation, or in the
// order of names (NameCollation.h).
int compareStored(const QVariant &a, const QVariant &b, TextOrder order = TextOrder::Exact);
bool sameStored(const QVariant &a, const QVariant &b);

// A stored date ("yyyy-MM-dd"); anything else reads as no date.
QDate isoDate(QByteArrayView text);

// The field names of a ";"-separated list.
QStringList splitFields(const QString &list);
