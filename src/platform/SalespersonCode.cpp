/*
 * Judges whether a salesperson code can stand in a file name and gives the part that does. One
 * function looks for the first obstacle and words it; both the yes/no test and the throwing
 * extraction rely on its answer, so they cannot disagree. Blanks at the end are dropped before the
 * check and again before the name part is returned.
 */
#include "platform/SalespersonCode.h"

#include "platform/AppError.h"

using namespace Qt::StringLiterals;

namespace salespersoncode
{

namespace
{

QStringView withoutTrailingBlanks(QStringView code)
{
    while (!code.isEmpty() && code.back() == u' ')
        code.chop(1);
    return code;
}

bool forbidden(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c == u' '
        || QStringView(u"\\/:<>\"|?*").contains(c);
}

} // namespace

bool usableInFileName(QStringView code)
{
    return whyNotUsable(code).isEmpty();
}

QString whyNotUsable(QStringView code)
{
    const QStringView name = withoutTrailingBlanks(code);
    // The first forbidden character decides the message: "A/B:" is reported for '/', not for ':'.
    for (QChar c : name) {
        if (!forbidden(c))
            continue;
        if (c == u' ')
            return u"tem um espaço em branco"_s;
        // Only forbidden characters get here, so 0x7F and above means 0x7F to 0x9F; an accented
        // letter such as É (0xC9) was already passed over.
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            return u"tem um caractere de controle"_s;
        return u"tem o caractere '%1'"_s.arg(c);
    }
    return name.contains(u".."_s) ? u"tem dois pontos seguidos (..)"_s : QString();
}

QString fileNamePart(const QString &code)
{
    if (const QString why = whyNotUsable(code); !why.isEmpty())
        throw AppError(u"O código de vendedor gravado nos parâmetros não pode fazer parte de um nome de arquivo (%1); "
                       u"corrija o \"Código Vendedor\" nos parâmetros do sistema"_s.arg(why));
    return withoutTrailingBlanks(code).toString();
}

} // namespace salespersoncode
