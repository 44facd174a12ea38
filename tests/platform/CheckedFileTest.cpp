/*
 * Runs CheckedFile::writeAll, a CheckedFile that goes out of scope after a single write, and
 * cp1252::writeLines against real directories and test disks. Failing writes go through failureOf,
 * which turns the AppError into its text, so a test can check the named cause and then look at
 * what is left on the disk. Tests that need a FullDisk skip themselves when it cannot be mounted.
 */
#include "platform/CheckedFile.h"
#include "platform/AppError.h"
#include "platform/Cp1252.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace
{

// The marker returned when nothing is thrown matches none of the expected messages, so a write
// that wrongly succeeds fails the check and shows in its output. Exceptions other than AppError
// pass through.
QString failureOf(const std::function<void()> &write)
{
    try {
        write();
    } catch (const AppError &error) {
        return error.message();
    }
    return u"<gravou>"_s;
}

} // namespace

TEST(CheckedFile, WritesTheBytesPrivateToTheOwnerAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"VENDAS.txt"_s);
    writeFileBytes(path, "antigo");
    CheckedFile::writeAll(path, "PED000001\r\n");
    EXPECT_EQ(fileBytes(path), QByteArray("PED000001\r\n"));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions: read
    // and write for the owner, nothing for anyone else.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"VENDAS.txt"_s });
}

// The disk runs out at the first byte, in the middle of the data, or at its very last byte: each names the cause and
// leaves the older file as it was and no partial one.
TEST(CheckedFile, AFullDiskFailsLoudlyAndKeepsTheOlderFile)
{
    struct Case {
        const char *what;
        qint64 bytesLeft;
        qsizetype size;
    };
    for (const Case &c : { Case { "no space at all", 0, 10 }, Case { "space for part of it", 8192, 40000 },
             Case { "one byte too many", 16384, 16385 } }) {
        SCOPED_TRACE(c.what);
        FullDisk disk;
        if (!disk.isMounted())
            GTEST_SKIP() << disk.reason().toStdString();
        const QString path = disk.filePath(u"VENDAS.txt"_s);
        writeFileBytes(path, "antigo");
        // The older file has to be stored before this, because with 0 bytes left there would be no
        // room for it either.
        disk.fill(c.bytesLeft);

        const QString message = failureOf([&] { CheckedFile::writeAll(path, QByteArray(c.size, 'x')); });
        EXPECT_TRUE(
            message.startsWith(u"Não há espaço em disco para gravar o arquivo '%1' (erro 28 do sistema"_s.arg(path)))
            << message.toStdString();
        EXPECT_EQ(fileBytes(path), QByteArray("antigo"));
        EXPECT_EQ(disk.entries(), QStringList { u"VENDAS.txt"_s });
    }
}

TEST(CheckedFile, NamesTheCauseInPortuguese)
{
    FullDisk readOnly(FullDisk::ReadOnly);
    if (!readOnly.isMounted())
        GTEST_SKIP() << readOnly.reason().toStdString();
    QTemporaryDir dir;
    const struct {
        QString path;
        QString cause;
    } cases[] = {
        { readOnly.filePath(u"VENDAS.txt"_s), u"O disco do arquivo '%1' só permite leitura"_s },
        { dir.filePath(u"sem-pasta/VENDAS.txt"_s), u"A pasta do arquivo '%1' não existe"_s },
    };
    for (const auto &c : cases) {
        const QString message = failureOf([&] { CheckedFile::writeAll(c.path, "x"); });
        EXPECT_TRUE(message.startsWith(c.cause.arg(c.path) + u" (erro "_s)) << message.toStdString();
    }
}

TEST(CheckedFile, AnUnfinishedFileLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"VENDAS.txt"_s);
    {
        // The inner block destroys the CheckedFile before the directory is listed. Only write was
        // called on it, so the cleanup has to come from its destructor.
        CheckedFile file(path);
        file.write("PED");
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(CheckedFile, TheExchangeFileWriterFailsOnAFullDisk)
{
    FullDisk disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.reason().toStdString();
    disk.fill(4096);
    const QString path = disk.filePath(u"VENDAS.txt"_s);
    // 500 lines of 9 characters, each with a two-byte line end, make 5500 bytes, more than the
    // 4096 left. No older file exists here, so the disk must end up empty.
    const QString message = failureOf([&] { cp1252::writeLines(path, QStringList(500, u"PED000001"_s)); });
    EXPECT_TRUE(message.startsWith(u"Não há espaço em disco"_s)) << message.toStdString();
    EXPECT_TRUE(disk.entries().isEmpty());
}
