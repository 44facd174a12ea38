#pragma once

#include <QString>

// tarumo-bench walk DB: opens the data module on DB as the program does and walks the sale items
// (the stored table HistoricoItens, through the cursor `Vendas` that sees all of it) from First to Eof
// reading CLIENTE, DATA and TOTAL through the fields, as a screen would. Each figure is printed beside
// its floor, raw SQLite doing the same reads on the same file, measured in the same run, program and
// floor interleaved; the medians of three rounds. Returns the exit code.
int walkCommand(const QString &databasePath);
