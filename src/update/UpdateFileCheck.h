#pragma once

#include <QString>

class TDados;

// Refuses, before anything is changed, a file that is not an update of the head office although it
// was offered as one: the sales export of the same folder (it holds order records, "PED" or "OBS"),
// or any file that would empty a master table it carries no record for (a table with records here
// and no line of its type in the file). Throws AppError naming the file and the reason.
void checkUpdateFile(TDados &dados, const QString &path);
