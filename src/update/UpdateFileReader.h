#pragma once

#include "platform/Utf8Detector.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// Reads an update file line by line, as the Windows-1252 bytes it holds. A full update weighs some
// hundred megabytes, so the file is streamed in blocks instead of being held whole in memory, and
// the lines are handed over undecoded: the loader converts only what it stores.
//
// Line ends follow cp1252::readLines: CR LF, a lone LF and a lone CR each end a line. The head office
// writes CR LF; accepting the other two keeps a file that passed through a Unix tool or an old Mac
// editor readable instead of turning it into one endless line. A final line end adds no empty line.
// The head office ends every line, the last one too; a last line without its end is read all the
// same, and lastLineCut() tells it, as a transfer broken off in the middle of a line leaves it.
class UpdateFileReader
{
public:
    // Lines are cut to their first `lineLimit` bytes (one byte is one character). Throws AppError when the file cannot
    // be opened or starts with a Unicode byte-order mark.
    // A file saved as UTF-8 without a mark is told by its bytes (Utf8Detector): readLine throws AppError
    // when it reaches the end of such a file, so a first pass over a file refuses it before anything
    // is changed.
    explicit UpdateFileReader(const QString &path, qsizetype lineLimit);

    // The next line without its line end, valid until the next call; false at the end of the file.
    // Throws AppError on a read error.
    bool readLine(QByteArrayView &line);

    // Once readLine() returned false: true when the last line of the file had no line end.
    bool lastLineCut() const { return m_lastLineCut; }

private:
    bool fill();
    qsizetype next(char c, qsizetype &found);
    void keep(const char *data, qsizetype size);

    QFile m_file;
    qsizetype m_lineLimit;
    QByteArray m_buffer; // the block being read
    qsizetype m_pos = 0; // the first byte of the block not yet read
    QByteArray m_line; // the kept characters of the line being read
    qsizetype m_nextCr = -1; // where the next CR and LF of the block are, once searched
    qsizetype m_nextLf = -1;
    bool m_skipLf = false; // the previous line ended with a CR at the end of a block
    bool m_lastLineCut = false;
    Utf8Detector m_utf8;
};
