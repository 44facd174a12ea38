/*
 * Checks the conversion between Windows-1252 bytes and QString, first in memory with decode and
 * encode, then through files with readLines and writeLines. The file tests use readBytes and
 * writeBytes, which bypass the code under test, so a mistake made alike in reading and writing
 * cannot cancel itself out. Expected failures go through errorMessage, which hands back the
 * AppError text for comparison. Each file test works in its own temporary directory.
 */
#include "platform/Cp1252.h"

#include "platform/AppError.h"
#include "support/QStringPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Readable lists of lines in failure messages.
static void PrintTo(const QStringList &lines, std::ostream *os)
{
    *os << '[';
    // The first item gets only an opening quote and later ones a comma before it, so two lines
    // print as ["a", "b"] and an empty line stays visible as "".
    for (qsizetype i = 0; i < lines.size(); ++i)
        *os << (i ? ", \"" : "\"") << lines[i].toStdString() << '"';
    *os << ']';
}

namespace
{

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields this marker and not an empty array, which would pass for
    // the empty file that one test expects.
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, so the
// calling test is marked as failed but runs on. Opening with WriteOnly truncates, so a path can be
// reused for shorter content.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The message of the AppError `action` throws, or "" when it throws nothing.
template <typename Action> QString errorMessage(Action action)
{
    // An empty result fails the callers' checks, since they all look for non-empty text.
    try {
        action();
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

TEST(Cp1252, AllBytesRoundTrip)
{
    QByteArray allBytes;
    for (int byte = 0; byte < 256; ++byte)
        allBytes += char(byte);

    // The size is asserted before the loops index into the text: one character per byte, with
    // nothing dropped or merged.
    const QString text = cp1252::decode(allBytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::encode(text), allBytes);
    for (int byte = 0; byte < 256; ++byte) {
        // Starting at byte + 1 compares each pair once and never a byte with itself. A collision
        // would make two bytes indistinguishable after decoding; the message names both.
        for (int other = byte + 1; other < 256; ++other)
            ASSERT_NE(text[byte], text[other]) << "bytes " << byte << " and " << other << " collide";
    }
}

// Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D unassigned. They must decode to the control
// character of the same number, not to a replacement character, or the round trip of all bytes
// would break.
TEST(Cp1252, DecodesWindows1252Characters)
{
    const struct {
        unsigned char byte;
        char16_t character;
    } cases[] = {
        { 0x00, u'\u0000' },
        { 0x41, u'A' },
        { 0x7F, u'\u007F' },
        { 0x80, u'\u20AC' },
        { 0x81, u'\u0081' },
        { 0x8A, u'\u0160' },
        { 0x8D, u'\u008D' },
        { 0x8F, u'\u008F' },
        { 0x90, u'\u0090' },
        { 0x93, u'\u201C' },
        { 0x96, u'\u2013' },
        { 0x99, u'\u2122' },
        { 0x9D, u'\u009D' },
        { 0x9F, u'\u0178' },
        { 0xA0, u'\u00A0' },
        { 0xC7, u'\u00C7' },
        { 0xE3, u'\u00E3' },
        { 0xFF, u'\u00FF' },
    };
    for (const auto &c : cases) {
        // The cast to int makes the trace show a number; an unsigned char would be printed as a
        // character.
        SCOPED_TRACE(int(c.byte));
        const QString text = cp1252::decode(QByteArray(1, char(c.byte)));
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text[0].unicode(), c.character);
    }
}

TEST(Cp1252, EncodesAccentedText)
{
    // A hex escape runs on for as long as hex digits follow. It ends correctly here because O, o
    // and the space are not hex digits; a letter from A to F straight after one would need a split
    // literal.
    EXPECT_EQ(cp1252::encode(QStringLiteral("AÇÃO São Paulo ÿ €")), QByteArray("A\xC7\xC3O S\xE3o Paulo \xFF \x80"));
    EXPECT_EQ(cp1252::encode(QString()), QByteArray());
}

// The message has to name the whole character. The emoji takes two UTF-16 units in a QString, yet
// it is reported as U+1F600 and not as half of a surrogate pair. The minus sign U+2212 must be
// refused too, not quietly turned into the similar hyphen.
TEST(Cp1252, RefusesCharactersOutsideWindows1252)
{
    const struct {
        QString text;
        QString named;
        const char *code;
    } cases[] = {
        { QStringLiteral("Pedido 中"), QStringLiteral("中"), "U+4E2D" },
        { QStringLiteral("ok 😀 fim"), QStringLiteral("😀"), "U+1F600" },
        { QStringLiteral("\u0080"), QStringLiteral("\u0080"), "U+0080" }, // byte 0x80 is the euro
        { QStringLiteral("\u0100"), QStringLiteral("\u0100"), "U+0100" },
        { QStringLiteral("5 \u2212 3"), QStringLiteral("\u2212"), "U+2212" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const QString message = errorMessage([&] { cp1252::encode(c.text); });
        EXPECT_EQ(message,
            QStringLiteral("O caractere '%1' (%2) não pode ser gravado em Windows-1252.")
                .arg(c.named, QString::fromLatin1(c.code)));
    }
}

// A line end closes a line and does not open another, so a final end adds no empty line, while
// "\r\n" alone gives one empty line. CR followed by LF counts as one end, but in "a\r\r\nb" the
// first CR closes "a", the CR LF closes an empty line, and "b" remains.
TEST(Cp1252, ReadLinesSplitsAtEveryKindOfLineEnd)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        { "CR LF", "um\r\ndois\r\n", { QStringLiteral("um"), QStringLiteral("dois") } },
        { "lone LF", "um\ndois\n", { QStringLiteral("um"), QStringLiteral("dois") } },
        { "lone CR", "um\rdois\r", { QStringLiteral("um"), QStringLiteral("dois") } },
        { "mixed", "a\r\nb\nc\rd",
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") } },
        { "final line without end", "um\r\ndois", { QStringLiteral("um"), QStringLiteral("dois") } },
        { "empty file", "", {} },
        { "only a line end", "\r\n", { QStringLiteral("") } },
        { "blank line kept", "a\r\n\r\nb\r\n", { QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b") } },
        { "LF then CR is two ends", "a\n\rb", { QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b") } },
        { "CR then CR LF is two ends", "a\r\r\nb", { QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b") } },
        { "accented", "S\xE3o Paulo\r\n\x80 10", { QStringLiteral("São Paulo"), QStringLiteral("€ 10") } },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("linhas.txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, c.bytes);
        EXPECT_EQ(cp1252::readLines(path), c.lines);
    }
}

TEST(Cp1252, WriteLinesRoundTripsByteExact)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("clientes.txt"));
    // The null QString in the middle is written as a bare CR LF and read back as an empty line; Qt
    // compares null and empty strings as equal, so the lists still match.
    const QStringList lines = { QStringLiteral("AÇÃO São Paulo ÿ €"), QString(), QStringLiteral("fim") };

    cp1252::writeLines(path, lines);
    EXPECT_EQ(readBytes(path), QByteArray("A\xC7\xC3O S\xE3o Paulo \xFF \x80\r\n\r\nfim\r\n"));
    EXPECT_EQ(cp1252::readLines(path), lines);

    // An empty list must still replace the earlier content, leaving a file of zero bytes.
    cp1252::writeLines(path, {});
    EXPECT_EQ(readBytes(path), QByteArray());
}

TEST(Cp1252, WriteLinesLeavesTheFileUntouchedOnAnUnencodableCharacter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("clientes.txt"));
    writeBytes(path, "antigo\r\n");

    const QString message = errorMessage([&] {
        // The first line can be encoded, so a writer that stored lines one by one would already
        // have overwritten the old content before reaching the second.
        cp1252::writeLines(path, { QStringLiteral("ok"), QStringLiteral("中") });
    });
    EXPECT_TRUE(message.contains(QStringLiteral("U+4E2D"))) << message.toStdString();
    EXPECT_EQ(readBytes(path), QByteArray("antigo\r\n"));
}

TEST(Cp1252, ReportsFilesThatCannotBeReadOrWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("nao-existe.txt"));
    const QString readMessage = errorMessage([&] { cp1252::readLines(missing); });
    EXPECT_TRUE(readMessage.startsWith(QStringLiteral("Não foi possível abrir o arquivo '%1': ").arg(missing)))
        << readMessage.toStdString();
    // The system's own reason stands between the path and the full stop and is not compared.
    EXPECT_TRUE(readMessage.endsWith(u'.'));

    const QString unwritable = dir.filePath(QStringLiteral("sem-pasta/saida.txt"));
    const QString writeMessage = errorMessage([&] { cp1252::writeLines(unwritable, { QStringLiteral("x") }); });
    EXPECT_TRUE(writeMessage.startsWith(QStringLiteral("A pasta do arquivo '%1' não existe (erro ").arg(unwritable)))
        << writeMessage.toStdString();
}

} // namespace
