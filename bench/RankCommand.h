#pragma once

#include <QString>

// tarumo-bench rank DB cliente|produto START END: ranks the sale items of DB dated from START to END
// (dd/mm/yyyy) into its result tables exactly as the statistics screen's "&Gerar" does, and prints
// the time taken and TotalGeral, beside the time of the single GROUP BY query that totals the same
// groups in raw SQLite. Returns the exit code.
int rankCommand(const QString &databasePath, const QString &tipo, const QString &inicio, const QString &fim);
