#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>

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

// The last text a walk's stream gave for one field, with what it was turned into. The items of one
// sale repeat their client and date, and bytes equal to the last ones need no second conversion.
class RepeatedText
{
public:
    // Whether `bytes` are the last ones; when not, they become the last ones and what was kept for
    // the old ones is forgotten.
    bool same(QByteArrayView bytes)
    {
        if (m_known && std::string_view(bytes.data(), size_t(bytes.size())) == m_bytes)
            return true;
        m_bytes.assign(bytes.data(), size_t(bytes.size()));
        m_known = true;
        text.reset();
        date.reset();
        return false;
    }

    std::optional<QString> text; // the text the bytes were read as
    std::optional<QDate> date; // the date they were parsed as

private:
    std::string m_bytes; // keeps its room from one record to the next
    bool m_known = false;
};
