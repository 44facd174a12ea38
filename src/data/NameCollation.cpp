#include "data/NameCollation.h"

#include "data/SqlNames.h"

#include <array>
#include <vector>

namespace namecollation
{

namespace
{

// Each letter with its accented forms, upper and lower case. The folded form is the plain lower-case
// letter, since NOCASE compares ASCII letters as lower case.
constexpr const char16_t *accentGroups[] = {
    u"aàáâãäåÀÁÂÃÄÅ",
    u"cçÇ",
    u"eèéêëÈÉÊË",
    u"iìíîïÌÍÎÏ",
    u"nñÑ",
    u"oòóôõöÒÓÔÕÖ",
    u"uùúûüÙÚÛÜ",
    u"yýÿÝ",
};

// The letter without its accent, in lower case, for every character up to U+00FF; any other
// character stands for itself.
constexpr std::array<char16_t, 256> buildFolds()
{
    std::array<char16_t, 256> folds {};
    for (int c = 0; c < 256; ++c)
        folds[size_t(c)] = char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const char16_t *group : accentGroups)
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

template <typename Fold> int compareWith(QStringView a, QStringView b, Fold f)
{
    Utf16Reader x { a };
    Utf16Reader y { b };
    while (!x.atEnd() && !y.atEnd()) {
        const char32_t p = f(x.next());
        const char32_t q = f(y.next());
        if (p != q)
            return p < q ? -1 : 1;
    }
    return x.atEnd() ? (y.atEnd() ? 0 : -1) : 1;
}

// Accented characters replaced per generated column: well below the parser's nesting limit.
constexpr size_t replacesPerColumn = 18;

} // namespace

QString keyColumn(const QString &field)
{
    return field + QStringLiteral("_ORDEM");
}

QStringList keyColumnDefinitions(const QString &field)
{
    std::vector<std::pair<QChar, QChar>> replacements;
    for (const char16_t *group : accentGroups)
        for (const char16_t *c = group + 1; *c; ++c)
            replacements.emplace_back(QChar(*c), QChar(group[0]));
    // Most names are plain ASCII: their steps stay NULL, and the key is the name itself.
    QString source = QStringLiteral("CASE WHEN %1 GLOB '*[^ -~]*' THEN %1 END").arg(quotedName(field));
    QStringList definitions;
    for (size_t from = 0; from < replacements.size(); from += replacesPerColumn) {
        const size_t to = std::min(from + replacesPerColumn, replacements.size());
        QString expression = source;
        for (size_t i = from; i < to; ++i)
            expression = QStringLiteral("replace(%1,'%2','%3')")
                             .arg(expression, replacements[i].first, replacements[i].second);
        const bool last = to == replacements.size();
        const QString name
            = last ? keyColumn(field) : keyColumn(field) + QStringLiteral("_%1").arg(definitions.size() + 1);
        if (last)
            expression = QStringLiteral("coalesce(%1,%2)").arg(expression, quotedName(field));
        definitions << QStringLiteral("%1 TEXT%2 AS (%3) VIRTUAL")
                           .arg(quotedName(name), last ? QStringLiteral(" COLLATE NOCASE") : QString(), expression);
        source = quotedName(name);
    }
    return definitions;
}

int compare(QStringView a, QStringView b, bool primaryOnly)
{
    const int primary = compareWith(a, b, fold);
    if (primary != 0 || primaryOnly)
        return primary;
    return compareWith(a, b, [](char32_t c) { return c; });
}

} // namespace namecollation
