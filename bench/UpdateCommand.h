#pragma once

#include <QString>

// tarumo-bench update DB FILE: applies FILE to the database DB (created when missing) as the update
// screen does from "Lendo Arquivo..." on, and prints the time of each step. Returns the exit code.
int updateCommand(const QString &databasePath, const QString &filePath);
