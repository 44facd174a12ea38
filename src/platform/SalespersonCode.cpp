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
    const QStringView name = withoutTrailingBlanks(code);
    for (QChar c : name)
        if (forbidden(c))
            return false;
    return !name.contains(u".."_s);
}

QString fileNamePart(const QString &code)
{
    if (!usableInFileName(code))
        throw AppError(u"O código de vendedor gravado nos parâmetros não pode fazer parte de um nome de arquivo; "
                       u"corrija-o nos parâmetros do sistema"_s);
    return withoutTrailingBlanks(code).toString();
}

} // namespace salespersoncode
