#include "platform/FtpClient.h"
#include "platform/AppError.h"
#include "support/FileBytes.h"
#include "support/FtpServer.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

const QString user = u"tarumo"_s;
const QString password = u"s3gr3d0!"_s;

// Every byte value and both line-end forms: a text-mode transfer would change some of them.
QByteArray awkwardBytes()
{
    QByteArray bytes("PED000001 Jos\xe9\r\nITE\n\r");
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

} // namespace

class FtpUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        ASSERT_TRUE(server.isRunning());
        writeFileBytes(local(u"VENDAS.txt"_s), awkwardBytes());
    }

    QString local(const QString &name) const { return m_local.filePath(name); }

    FtpServer server { user, password, u"elrwfd"_s };

private:
    QTemporaryDir m_local;
};

TEST_F(FtpUploadTest, StoresTheFileByteForByteInActiveBinaryMode)
{
    QDir(server.root()).mkdir(u"vendas"_s);
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.connect();
    ftp.changeDir(u"vendas"_s);
    ftp.upload(local(u"VENDAS.txt"_s), u"VENDAS000012_05032014_1407.txt"_s);
    ftp.disconnect();

    EXPECT_EQ(fileBytes(server.root() + u"/vendas/VENDAS000012_05032014_1407.txt"_s), awkwardBytes());
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.contains(u"TYPE I"_s)) << commands.join(u" | ").toStdString();
    EXPECT_TRUE(commands.filter(u"PASV"_s).isEmpty() && commands.filter(u"EPSV"_s).isEmpty());
    EXPECT_FALSE(commands.filter(QRegularExpression(u"^(PORT|EPRT) "_s)).isEmpty());
    // Stored under a temporary name, its size on the server checked, and renamed once the server
    // confirmed the whole file.
    const qsizetype stored = commands.indexOf(u"STOR enviando_VENDAS000012_05032014_1407.txt.tmp"_s);
    EXPECT_GE(stored, 0);
    const qsizetype measured = commands.indexOf(u"SIZE enviando_VENDAS000012_05032014_1407.txt.tmp"_s, stored);
    EXPECT_GT(measured, stored);
    const qsizetype renamed = commands.indexOf(u"RNFR enviando_VENDAS000012_05032014_1407.txt.tmp"_s, measured);
    EXPECT_GT(renamed, measured);
    EXPECT_EQ(commands.value(renamed + 1), u"RNTO VENDAS000012_05032014_1407.txt"_s);
    EXPECT_TRUE(commands.filter(u"APPE"_s).isEmpty());
    EXPECT_EQ(
        QDir(server.root() + u"/vendas"_s).entryList(QDir::Files), QStringList { u"VENDAS000012_05032014_1407.txt"_s });
}

TEST_F(FtpUploadTest, NeverReplacesARemoteFileOfTheSameName)
{
    writeFileBytes(server.root() + u"/VENDAS.txt"_s, QByteArray(5000, 'x'));
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.connect();
    try {
        ftp.upload(local(u"VENDAS.txt"_s), u"VENDAS.txt"_s);
        FAIL() << "the file was replaced";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), u"O servidor FTP já tem um arquivo 'VENDAS.txt': ele não foi substituído"_s);
    }
    EXPECT_EQ(fileBytes(server.root() + u"/VENDAS.txt"_s), QByteArray(5000, 'x'));
    EXPECT_TRUE(server.commands().filter(u"STOR"_s).isEmpty());
}

TEST(FtpUploadRefusal, AReadOnlyServerRefusesTheFile)
{
    FtpServer readOnly(user, password);
    ASSERT_TRUE(readOnly.isRunning());
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"VENDAS.txt"_s), "PED\r\n");
    FtpClient ftp(u"127.0.0.1"_s, readOnly.port(), user, password);
    ftp.connect();
    try {
        ftp.upload(dir.filePath(u"VENDAS.txt"_s), u"VENDAS.txt"_s);
        FAIL() << "the upload was accepted";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(),
            u"O servidor FTP recusou o arquivo 'VENDAS.txt' (erro 25 do cliente FTP, resposta 550 do servidor)"_s);
    }
    EXPECT_FALSE(QFile::exists(readOnly.root() + u"/VENDAS.txt"_s));
}

TEST_F(FtpUploadTest, AMissingLocalFileIsNamedAndNothingIsSent)
{
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.connect();
    EXPECT_THROW(ftp.upload(local(u"nao-existe.txt"_s), u"x.txt"_s), AppError);
    EXPECT_TRUE(server.commands().filter(u"STOR"_s).isEmpty());
}

