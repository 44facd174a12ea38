#pragma once

#include <QString>

// tarumo-bench update DB FILE: applies FILE to the database DB (created when missing) as the update
// screen does from "Lendo Arquivo..." on, and prints the time of each step. Returns the exit code.
int updateCommand(const QString &databasePath, const QString &filePath);

// Undoes the last update applied to the database at `databasePath`, as "Desfazer Última Atualização"
// does, printing the time taken.
int undoCommand(const QString &databasePath);
