#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Windows-1252 text files with CR LF line ends, read and written byte-exact: the program exchanges
// these files with other systems, so every byte must survive a read/write round trip.
namespace cp1252
{

// Every byte maps to one character; 0x80-0x9F follow Windows-1252, and the five bytes it leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
QString decode(const QByteArray &bytes);

// Appends the UTF-8 form of Windows-1252 bytes (the text decode gives) to `utf8`, without going
// through a QString: bulk loads store millions of fields this way.
void appendUtf8(QByteArrayView bytes, QByteArray &utf8);

// Exact inverse of decode; throws AppError naming the first character Windows-1252 cannot hold.
QByteArray encode(const QString &text);

// Index of the first character Windows-1252 cannot hold, or -1 when it can hold them all.
qsizetype firstUnencodable(QStringView text);

// The character at `index` as a message names it: "'Ş' (U+015E)"; a surrogate pair is one character.
QString describeCharacter(QStringView text, qsizetype index);

// Reads a whole file and splits it into lines at CR LF, lone LF or lone CR; the last line needs no
// line end and a final line end adds no empty line. Throws AppError when the file cannot be read.
QStringList readLines(const QString &path);

// Writes each line followed by CR LF through CheckedFile: the file is either fully replaced, synced
// and private to its owner, or left as it was. Throws AppError on an unencodable character or a write
// failure, naming its cause.
void writeLines(const QString &path, const QStringList &lines);

} // namespace cp1252