TEST_F(FtpUploadTest, NeedsAConnection)
{
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    EXPECT_THROW(ftp.upload(local(u"VENDAS.txt"_s), u"VENDAS.txt"_s), AppError);
}

// A download onto a disk with room for part of the file fails naming the full disk and leaves no
// cut file that could be taken for the update.
TEST(FtpDownload, AFullDiskLeavesNoPartialFile)
{
    FtpServer server(user, password);
    ASSERT_TRUE(server.isRunning());
    QByteArray update;
    for (int i = 0; i < 2000; ++i)
        update += "ITE" + QByteArray(60, char('0' + i % 10)) + "\r\n";
    writeFileBytes(server.root() + u"/Atualizacao.txt"_s, update);
    FullDisk disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.reason().toStdString();
    disk.fill(16384);
    const QString path = disk.filePath(u"Atualizacao.txt"_s);

    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.connect();
    try {
        ftp.download(u"Atualizacao.txt"_s, path);
        FAIL() << "the download was reported whole";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().startsWith(u"Não há espaço em disco para gravar o arquivo '%1'"_s.arg(path)))
            << error.message().toStdString();
    }
    EXPECT_TRUE(disk.entries().isEmpty()) << disk.entries().join(u' ').toStdString();
}

namespace
{

// What a call against a misbehaving server ended with.
struct Outcome {
    QString message;
    bool cancelled = false;
};

Outcome outcomeOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Cancelled &error) {
        return { error.message(), true };
    } catch (const AppError &error) {
        return { error.message(), false };
    }
    return { u"<sem erro>"_s, false };
}

QByteArray largeFile()
{
    return QByteArray(200000, 'P');
}

} // namespace

// A server that greets and then never answers holds the login only for the time limit, and the
// waiter runs all the while (the window paints); no reply arrives, so it says so in Portuguese.
TEST(FtpMisbehavingServer, AServerSilentAfterItsGreetingEndsTheLoginAtTheTimeLimit)
{
    FtpServer server(user, password, u"elr"_s, u"stall"_s);
    ASSERT_TRUE(server.isRunning());
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.setTimeLimit(1);
    int waits = 0;
    ftp.setWaiter([&] { return ++waits > 0; });
    const Outcome outcome = outcomeOf([&] { ftp.connect(); });
    EXPECT_TRUE(
        outcome.message.startsWith(u"O servidor FTP '127.0.0.1' parou de responder (nada chegou em 1 segundos)"_s))
        << outcome.message.toStdString();
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_GT(waits, 10);
}

TEST(FtpMisbehavingServer, ACancelEndsTheCallAtOnce)
{
    FtpServer server(user, password, u"elr"_s, u"stall"_s);
    ASSERT_TRUE(server.isRunning());
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.setTimeLimit(60);
    int waits = 0;
    ftp.setWaiter([&] { return ++waits < 5; });
    const Outcome outcome = outcomeOf([&] { ftp.connect(); });
    EXPECT_TRUE(outcome.cancelled) << outcome.message.toStdString();
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_LT(waits, 100); // about 2 s at most, far from the time limit
}

