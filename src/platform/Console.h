#pragma once

#include <QString>

namespace console
{

// Writes `line` and a line end on standard output at once: the one trace a failed FTP exchange
// leaves outside the screen.
void printLine(const QString &line);

} // namespace console
