#pragma once

#include "data/TableDef.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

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

// The staged parts of a line of the file: the record type and the body.
QString typeOf(QStringView line);
QString bodyOf(QStringView line);

// The characters of a slot: fewer when the body ends inside it, none when it ends before it.
QStringView cut(QStringView body, int first, int width);

// The value a field stores for one slot of a body, exactly as the table layer would store it: text
// cut to the field's size without trailing blanks, numbers as double, integers as qint64, dates as
// ISO text, and an empty field as an invalid QVariant. A slot that lies wholly after the end of the
// body leaves the field empty; a slot of blanks is invalid for a number, an integer or a date unless
// `slot.blankIsEmpty`. An invalid value raises AppError with the table layer's conversion message.
QVariant slotValue(const FieldDef &field, QStringView body, const Slot &slot, const QDate &today);

} // namespace updatefile
