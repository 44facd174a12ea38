/*
 * Converts between Windows-1252 bytes and QString, and reads and writes whole text files in that
 * encoding. One table of 32 characters serves both directions: decoding indexes it and encoding
 * searches it, so a byte that is decoded and encoded again comes back unchanged. Decoding accepts
 * every byte, while encode() throws AppError at the first character that has none. appendUtf8()
 * goes from the bytes straight to UTF-8 without building a QString.
 */
#include "platform/Cp1252.h"

#include "platform/AppError.h"
#include "platform/CheckedFile.h"

#include <QFile>
#include <array>
#include <cstring>
#include <optional>

namespace cp1252
{

namespace
{

// Characters of bytes 0x80-0x9F; all other bytes equal their Unicode code point.
constexpr std::array<char16_t, 32> highControlRange = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021', // 0x80
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F', // 0x88
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', // 0x90
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178', // 0x98
};

constexpr unsigned char firstHighControl = 0x80;
constexpr unsigned char lastHighControl = 0x9F;

char16_t decodeByte(unsigned char byte)
{
    if (byte >= firstHighControl && byte <= lastHighControl)
        return highControlRange[byte - firstHighControl];
    return byte;
}

// U+0080 to U+009F are not taken as they stand: U+0081 is in the table and encodes, U+0080 is not
// and gives nullopt.
std::optional<char> encodeCodeUnit(char16_t c)
{
    if (c < firstHighControl || (c > lastHighControl && c <= 0xFF))
        return char(c);
    // The position gives the byte: U+2013 is at index 22, so it becomes 0x80 + 22 = 0x96.
    for (std::size_t i = 0; i < highControlRange.size(); ++i) {
        if (highControlRange[i] == c)
            return char(firstHighControl + i);
    }
    return std::nullopt;
}

// Only for characters from 0x80 up, as ASCII would wrongly get two bytes. U+00E9 becomes C3 A9 and
// U+20AC becomes E2 82 AC. Three bytes are enough because decodeByte() yields no surrogates.
void appendUtf8Character(char16_t c, QByteArray &utf8)
{
    if (c < 0x800) {
        utf8.append(char(0xC0 | (c >> 6)));
    } else {
        utf8.append(char(0xE0 | (c >> 12)));
        utf8.append(char(0x80 | ((c >> 6) & 0x3F)));
    }
    utf8.append(char(0x80 | (c & 0x3F)));
}

AppError unencodableError(const QString &text, qsizetype index)
{
    return AppError(
        QStringLiteral("O caractere %1 não pode ser gravado em Windows-1252.").arg(describeCharacter(text, index)));
}

// Accepts CR LF, a lone CR and a lone LF, even mixed in one text. A line end closes a line rather
// than opening one: "a\r\nb\n" gives "a" and "b", while "a\n\n" gives "a" and an empty line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(lineStart, i - lineStart));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < text.size())
        lines.append(text.mid(lineStart));
    return lines;
}

[[noreturn]] void throwReadError(const QString &path, const QString &reason)
{
    throw AppError(QStringLiteral("Não foi possível abrir o arquivo '%1': %2.").arg(path, reason));
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(decodeByte(static_cast<unsigned char>(bytes[i])));
    return text;
}

void appendUtf8(QByteArrayView bytes, QByteArray &utf8)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    // Start of the ASCII run that has been passed over but not yet copied.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < size;) {
        // Runs of ASCII, nearly all of a line, are skipped eight bytes at a time and copied whole.
        quint64 word;
        // The bound is tested first, so memcpy never reads past the end; it also allows unaligned
        // positions. The mask picks the top bit of each byte, so byte order does not matter.
        if (i + 8 <= size && (std::memcpy(&word, data + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x80) {
            utf8.append(data + plain, i - plain);
            appendUtf8Character(decodeByte(byte), utf8);
            plain = i + 1;
        }
        ++i;
    }
    // Copies what follows the last non-ASCII byte, or the whole input when there was none.
    utf8.append(data + plain, size - plain);
}

// The whole code point at `index`, so an emoji is named as itself rather than as half a surrogate pair.
QString describeCharacter(QStringView text, qsizetype index)
{
    // `index` must lie inside the text. A surrogate without its partner is described by its own
    // code.
    qsizetype length = 1;
    char32_t codePoint = text[index].unicode();
    if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        codePoint = QChar::surrogateToUcs4(text[index], text[index + 1]);
        length = 2;
    }
    // Four is a minimum width: U+0100 keeps its leading zero and U+1F600 shows five digits.
    const QString code = QStringLiteral("%1").arg(uint(codePoint), 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("'%1' (U+%2)").arg(text.mid(index, length).toString(), code);
}

// For a surrogate pair this is the index of its first half, which describeCharacter() needs to
// show the whole character. Empty text gives -1.
qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!encodeCodeUnit(text[i].unicode()))
            return i;
    return -1;
}

QByteArray encode(const QString &text)
{
    // Each code unit that encodes gives exactly one byte, so the size is known beforehand.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<char> byte = encodeCodeUnit(text[i].unicode());
        if (!byte)
            throw unencodableError(text, i);
        bytes[i] = *byte;
    }
    return bytes;
}

QStringList readLines(const QString &path)
{
    // Opened without text translation, so splitLines() sees the line ends as they are in the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwReadError(path, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll() cannot tell an empty file from a failed read; the device error can.
    if (file.error() != QFileDevice::NoError)
        throwReadError(path, file.errorString());
    return splitLines(decode(bytes));
}

void writeLines(const QString &path, const QStringList &lines)
{
    // Encoded in full before the file is touched, so a bad character leaves the old file intact.
    QByteArray bytes;
    // The last line gets its CR LF too, so readLines() returns the same list, empty lines
    // included, provided no line contains a line break. An empty list gives an empty file.
    for (const QString &line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }

    CheckedFile::writeAll(path, bytes);
}

} // namespace cp1252
