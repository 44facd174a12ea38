/*
 * Prints a line in the local 8-bit encoding and flushes it.
 */
#include "platform/Console.h"

#include <cstdio>

namespace console
{

void printLine(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace console
