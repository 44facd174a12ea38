#include "update/UpdateFileReader.h"
#include "platform/AppError.h"
#include "platform/Cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace
{

constexpr qsizetype noLimit = std::numeric_limits<qsizetype>::max();

QStringList readAll(const QString &path, qsizetype limit = noLimit)
{
    UpdateFileReader reader(path, limit);
    QStringList lines;
    QByteArrayView line;
    while (reader.readLine(line))
        lines << cp1252::decode(line.toByteArray());
    return lines;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

// The streamed reader splits lines exactly as the whole-file reader of the platform does.
TEST(UpdateFileReader, SplitsLinesLikeTheWholeFileReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    const QByteArray block((1 << 20) - 1, 'A'); // a CR LF across the reader's first block boundary
    const QByteArray inputs[] = {
        "",
        "CLI",
        "CLI\r\n",
        "CLI\r\nPRO",
        "A\nB\rC\r\nD",
        "\r\n\r\n",
        "A\r\r\nB\n\n",
        "\r",
        "\xC7\xC3O \x80\x81\x9F\xFF\r\n",
        block + "\r\nPRO\r\n",
        block + "\rX",
        block + "A\nB",
    };
    for (const QByteArray &bytes : inputs) {
        writeBytes(path, bytes);
        EXPECT_EQ(readAll(path), cp1252::readLines(path)) << bytes.left(40).toHex().constData();
        QStringList cut = cp1252::readLines(path);
        for (QString &line : cut)
            line.truncate(2);
        EXPECT_EQ(readAll(path, 2), cut) << bytes.left(40).toHex().constData();
    }
    writeBytes(path, "\xC7\xC3O\r\n");
    EXPECT_EQ(readAll(path), QStringList { u"ÇÃO"_qs });
}

// A line of many blocks keeps only its first characters and the lines after it are read as usual.
TEST(UpdateFileReader, VeryLongLineKeepsItsFirstCharacters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("longa.txt"));
    const QByteArray longLine = "CID" + QByteArray(8 << 20, 'A') + '\x80';
    writeBytes(path, longLine + "\r\nPRO\r\n" + longLine + '\r');
    const QString first = QStringLiteral("CID") + QString(1000, u'A');
    EXPECT_EQ(readAll(path, 1003), QStringList({ first, u"PRO"_qs, first }));
}

// The head office ends its last line too: a last line without a line end is told apart, whatever
// the line ends and wherever the blocks fall.
TEST(UpdateFileReader, TellsALastLineWithoutItsLineEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    const QByteArray block((1 << 20) - 1, 'A');
    const QList<QPair<QByteArray, bool>> inputs = {
        { "", false },
        { "CLI\r\n", false },
        { "CLI\r", false },
        { "CLI\n", false },
        { "CLI", true },
        { "CLI\r\nPRO", true },
        { "CLI\r\nITE0000000010     1000", true },
        { block + "\r", false },
        { block + "\r\n", false },
        { block + "A", true },
        { block + "A\r\nB", true },
    };
    for (const auto &[bytes, cut] : inputs) {
        writeBytes(path, bytes);
        UpdateFileReader reader(path, 3);
        QByteArrayView line;
        while (reader.readLine(line)) { }
        EXPECT_EQ(reader.lastLineCut(), cut) << bytes.right(20).toHex().constData();
    }
}

TEST(UpdateFileReader, MissingFileIsAnError)
{
    QTemporaryDir dir;
    try {
        UpdateFileReader reader(dir.filePath(QStringLiteral("nada.txt")), noLimit);
        FAIL() << "no error";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Não foi possível abrir o arquivo '"))) << error.what();
    }
}
