/*
 * Converts a field of the current record between its stored form and the text, numbers and dates
 * the program works with. Reads fetch from the cursor and convert by the field's declared type,
 * with an empty value giving "", 0 or a null date. Typed text is first parsed with the regional
 * settings, then checked against the field's limits, and only then handed to the cursor. A refused
 * value raises AppError before the cursor is touched, so the record keeps what it had.
 */
#include "data/Field.h"

#include "data/TableCursor.h"
#include "platform/AppError.h"
#include "platform/Cp1252.h"
#include "platform/Regional.h"

#include <cmath>

// The cut comes before the trimming, so a cut that lands on a blank leaves none behind: with size
// 5, "abcd efg" becomes "abcd " and then "abcd". Text made only of blanks becomes NULL. Memo
// fields, and text fields of size 0, are not cut.
QVariant storedText(const FieldDef &field, QStringView text)
{
    if (field.type == FieldType::Text && field.size > 0 && text.size() > field.size)
        text.truncate(field.size);
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return end == 0 ? QVariant() : QVariant(text.left(end).toString());
}

namespace
{

[[noreturn]] void invalidInteger(const QString &text, const QString &fieldName)
{
    throw AppError(QStringLiteral("'%1' não é um inteiro válido para o campo '%2'").arg(text, fieldName));
}

// A whole number of the field's range from a floating-point value, rounded half away from zero.
qint64 checkedInteger(const FieldDef &def, double value)
{
    // 2.5 gives 3 and -2.5 gives -3. The finite test is needed on its own because NaN answers
    // false to every comparison and would pass the bounds. All tests come before the cast, which
    // is undefined for a double that qint64 cannot hold.
    const double rounded = std::round(value);
    // The upper bound of a 64-bit range is not exact as a double; compare against 2^63 itself.
    if (!std::isfinite(rounded) || rounded < double(def.minInteger()) || rounded >= -double(def.minInteger())
        || rounded > double(def.maxInteger()))
        invalidInteger(regional::floatToStr(value), def.name);
    return qint64(rounded);
}

} // namespace

Field::Field(Table &table, TableCursor &cursor, const FieldDef &def, int index)
    : m_table(table)
    , m_cursor(cursor)
    , m_def(def)
    , m_index(index)
{
}

QVariant Field::value() const
{
    return m_cursor.currentValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    if (m_def.isText())
        return m_cursor.currentText(m_index);
    // Dates take the cursor's date directly; the remaining types go through the generic stored
    // value.
    if (m_def.type == FieldType::Date)
        return regional::dateToStr(asDate());
    return textOf(value());
}

// Works on the value passed in, not on the current record, so it serves values from any row. The
// stored ISO text of a date is parsed back first, to be shown in the regional form.
QString Field::textOf(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_def.type) {
    case FieldType::Number:
        return regional::floatToStr(v.toDouble());
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Date:
        return regional::dateToStr(QDate::fromString(v.toString(), Qt::ISODate));
    default:
        return v.toString();
    }
}

double Field::asFloat() const
{
    if (m_def.type == FieldType::Number)
        return m_cursor.currentNumber(m_index);
    if (m_def.type == FieldType::Integer)
        return m_cursor.storedValue(m_index).toDouble();
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    // Other types are read as typed numbers, so text that is not a number raises an error instead
    // of counting as 0.
    const auto number = regional::parseFloat(v.toString());
    if (!number)
        throw AppError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(v.toString()));
    return *number;
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (m_def.type == FieldType::Integer)
        return v.toLongLong();
    // The copy is widened so that the 64-bit limits apply even when the field itself is declared
    // narrower.
    FieldDef int64 = m_def;
    int64.wide = true;
    if (m_def.type == FieldType::Number)
        return checkedInteger(int64, v.toDouble());
    const auto number = regional::parseInteger(v.toString(), int64.minInteger(), int64.maxInteger());
    if (!number)
        invalidInteger(v.toString(), m_def.name);
    return *number;
}

qint32 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    // The reverse of asLargeInt(): the copy is narrowed, so 3000000000 in a wide field raises the
    // conversion error instead of wrapping to a negative number.
    FieldDef int32 = m_def;
    int32.wide = false;
    if (m_def.type == FieldType::Number)
        return qint32(checkedInteger(int32, v.toDouble()));
    if (m_def.type == FieldType::Integer) {
        const qint64 number = v.toLongLong();
        if (number < int32.minInteger() || number > int32.maxInteger())
            invalidInteger(QString::number(number), m_def.name);
        return qint32(number);
    }
    const auto number = regional::parseInt(v.toString());
    if (!number)
        invalidInteger(v.toString(), m_def.name);
    return *number;
}

