#pragma once

#include <QString>

class QFileDevice;

// The checks that every byte of a report file reached the disk before it takes its final name. A
// buffered write can fail only when the buffer is flushed, and a full disk may be noticed only then
// or at the sync; without these checks a cut or empty file would be renamed into place as if whole.

// Flushes `file` (open for writing, not yet committed), syncs it to the disk and compares its size on
// disk with what was written; then makes it private to the user (0600: an order names its client).
// Raises AppError naming the cause ("Não há espaço em disco…") for the file `path`.
void confirmaGravacao(QFileDevice &file, const QString &path);

// For a file another library has written and closed at `written`: syncs it and makes it private;
// whether it is whole is for its writer to check.
void confirmaGravacao(const QString &written, const QString &path);

// The text of a failure to write `path`, `full` when the disk ran out of space, with the system's
// own `detail` after it.
QString falhaGravacaoTexto(const QString &path, bool full, const QString &detail);