// A data connection cut mid-file: the final name never appears and the partial file is removed.
TEST(FtpMisbehavingServer, ACutUploadLeavesNothingUnderTheFinalName)
{
    FtpServer server(user, password, u"elrwfd"_s, u"cut-upload"_s);
    ASSERT_TRUE(server.isRunning());
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"VENDAS.txt"_s), largeFile());
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.setTimeLimit(5);
    ftp.connect();
    const Outcome outcome = outcomeOf([&] { ftp.upload(dir.filePath(u"VENDAS.txt"_s), u"VENDAS.txt"_s); });
    EXPECT_TRUE(outcome.message.startsWith(u"A conexão com o servidor FTP '127.0.0.1' caiu durante a transferência de "
                                           u"'VENDAS.txt'"_s))
        << outcome.message.toStdString();
    EXPECT_FALSE(outcome.message.contains(u"resposta 1"_s)) << outcome.message.toStdString();
    EXPECT_TRUE(QDir(server.root()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(server.root()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

// The file is confirmed and renamed; the goodbye that is never answered holds only a few seconds.
TEST(FtpMisbehavingServer, AnUnansweredGoodbyeDoesNotHoldTheCaller)
{
    FtpServer server(user, password, u"elrwfd"_s, u"silent-quit"_s);
    ASSERT_TRUE(server.isRunning());
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"VENDAS.txt"_s), largeFile());
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.connect();
    ftp.upload(dir.filePath(u"VENDAS.txt"_s), u"VENDAS.txt"_s);
    EXPECT_EQ(fileBytes(server.root() + u"/VENDAS.txt"_s), largeFile());
    QElapsedTimer clock;
    clock.start();
    ftp.disconnect();
    EXPECT_LT(clock.elapsed(), 20000); // a guard against the 120 s the goodbye used to take
    EXPECT_TRUE(server.commands().contains(u"QUIT"_s));
}

namespace
{

QStringList filesOn(const FtpServer &server)
{
    return QDir(server.root()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Whatever the server does with the data and the rename, the final name holds the whole file or
// nothing; the cause is named from the server's reply before the library's code.
TEST(FtpUploadFaults, TheFinalNameHoldsTheWholeFileOrNothing)
{
    struct Case {
        const char *behaviour;
        bool arrives;
        QString message; // how the failure starts
    };
    const Case cases[] {
        { "no-size", true, {} },
        { "rename-delayed", true, {} },
        { "truncate-upload", false,
            u"O servidor FTP guardou 4096 de 200000 bytes do arquivo 'VENDAS.txt': a transferência não chegou inteira"_s },
        { "truncate-upload,no-size", false, u"O servidor FTP guardou 4096 de 200000 bytes"_s },
        { "no-size,bare-list", false,
            u"O servidor FTP não informou o tamanho do arquivo 'VENDAS.txt' recebido: sem ele não há como saber se o "
            u"arquivo chegou inteiro"_s },
        { "full-disk", false, u"O servidor FTP '127.0.0.1' falhou ao gravar ou ler 'VENDAS.txt' no próprio disco"_s },
        { "rename-reply-lost", true, u"A conexão com o servidor FTP '127.0.0.1' caiu"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        FtpServer server(user, password, u"elrwfd"_s, QString::fromLatin1(c.behaviour));
        ASSERT_TRUE(server.isRunning());
        QTemporaryDir dir;
        writeFileBytes(dir.filePath(u"VENDAS.txt"_s), largeFile());
        FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
        ftp.setTimeLimit(5);
        ftp.connect();
        qint64 recorded = -1;
        const Outcome outcome = outcomeOf(
            [&] { ftp.upload(dir.filePath(u"VENDAS.txt"_s), u"VENDAS.txt"_s, [&](qint64 size) { recorded = size; }); });
        if (c.message.isEmpty()) {
            EXPECT_EQ(outcome.message, u"<sem erro>"_s);
        } else {
            EXPECT_TRUE(outcome.message.startsWith(c.message)) << outcome.message.toStdString();
        }
        EXPECT_EQ(filesOn(server), c.arrives ? QStringList { u"VENDAS.txt"_s } : QStringList())
            << filesOn(server).join(u' ').toStdString();
        if (c.arrives) {
            EXPECT_EQ(fileBytes(server.root() + u"/VENDAS.txt"_s), largeFile());
        }
        // The caller hears of the file before the rename, and only of a whole file.
        EXPECT_EQ(recorded, c.arrives ? largeFile().size() : -1);
    }
}

// Once the server holds the whole file, a cancel no longer stops the call: the rename runs to its
// reply, and the window kept painting meanwhile.
TEST(FtpUploadFaults, ACancelDuringTheRenameDoesNotStopIt)
{
    FtpServer server(user, password, u"elrwfd"_s, u"rename-delayed"_s);
    ASSERT_TRUE(server.isRunning());
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"VENDAS.txt"_s), largeFile());
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.setTimeLimit(10);
    ftp.connect();
    bool cancelled = false;
    int waitsAfterCancel = 0;
    ftp.setWaiter([&] {
        waitsAfterCancel += cancelled ? 1 : 0;
        return !cancelled;
    });
    const Outcome outcome = outcomeOf(
        [&] { ftp.upload(dir.filePath(u"VENDAS.txt"_s), u"VENDAS.txt"_s, [&](qint64) { cancelled = true; }); });
    EXPECT_EQ(outcome.message, u"<sem erro>"_s);
    EXPECT_EQ(filesOn(server), QStringList { u"VENDAS.txt"_s });
    EXPECT_GT(waitsAfterCancel, 10);
}

// What earlier uploads of this salesperson left under temporary names goes; anything else stays.
TEST(FtpUploadFaults, RemovesOnlyItsOwnTemporaryFiles)
{
    FtpServer server(user, password, u"elrwfd"_s);
    ASSERT_TRUE(server.isRunning());
    const QStringList names { u"enviando_VENDAS000012_05032014_1407.txt.tmp"_s,
        u"enviando_VENDAS000013_05032014_1407.txt.tmp"_s, u"VENDAS000012_05032014_1406.txt"_s,
        u"enviando_VENDAS000012_nota.txt"_s };
    for (const QString &name : names)
        writeFileBytes(server.root() + u'/' + name, "x");
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.connect();
    ftp.removeTemporaries(u"VENDAS000012_"_s);
    QStringList expected = names.mid(1);
    QStringList remaining = filesOn(server);
    expected.sort();
    remaining.sort();
    EXPECT_EQ(remaining, expected);
}

TEST(FtpServerReplies, ABusyServerIsNamedAsBusy)
{
    FtpServer server(user, password, u"elr"_s, u"busy"_s);
    ASSERT_TRUE(server.isRunning());
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    const Outcome outcome = outcomeOf([&] { ftp.connect(); });
    EXPECT_TRUE(outcome.message.startsWith(u"O servidor FTP '127.0.0.1' está ocupado ou fora de serviço"_s))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(u"resposta 421 do servidor"_s)) << outcome.message.toStdString();
}

namespace
{

// An update file of many short lines, far longer than what a cutting server sends.
QByteArray updateLines()
{
    QByteArray bytes;
    for (int i = 0; i < 400; ++i)
        bytes += "CLI" + QByteArray::number(100000 + i) + QByteArray(40, 'N') + "\r\n";
    return bytes;
}

} // namespace

// A download cut at a line end and confirmed by the server is caught by the size the server tells
// (SIZE, or its listing); where the server tells no size the caller is told so. A caught cut leaves
// the local file as it was.
TEST(FtpDownloadFaults, ACutDownloadIsCaughtByTheSize)
{
    struct Case {
        const char *behaviour;
        bool whole; // the file arrives as it is on the server
        QString message;
        bool verified;
    };
    const Case cases[] {
        { "no-size", true, {}, true },
        { "truncate-download", false, u"O arquivo 'Atualizacao.txt' chegou incompleto do servidor FTP"_s, false },
        { "truncate-download,no-size", false,
            u"O arquivo 'Atualizacao.txt' chegou incompleto do servidor FTP: 4080 de 20400 bytes"_s, false },
        { "truncate-download,no-size,bare-list", false, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        FtpServer server(user, password, u"elr"_s, QString::fromLatin1(c.behaviour));
        ASSERT_TRUE(server.isRunning());
        writeFileBytes(server.root() + u"/Atualizacao.txt"_s, updateLines());
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Atualizacao.txt"_s);
        writeFileBytes(path, "anterior");
        FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
        ftp.connect();
        bool verified = false;
        const Outcome outcome = outcomeOf([&] { verified = ftp.download(u"Atualizacao.txt"_s, path); });
        if (c.message.isEmpty()) {
            EXPECT_EQ(outcome.message, u"<sem erro>"_s);
            EXPECT_EQ(verified, c.verified);
            EXPECT_EQ(fileBytes(path).size(), c.whole ? updateLines().size() : 4080);
        } else {
            EXPECT_TRUE(outcome.message.startsWith(c.message)) << outcome.message.toStdString();
            EXPECT_EQ(fileBytes(path), QByteArray("anterior"));
        }
    }
}

TEST(FtpDownloadFaults, TellsHowMuchHasArrived)
{
    FtpServer server(user, password);
    ASSERT_TRUE(server.isRunning());
    writeFileBytes(server.root() + u"/Atualizacao.txt"_s, updateLines());
    QTemporaryDir dir;
    FtpClient ftp(u"127.0.0.1"_s, server.port(), user, password);
    ftp.setWaiter([] { return true; });
    QList<qint64> totals;
    qint64 last = 0;
    ftp.setProgress([&](qint64 done, qint64 total) {
        totals << total;
        last = done;
    });
    ftp.connect();
    EXPECT_TRUE(ftp.download(u"Atualizacao.txt"_s, dir.filePath(u"Atualizacao.txt"_s)));
    ASSERT_FALSE(totals.isEmpty());
    for (qint64 total : totals)
        EXPECT_EQ(total, updateLines().size());
    EXPECT_EQ(last, updateLines().size());
}
