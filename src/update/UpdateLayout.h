#pragma once

#include "data/TableDef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

// The record layouts of the head office's update file. A line is the record type in columns 1-3 and
// the body in columns 4-1003; every field of a type lies at a fixed place of the body. The writer of
// the file is another system, so every column and width here is part of the interface with it.
namespace updatefile
{

inline constexpr int typeLength = 3;
inline constexpr int maxBodyLength = 1000;

// Where one field of a record lies in the body: first column counted from 1, and width.
struct Slot {
    int first = 1;
    int width = 0;
    QString field;
    bool blankIsEmpty = false; // a slot of blanks leaves the field empty instead of being invalid
};

struct Layout {
    QString type; // "CLI"
    QString table; // table object the records go to ("Clientes")
    QList<Slot> fieldSlots;
};

// The layout of a record type ("CID", "CLI", "PRO", "CTA", "VEN", "ITE", "FOR", "TIP", "TBL", "TBI",
// "PAR"); throws AppError for any other code.
const Layout &layout(const QString &type);

// The eleven layouts by number, and the number of a type code's layout: -1 for any other code
// (the comparison is exact, with regard to case).
inline constexpr int recordTypeCount = 11;
const Layout &layout(int index);
int layoutIndex(QByteArrayView type);

// The parts of a line of the file (its Windows-1252 bytes; one byte is one character): the record
// type and the body.
QByteArrayView typeOf(QByteArrayView line);
QByteArrayView bodyOf(QByteArrayView line);

// The characters of a slot: fewer when the body ends inside it, none when it ends before it.
QByteArrayView cut(QByteArrayView body, int first, int width);

// The value a field stores for one slot, exactly as the table layer would store it: text cut to the
// field's size without trailing blanks, numbers as double, integers as qint64, dates as ISO text,
// and nothing (NULL) for an empty field.
struct Value {
    enum class Kind { Empty, Text, Number, Integer };
    Kind kind = Kind::Empty;
    QByteArrayView text; // UTF-8, for a text or a date
    double number = 0;
    qint64 integer = 0;
};

// Converts the slots of one record after another, without a QString on the way: a full update
// converts some ten million of them. The texts of the values point into the converter's own buffer
// and stay valid until the next clear(), so all the values of a record can be bound before it is
// stored.
class RecordConverter
{
public:
    explicit RecordConverter(const QDate &today);

    // Starts a new record; the texts of the previous one are gone.
    void clear();

    // The value of `slot` of `body` for `field`. A slot that lies wholly after the end of the body
    // leaves the field empty; a slot of blanks is invalid for a number, an integer or a date unless
    // `slot.blankIsEmpty`. An invalid value raises AppError with the table layer's conversion message.
    Value value(const FieldDef &field, QByteArrayView body, const Slot &slot);

    // Windows-1252 bytes as UTF-8, kept like the texts of the values.
    QByteArrayView utf8(QByteArrayView bytes);

private:
    char *reserve(qsizetype size);

    QByteArray m_texts;
    QDate m_today;
};

} // namespace updatefile
