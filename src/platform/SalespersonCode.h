#pragma once

#include <QString>
#include <QStringView>

// The salesperson code becomes part of local and remote file names (the update file, the sales
// export), so a code that could leave the exchange folder, name another drive or break a file name
// on Windows is refused, both where it is stored and where a file name is built from it.
namespace salespersoncode
{

// True when `code` can stand in a file name: no control character, none of \ / : < > " | ? *, no two
// dots in a row and no blank before its last character. Blanks at its end are not part of the name.
bool usableInFileName(QStringView code);

// What keeps `code` out of a file name, as the salesperson reads it ("tem um espaço em branco",
// "tem o caractere ':'"); empty when the code is usable.
QString whyNotUsable(QStringView code);

// The part of a file name that `code` gives: the code without its blanks at the end. Throws AppError
// when the code is not usable in a file name.
QString fileNamePart(const QString &code);

} // namespace salespersoncode