QDate Field::asDate() const
{
    if (m_def.type != FieldType::Date)
        return {};
    return m_cursor.currentDate(m_index);
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

QString Field::displayTextOf(const QVariant &v) const
{
    // A format applies only to numeric fields; on other types it is ignored and the plain text is
    // shown.
    if (m_def.format.isEmpty() || (m_def.type != FieldType::Number && m_def.type != FieldType::Integer))
        return textOf(v);
    if (!v.isValid() || v.isNull())
        return {};
    return regional::formatFloat(m_def.format, v.toDouble());
}

// Edited numbers leave out the thousands separators, so the text reads back through the same
// conversion as anything else typed.
QString Field::editText() const
{
    if (m_def.format.isEmpty() || (m_def.type != FieldType::Number && m_def.type != FieldType::Integer))
        return asString();
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    // Removing the commas turns a format such as "#,##0.00" into "###0.00", leaving the decimal
    // places as they were.
    return regional::formatFloat(QString(m_def.format).remove(QLatin1Char(',')), v.toDouble());
}

QVariant Field::parse(const QString &text) const
{
    return parse(text, m_def.name);
}

// Gives the stored type but does not cut text or check its characters; checkedStored() does that
// on the way to the cursor. Empty text means NULL for every type except Lookup, which is refused
// whatever the text.
QVariant Field::parse(const QString &text, const QString &shownName) const
{
    switch (m_def.type) {
    case FieldType::Lookup:
        throw AppError(QStringLiteral("O campo '%1' não pode ser modificado").arg(shownName));
    case FieldType::Number: {
        if (text.isEmpty())
            return {};
        const auto number = regional::parseFloat(text);
        if (!number)
            throw AppError(
                QStringLiteral("'%1' não é um valor de ponto flutuante válido para o campo '%2'").arg(text, shownName));
        return *number;
    }
    case FieldType::Integer: {
        if (text.isEmpty())
            return {};
        const auto number = regional::parseInteger(text, m_def.minInteger(), m_def.maxInteger());
        if (!number)
            invalidInteger(text, shownName);
        return *number;
    }
    case FieldType::Date: {
        // Blanks alone also clear a date, while the numeric cases above treat only a truly empty
        // text as NULL.
        if (text.trimmed().isEmpty())
            return {};
        const auto date = regional::parseDate(text);
        if (!date)
            throw AppError(QStringLiteral("'%1' não é uma data válida").arg(text));
        return date->toString(Qt::ISODate);
    }
    default:
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
}

void Field::setValue(const QVariant &stored)
{
    m_cursor.setCurrentValue(m_index, checkedStored(stored, m_def.name));
}

// The last gate before the cursor for every setter. NULL passes for any type, since clearing a
// field has no limits to break.
QVariant Field::checkedStored(const QVariant &stored, const QString &shownName) const
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (m_def.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text = stored.toString();
        // The whole text is checked before storedText() cuts it, so a bad character beyond the
        // field's size is still refused rather than silently dropped.
        const qsizetype bad = cp1252::firstUnencodable(text);
        if (bad >= 0)
            throw AppError(QStringLiteral("O caractere %1 não pode ser gravado no campo '%2'.")
                               .arg(cp1252::describeCharacter(text, bad), shownName));
        return storedText(m_def, text);
    }
    case FieldType::Integer: {
        // A floating-point value has its range tested while still a double, because one far
        // outside the limits has no qint64 to compare.
        if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Float)
            return checkedInteger(m_def, stored.toDouble());
        const qint64 number = stored.toLongLong();
        if (number < m_def.minInteger() || number > m_def.maxInteger())
            invalidInteger(stored.toString(), shownName);
        return number;
    }
    default:
        // Numbers and dates are kept as given, so the caller must already hold the stored form: a
        // double, or ISO text.
        return stored;
    }
}

void Field::setAsString(const QString &text)
{
    setValue(parse(text));
}

void Field::setAsString(const QString &text, const QString &caption)
{
    // Does not go through setValue(), which would name the field by its stored name if the check
    // refused the text.
    m_cursor.setCurrentValue(m_index, checkedStored(parse(text, caption), caption));
}

// An integer field takes the rounded value, so 2.5 is stored as 3. A text field gets the number in
// regional notation.
void Field::setAsFloat(double value)
{
    if (m_def.type == FieldType::Integer)
        setValue(checkedInteger(m_def, value));
    else if (m_def.type == FieldType::Number)
        setValue(value);
    else
        setValue(regional::floatToStr(value));
}

void Field::setAsInteger(qint32 value)
{
    // The casts matter: checkedStored() leaves a Number untouched, so a plain int would reach the
    // cursor as an int instead of a double.
    if (m_def.type == FieldType::Number)
        setValue(double(value));
    else if (m_def.type == FieldType::Integer)
        setValue(qint64(value));
    else
        setValue(QString::number(value));
}

void Field::setAsDate(const QDate &date)
{
    if (m_def.type != FieldType::Date)
        throw AppError(QStringLiteral("O campo '%1' não é uma data").arg(m_def.name));
    // An invalid date clears the field.
    setValue(date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant());
}

void Field::clear()
{
    setValue(QVariant());
}
