#pragma once

class DBGrid;

// Keeps the column widths the user drags in `grid` for the next time its window opens, per user
// (QSettings, user scope, "Tarumo/colunas"), under the names of the grid's window and of the grid and
// by field, so that a column added or moved later finds its own width. The widths are read when the
// grid is first shown and written whenever it is hidden; only columns whose width the user changed
// are written, so the program's own widths still reach every column the user never touched.
void rememberColumnWidths(DBGrid &grid);
