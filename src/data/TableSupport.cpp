/*
 * Orders and parses values in the form the tables store them. compareStored ranks two values by
 * storage class first and looks at their contents only when the classes match; sameStored is
 * equality under that same comparison. isoDate and splitFields turn stored text into a date and
 * into field names, and nothing here keeps state between calls.
 */
#include "data/TableSupport.h"

#include "data/NameCollation.h"

namespace
{

// Sort class of a stored value, as SQLite orders them: NULL, then numbers, then text.
int storageClass(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return 1;
    default:
        return 2;
    }
}

} // namespace

int compareStored(const QVariant &a, const QVariant &b, TextOrder order)
{
    const int ca = storageClass(a);
    const int cb = storageClass(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    if (ca == 0)
        return 0;
    if (ca == 1) {
        // Integers and reals share one class and meet as doubles, so the integer 2 equals the real
        // 2.0.
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (order != TextOrder::Exact)
        return namecollation::compare(a.toString(), b.toString(), order == TextOrder::NamePrimary);
    // UTF-16 order equals SQLite's UTF-8 byte order for every character outside the surrogate range.
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameStored(const QVariant &a, const QVariant &b)
{
    // Two NULLs count as the same here, unlike with SQL's "=".
    return compareStored(a, b) == 0;
}

QDate isoDate(QByteArrayView text)
{
    // Reads without a bounds check, so it may run only after the length test below. On
    // "2024-03-15", digits(5, 2) gives 3; a non-digit gives -1.
    const auto digits = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return {};
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    // A well-formed but impossible date such as "2023-02-30" also ends as an invalid QDate.
    return year < 0 || month < 0 || day < 0 ? QDate() : QDate(year, month, day);
}

QStringList splitFields(const QString &list)
{
    QStringList names;
    // SkipEmptyParts drops only truly empty parts; the trimmed test also drops blank ones, so "A;
    // ;B" gives A and B.
    for (const QString &part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    return names;
}
