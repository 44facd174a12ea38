#pragma once

#include "data/TableDef.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Table;
class TableCursor;

// One declared field of a table object, read and written through the table's current record.
// Values are kept in their stored form: text as QString (empty text is NULL), numbers as double,
// integers as qint64, dates as ISO "yyyy-MM-dd" text. An empty field reads as "", 0 or a null date
// (which compares before every real date).
class Field
{
public:
    Field(Table &table, TableCursor &cursor, const FieldDef &def, int index);

    const QString &name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    const QString &format() const { return m_def.format; }
    const QString &mask() const { return m_def.mask; }
    const FieldDef &definition() const { return m_def; }
    Table &table() const { return m_table; }
    int index() const { return m_index; }
    bool isReadOnly() const { return m_def.type == FieldType::Lookup; }

    bool isNull() const;
    QVariant value() const; // stored form
    QString asString() const; // plain text: "1234,5", "05/03/2014"
    double asFloat() const;
    qint32 asInteger() const; // raises the integer conversion error outside the 32-bit range
    qint64 asLargeInt() const;
    QDate asDate() const;
    QString displayText() const; // with the field's format ("1.234,50")
    QString editText() const; // as displayText, without thousands separators
    // The same conversions for a stored value of this field read elsewhere (a grid's row).
    QString textOf(const QVariant &stored) const;
    QString displayTextOf(const QVariant &stored) const;

    // Stored form. Text is cut to the field's size and kept without trailing blanks; a character
    // Windows-1252 cannot hold, or an integer outside the field's range, is refused with AppError.
    void setValue(const QVariant &stored);
    void setAsString(const QString &text); // converts with the regional settings; "" clears
    // The same for a text typed on a screen: a refusal names the field by `caption`, the name the user
    // knows it by there, instead of by its stored name.
    void setAsString(const QString &text, const QString &caption);
    void setAsFloat(double value);
    void setAsInteger(qint32 value);
    void setAsDate(const QDate &date);
    void clear();

    // The stored form of a typed text, or an AppError with the conversion message.
    QVariant parse(const QString &text) const;

private:
    QVariant parse(const QString &text, const QString &shownName) const;
    QVariant checkedStored(const QVariant &stored, const QString &shownName) const;

    Table &m_table;
    TableCursor &m_cursor;
    FieldDef m_def;
    int m_index;
};
