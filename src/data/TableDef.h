#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <limits>

// How a table object and its fields are declared. The data module declares every table once with
// these structures; the SQL schema, the checks at start and the field objects all come from them.

enum class FieldType { Text, Number, Integer, Date, Memo, Lookup };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0; // characters, for text fields
    bool wide = false; // integer fields: 64-bit range instead of the usual 32-bit
    QString format; // display and edit pattern of numbers ("###,##0.00")
    QString mask; // input mask of bound edits ("99999-999")
    // Lookup fields only: the value of `lookupResult` in the record of `lookupTable` (a table object
    // name) whose `lookupKey` equals this record's `keyField`.
    QString keyField;
    QString lookupTable;
    QString lookupKey;
    QString lookupResult;

    bool isStored() const { return type != FieldType::Lookup; }
    bool isText() const { return type == FieldType::Text || type == FieldType::Memo; }
    // Names of people and things sort and search without regard to case and accents, in Portuguese
    // order; codes and every other text stay exact.
    bool isName() const
    {
        return type == FieldType::Text
            && (name == QLatin1String("NOME") || name == QLatin1String("NOME_CLIENTE")
                || name == QLatin1String("DESCRICAO"));
    }
    qint64 minInteger() const { return wide ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint32>::min(); }
    qint64 maxInteger() const { return wide ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint32>::max(); }
};

struct TableDef {
    QString name; // table object name ("Clientes")
    QString file; // stored file name as declared ("Clientes.DB")
    QList<FieldDef> fields;
    QString order; // ";"-separated order fields; empty for the stored order
    QString masterTable; // master table object name, empty when unlinked
    QString masterField; // field of the master matched by the first order field
    bool openAtStart = true;
    // Further indexes, each a ";"-separated field list: orders the screens switch to at run time and
    // the keys of lookups, so that ordering, linking and looking up stay fast on large tables.
    QStringList indexes;

    const FieldDef *field(const QString &fieldName) const
    {
        for (const FieldDef &f : fields)
            if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }
};

// The stored table a file name stands for: file names match without regard to case or extension.
inline QString storedTableName(const QString &file)
{
    return file.section(QLatin1Char('.'), 0, 0).toLower();
}

// The stored form of a text for `field`: cut to the field's size, without trailing blanks (leading
// blanks stay), empty as NULL. Every writer stores text this way, so that comparisons between values
// typed on a screen and values loaded from a fixed-width file are exact.
QVariant storedText(const FieldDef &field, QStringView text);
