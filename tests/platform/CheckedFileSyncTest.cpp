#include "FailingSync.h"

#include "platform/AppError.h"
#include "platform/CheckedFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

// Every write went through but the disk fails when the data is synced: the writer names the cause
// and the older file stays exactly as it was, with no partial file beside it. Taking the new file
// here would leave the salesperson trusting bytes the disk never held.
TEST(CheckedFileSync, AFailedSyncFailsLoudlyAndKeepsTheOlderFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"VENDAS.txt"_s);
    writeFileBytes(path, "antigo");

    QString message = u"<gravou>"_s;
    {
        const FailingSync failing(EIO);
        try {
            CheckedFile::writeAll(path, "PED000001\r\n");
        } catch (const AppError &error) {
            message = error.message();
        }
    }

    EXPECT_TRUE(message.startsWith(u"O disco falhou ao gravar o arquivo '%1' (erro 5 do sistema"_s.arg(path)))
        << message.toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("antigo"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"VENDAS.txt"_s });
}
