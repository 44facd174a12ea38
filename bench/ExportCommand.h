#pragma once

#include <QString>

// tarumo-bench export DB DIR: writes the sales export file of the database DB into the folder DIR as
// the transmission does (same writer, same name rule), without uploading or marking anything, and
// prints the file's path and the time taken. Returns the exit code.
int exportCommand(const QString &databasePath, const QString &folder);
