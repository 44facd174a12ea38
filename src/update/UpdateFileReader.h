#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Reads an update file line by line, decoding Windows-1252. A full update weighs some hundred
// megabytes, so the file is streamed in blocks instead of being held whole in memory.
//
// Line ends follow cp1252::readLines: CR LF, a lone LF and a lone CR each end a line. The head office
// writes CR LF; accepting the other two keeps a file that passed through a Unix tool or an old Mac
// editor readable instead of turning it into one endless line. The last line needs no line end, and
// a final line end adds no empty line.
class UpdateFileReader
{
public:
    // Lines are cut to their first `lineLimit` characters. Throws AppError when the file cannot be
    // opened or starts with a Unicode byte-order mark.
    explicit UpdateFileReader(const QString &path, qsizetype lineLimit);

    // The next line without its line end; false at the end of the file. Throws AppError on a read error.
    bool readLine(QString &line);

private:
    bool fill();
    void keep(const char *data, qsizetype size);

    QFile m_file;
    qsizetype m_lineLimit;
    QByteArray m_buffer; // the block being read
    qsizetype m_pos = 0; // the first byte of the block not yet read
    QByteArray m_line; // the kept characters of the line being read
    bool m_skipLf = false; // the previous line ended with a CR at the end of a block
};
