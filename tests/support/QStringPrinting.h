#pragma once

#include <QString>

#include <ostream>

// Readable texts in failure messages, quoted; found by argument-dependent lookup, as QString lives in
// the global namespace.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
