#include "data/NameCollation.h"

#include "platform/AppError.h"

#include <QString>
#include <sqlite3.h>

#include <array>
#include <cstring>

namespace namecollation
{

namespace
{

// The letter without its accent, in upper case, for every character up to U+00FF; any other
// character stands for itself.
constexpr std::array<char16_t, 256> buildFolds()
{
    std::array<char16_t, 256> folds {};
    for (int c = 0; c < 256; ++c)
        folds[size_t(c)] = char16_t(c >= 'a' && c <= 'z' ? c - 32 : c);
    constexpr const char16_t *groups[] = {
        u"AÀÁÂÃÄÅàáâãäå",
        u"CÇç",
        u"EÈÉÊËèéêë",
        u"IÌÍÎÏìíîï",
        u"NÑñ",
        u"OÒÓÔÕÖòóôõö",
        u"UÙÚÛÜùúûü",
        u"YÝýÿ",
    };
    for (const char16_t *group : groups)
        for (const char16_t *c = group + 1; *c; ++c)
            folds[*c] = group[0];
    return folds;
}

constexpr std::array<char16_t, 256> folds = buildFolds();

char32_t fold(char32_t c)
{
    return c < 256 ? folds[c] : c;
}

// Code points of UTF-16 text.
struct Utf16Reader {
    QStringView text;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    char32_t next()
    {
        const char16_t c = text[pos++].unicode();
        if (QChar::isHighSurrogate(c) && pos < text.size() && QChar::isLowSurrogate(text[pos].unicode()))
            return QChar::surrogateToUcs4(c, text[pos++].unicode());
        return c;
    }
};

// Code points of UTF-8 text as SQLite hands it over (well formed: SQLite wrote it from UTF-16).
struct Utf8Reader {
    const unsigned char *data;
    int size;
    int pos = 0;

    bool atEnd() const { return pos >= size; }
    char32_t next()
    {
        const unsigned char c = data[pos++];
        if (c < 0x80)
            return c;
        const int extra = c >= 0xF0 ? 3 : (c >= 0xE0 ? 2 : 1);
        char32_t value = c & (0x3F >> extra);
        for (int i = 0; i < extra && pos < size; ++i)
            value = (value << 6) | (data[pos++] & 0x3F);
        return value;
    }
};

// Folded characters first; when those are equal, the exact code points.
template <typename Reader> int comparePrimary(Reader a, Reader b)
{
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t x = fold(a.next());
        const char32_t y = fold(b.next());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.atEnd() ? (b.atEnd() ? 0 : -1) : 1;
}

template <typename Reader> int compareExact(Reader a, Reader b)
{
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t x = a.next();
        const char32_t y = b.next();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.atEnd() ? (b.atEnd() ? 0 : -1) : 1;
}

int compareUtf8(void *, int sizeA, const void *a, int sizeB, const void *b)
{
    const Utf8Reader x { static_cast<const unsigned char *>(a), sizeA };
    const Utf8Reader y { static_cast<const unsigned char *>(b), sizeB };
    const int primary = comparePrimary(x, y);
    if (primary != 0)
        return primary;
    // UTF-8 byte order is code point order.
    const int common = std::memcmp(a, b, size_t(std::min(sizeA, sizeB)));
    return common != 0 ? common : (sizeA < sizeB ? -1 : (sizeA > sizeB ? 1 : 0));
}

} // namespace

void registerOn(sqlite3 *db)
{
    if (sqlite3_create_collation_v2(db, name, SQLITE_UTF8, nullptr, compareUtf8, nullptr) != SQLITE_OK)
        throw AppError(QStringLiteral("Não foi possível registrar a ordem de nomes: %1")
                           .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

int compare(QStringView a, QStringView b, bool primaryOnly)
{
    const int primary = comparePrimary(Utf16Reader { a }, Utf16Reader { b });
    if (primary != 0 || primaryOnly)
        return primary;
    return compareExact(Utf16Reader { a }, Utf16Reader { b });
}

} // namespace namecollation
