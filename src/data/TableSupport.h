#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The last text a walk's stream gave for a date field, with the date it was parsed as. The items of
// one sale, and of one day in a file listed by date, repeat their date: equal bytes need no second
// parse.
class RepeatedText
{
public:
    // Whether `bytes` are the last ones; when not, they become the last ones and the date kept for
    // the old ones is forgotten.
    bool same(QByteArrayView bytes)
    {
        if (m_known && std::string_view(bytes.data(), size_t(bytes.size())) == m_bytes)
            return true;
        m_bytes.assign(bytes.data(), size_t(bytes.size()));
        m_known = true;
        date.reset();
        return false;
    }

    std::optional<QDate> date; // the date they were parsed as

private:
    std::string m_bytes; // keeps its room from one record to the next
    bool m_known = false;
};

// The texts a walk's stream gave lately for one field, each with its value. A file listed by date
// names a different client on nearly every item, but the same few thousand clients over and over:
// converting every code to a new string cost the walk more than reading it from the file. Each text
// takes the slot its hash names, in place of the one there, so a miss costs one conversion as
// before and the memory stays fixed; the slots are made at the first text, so that a field no walk
// reads costs nothing.
class RecentTexts
{
public:
    // The text value of `bytes`, valid until the next call. The items of one sale repeat their
    // client: the last text is compared before any hashing.
    const QVariant &value(QByteArrayView bytes)
    {
        const std::string_view text(bytes.data(), size_t(bytes.size()));
        if (m_last && m_last->holds(text))
            return m_last->value;
        if (m_slots.empty())
            m_slots.resize(slotCount);
        Slot &slot = m_slots[std::hash<std::string_view> {}(text) & (slotCount - 1)];
        if (!slot.holds(text)) {
            slot.filled = true;
            slot.bytes.assign(text);
            slot.value = QVariant(QString::fromUtf8(bytes)); // text stays text whatever the field's type
        }
        m_last = &slot;
        return slot.value;
    }

private:
    static constexpr size_t slotCount = 4096; // a power of two
    struct Slot {
        std::string bytes;
        QVariant value;
        bool filled = false;

        bool holds(std::string_view text) const { return filled && text == bytes; }
    };
    std::vector<Slot> m_slots;
    const Slot *m_last = nullptr;
};
