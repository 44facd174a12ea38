#include "TransmissionFixture.h"

#include "data/SentClients.h"
#include "platform/AppError.h"
#include "support/FtpServer.h"
#include "support/ScriptedDialogs.h"
#include "transmission/Transmissao.h"
#include "transmission/TransmissionJournal.h"

#include <functional>

namespace
{

// Records what the procedure shows; `onStatus` runs at each status change, while the procedure waits.
class RecordingUi : public TransmissaoUi
{
public:
    QStringList statuses;
    QStringList failures;
    QStringList printed;
    int notices = 0;
    std::function<void(const QString &)> onStatus;

    void status(const QString &text) override
    {
        statuses << text;
        if (onStatus)
            onStatus(text);
    }
    void failure(const QString &reason) override { failures << reason; }
    void holdNotice() override { ++notices; }
    void printLine(const QString &line) override { printed << line; }
    bool pause(int) override
    {
        ++pauses;
        return !cancelInPause;
    }
    bool keepGoing() override { return !cancelling; }
    void beyondCancel() override
    {
        ++beyondCancels;
        cancelling = cancelBeyond;
    }
    int pauses = 0;
    int beyondCancels = 0;
    bool cancelInPause = false; // "Cancelar" while waiting for the next minute
    bool cancelBeyond = false; // "Cancelar" once the server holds the whole file
    bool cancelling = false;
};

} // namespace

namespace
{

const QDateTime minute1407(QDate(2014, 3, 5), QTime(14, 7, 10));

} // namespace

class TransmissaoTest : public TransmissionFixture
{
protected:
    void SetUp() override
    {
        TransmissionFixture::SetUp();
        ASSERT_TRUE(server.isRunning());
        for (const QString &code : { u"000001"_s, u"000002"_s, u"000003"_s })
            addCompleteOrder(code);
    }

    bool run(const FtpServer &to, std::function<QDateTime()> clock = {})
    {
        Transmissao transmissao(d(), ui, dialogs, to.port());
        transmissao.setTimeLimit(2);
        if (clock)
            transmissao.setClock(std::move(clock));
        return transmissao.transmit(transmissao.listOrders());
    }
    bool run() { return run(server); }

    FtpServer server { ftpUser, ftpPassword, u"elrwfd"_s };
    RecordingUi ui;
    ScriptedDialogs dialogs;
};

TEST_F(TransmissaoTest, StepsOfASuccessfulTransmission)
{
    EXPECT_TRUE(run());
    EXPECT_EQ(ui.statuses,
        (QStringList { u"Conectando ao Servidor"_s, u"Transmitindo Arquivo"_s,
            u"Arquivo Enviado com Sucesso - 3 Pedidos Transmitidos"_s }));
    EXPECT_EQ(ui.notices, 1);
    EXPECT_TRUE(ui.printed.isEmpty() && ui.failures.isEmpty());
}

// An order stored while the file is on its way was not in the file: it stays untransmitted.
TEST_F(TransmissaoTest, MarksExactlyTheOrdersOfTheFile)
{
    ui.onStatus = [this](const QString &text) {
        if (text == u"Transmitindo Arquivo"_s)
            addCompleteOrder(u"000004"_s);
    };
    EXPECT_TRUE(run());
    EXPECT_EQ(storedOrders("TRANSMITIDO"), (QStringList { u"S"_s, u"S"_s, u"S"_s, u"N"_s }));
}

// When one order cannot be marked, none is; the file on the server is in the journal, so the next
// transmission marks them all instead of sending them a second time.
TEST_F(TransmissaoTest, MarkingIsAllOrNothing)
{
    // The marking itself fails (the engine writes every field of a record, so the trigger looks
    // at the new value).
    d().database().exec(u"CREATE TRIGGER recusa BEFORE UPDATE OF TRANSMITIDO ON pedidos "
                        "WHEN NEW.CODIGO = '000003' AND NEW.TRANSMITIDO = 'S' "
                        "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"_s);
    EXPECT_THROW(run(server, [] { return minute1407; }), AppError);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"N"_s));
    EXPECT_EQ(d().Pedidos->state(), Table::State::Browse);
    EXPECT_EQ(d().Pedidos->recordCount(), 3);
    EXPECT_FALSE(TransmissionJournal(d().database()).isEmpty());

    d().database().exec(u"DROP TRIGGER recusa"_s);
    EXPECT_TRUE(run(server, [] { return minute1407.addSecs(60); }));
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"S"_s));
    EXPECT_EQ(QDir(server.root()).entryList(QDir::Files), QStringList { u"VENDAS000012_05032014_1407.txt"_s });
}

TEST_F(TransmissaoTest, TheSequenceIsStoredWholeOrNotAtAll)
{
    d().database().exec(u"CREATE TRIGGER recusa BEFORE UPDATE OF ORDEM ON pedidos "
                        "WHEN NEW.CODIGO = '000002' BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"_s);
    EXPECT_THROW(run(), AppError);
    EXPECT_EQ(storedOrders("ORDEM"), QStringList(3, u"NULL"_s));
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_TRUE(server.commands().isEmpty());
}

// The second transmission of a minute waits for the next one: the first file stays as it was, on
// the server and locally, and each file holds its own orders.
TEST_F(TransmissaoTest, TwoTransmissionsInOneMinuteNeverShareAName)
{
    QList<QDateTime> clock { minute1407, minute1407.addSecs(20), minute1407.addSecs(50) };
    const auto next = [&] { return clock.size() > 1 ? clock.takeFirst() : clock.first(); };
    EXPECT_TRUE(run(server, next));
    addCompleteOrder(u"000004"_s);
    EXPECT_TRUE(run(server, next));
    EXPECT_EQ(ui.pauses, 1);
    EXPECT_TRUE(ui.statuses.contains(u"Aguardando o Próximo Minuto (já há um arquivo deste minuto)"_s));
    const QStringList files { u"VENDAS000012_05032014_1407.txt"_s, u"VENDAS000012_05032014_1408.txt"_s };
    EXPECT_EQ(exportFiles(), files);
    EXPECT_EQ(QDir(server.root()).entryList(QDir::Files), files);
    EXPECT_EQ(fileBytes(server.root() + u"/"_s + files[0]).count("PED"), 3);
    EXPECT_EQ(fileBytes(server.root() + u"/"_s + files[1]).count("PED"), 1);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(4, u"S"_s));
}

// Whatever way the server fails, no order is marked, nothing stands under the final name, and the
// failure is told in Portuguese; a server that confirmed the file is enough, though, even when it
// never answers the goodbye.
TEST_F(TransmissaoTest, MarksOnlyWhatTheServerHoldsWholeUnderItsFinalName)
{
    struct Case {
        const char *behaviour;
        bool sent;
        QString failure;
    };
    for (const Case &c : { Case { "stall", false, u"O servidor FTP '127.0.0.1' parou de responder"_s },
             Case { "cut-upload", false, u"A conexão com o servidor FTP '127.0.0.1' caiu durante a transferência"_s },
             Case { "truncate-upload", false, u"O servidor FTP guardou 4096 de "_s },
             Case { "full-disk", false, u"O servidor FTP '127.0.0.1' falhou ao gravar ou ler"_s },
             Case { "silent-quit", true, QString() }, Case { "no-size", true, QString() },
             // The rename happened, but its reply never came: the server, asked at once on a new
             // connection, holds the whole file under its final name.
             Case { "rename-reply-lost", true, QString() }, Case { "rename-then-stall", true, QString() } }) {
        SCOPED_TRACE(c.behaviour);
        d().database().exec(u"UPDATE pedidos SET TRANSMITIDO = 'N'"_s);
        for (const QString &file : exportFiles())
            QFile::remove(exchangeFolder() + file);
        for (int i = 0; i < 300; ++i)
            addItem(u"000001"_s, { { "SEQ", QString::number(i + 2) }, { "COD_PRODUTO", u"000078"_s } });
        ui = {};
        FtpServer misbehaving(ftpUser, ftpPassword, u"elrwfd"_s, QString::fromLatin1(c.behaviour));
        ASSERT_TRUE(misbehaving.isRunning());
        EXPECT_EQ(run(misbehaving), c.sent);
        EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, c.sent ? u"S"_s : u"N"_s));
        const QStringList onServer = QDir(misbehaving.root()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(onServer, c.sent ? exportFiles() : QStringList()) << onServer.join(u' ').toStdString();
        if (!c.sent) {
            ASSERT_EQ(ui.failures.size(), 1);
            EXPECT_TRUE(ui.failures.first().startsWith(c.failure)) << ui.failures.first().toStdString();
        }
    }
}

// Orders without a client or without items are named; by default they stay for a later file.
TEST_F(TransmissaoTest, IncompleteOrdersAreNamedAndKeptUnsentByDefault)
{
    addOrder(u"000004"_s, { { "CLIENTE", u"000500"_s } });
    addOrder(u"000005"_s);
    dialogs.answerQuestion(false);
    EXPECT_TRUE(run());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().first().text,
        u"Há pedidos incompletos:\r000004 - sem itens\r000005 - sem cliente e sem itens\r"
        u"Transmitir esses pedidos assim mesmo? Com \"Não\" eles ficam para uma próxima transmissão."_s);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), (QStringList { u"S"_s, u"S"_s, u"S"_s, u"N"_s, u"N"_s }));
}

// The marked clients go in the client register's name order, accents and case aside.
TEST_F(TransmissaoTest, ClientsGoInPortugueseNameOrder)
{
    addClient(u"000501"_s, { { "NOME", u"ZÉLIA MODAS"_s }, { "PRECO", u"+"_s } });
    addClient(u"000502"_s, { { "NOME", u"ÁGUA LIMPA"_s }, { "PRECO", u"A"_s } });
    addClient(u"000503"_s, { { "NOME", u"BAZAR"_s }, { "PRECO", u"+"_s } });
    EXPECT_TRUE(run());
    const QByteArray sent = fileBytes(server.root() + u"/"_s + exportFiles().first());
    const qsizetype agua = sent.indexOf("CLI000502"), bazar = sent.indexOf("CLI000503"),
                    zelia = sent.indexOf("CLI000501");
    EXPECT_TRUE(agua >= 0 && agua < bazar && bazar < zelia) << sent.toStdString();
}

// The code stored in the settings is checked again where it becomes the export file's name.
TEST_F(TransmissaoTest, ASalespersonCodeThatCannotNameAFileStopsBeforeAnythingIsWritten)
{
    for (const QString &code : { u"a/b"_s, u"../x"_s }) {
        d().database().exec(u"UPDATE parametros SET vendedor = '%1'"_s.arg(code));
        d().database().touch(u"parametros"_s);
        EXPECT_THROW(run(), AppError);
        EXPECT_TRUE(exportFiles().isEmpty());
        EXPECT_TRUE(server.commands().isEmpty());
        EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"N"_s));
    }
}

// An attempt that ended before its upload began never reached the server: the next "Confirma" of
// the same screen takes the name again instead of waiting for the next minute.
TEST_F(TransmissaoTest, AnAttemptThatNeverReachedTheServerLeavesItsNameFree)
{
    Transmissao transmissao(d(), ui, dialogs, server.port());
    transmissao.setClock([] { return minute1407; });
    setParameter("SENHA", protecao::protectSecret(u"senha-errada"_s));
    EXPECT_FALSE(transmissao.transmit(transmissao.listOrders()));
    setParameter("SENHA", protecao::protectSecret(ftpPassword));
    EXPECT_TRUE(transmissao.transmit(transmissao.listOrders()));
    EXPECT_EQ(ui.pauses, 0);
    const QStringList files { u"VENDAS000012_05032014_1407.txt"_s };
    EXPECT_EQ(exportFiles(), files);
    EXPECT_EQ(QDir(server.root()).entryList(QDir::Files), files);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"S"_s));
}

// A lost reply to the rename marks the orders all the same, and each order reaches the server once:
// the next transmission carries only the order stored since.
TEST_F(TransmissaoTest, EveryOrderReachesTheServerExactlyOnce)
{
    FtpServer lossy(ftpUser, ftpPassword, u"elrwfd"_s, u"rename-reply-lost"_s);
    ASSERT_TRUE(lossy.isRunning());
    QList<QDateTime> clock { minute1407, minute1407.addSecs(60) };
    const auto next = [&] { return clock.size() > 1 ? clock.takeFirst() : clock.first(); };
    EXPECT_TRUE(run(lossy, next));
    addCompleteOrder(u"000004"_s);
    EXPECT_TRUE(run(lossy, next));
    QByteArray everything;
    for (const QString &name : QDir(lossy.root()).entryList(QDir::Files | QDir::Hidden))
        everything += fileBytes(lossy.root() + u'/' + name);
    for (const char *code : { "PED000001", "PED000002", "PED000003", "PED000004" })
        EXPECT_EQ(everything.count(code), 1) << code;
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(4, u"S"_s));
    EXPECT_TRUE(TransmissionJournal(d().database()).isEmpty());
}

// "Cancelar" once the whole file is on the server does not stop the rename: the orders are marked
// and the transmission ends as a success.
TEST_F(TransmissaoTest, ACancelDuringTheRenameIsTooLateToStopIt)
{
    FtpServer slow(ftpUser, ftpPassword, u"elrwfd"_s, u"rename-delayed"_s);
    ASSERT_TRUE(slow.isRunning());
    ui.cancelBeyond = true;
    EXPECT_TRUE(run(slow));
    EXPECT_EQ(ui.beyondCancels, 1);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"S"_s));
    EXPECT_EQ(QDir(slow.root()).entryList(QDir::Files | QDir::Hidden), exportFiles());
    EXPECT_EQ(ui.statuses.last(), u"Arquivo Enviado com Sucesso - 3 Pedidos Transmitidos"_s);
}

// A program stopped between the rename and the marking (a flat battery) leaves its journal: at the
// next start the server is asked before anything is sent, and exactly the orders of the file it
// holds are marked; the others go in the new file.
TEST_F(TransmissaoTest, AFileThatArrivedBeforeTheProgramStoppedIsMarkedAtTheNextTransmission)
{
    const QString earlier = u"VENDAS000012_05032014_1406.txt"_s;
    const QByteArray sent = "PED000001\r\nPED000002\r\n";
    writeFileBytes(server.root() + u'/' + earlier, sent);
    TransmissionJournal(d().database()).record({ earlier, QString(), sent.size(), { u"000001"_s, u"000002"_s }, {} });
    reopen();
    EXPECT_TRUE(run(server, [] { return minute1407; }));
    EXPECT_TRUE(ui.statuses.contains(u"Envio Anterior Confirmado no Servidor - 2 Pedidos Marcados como Transmitidos"_s))
        << ui.statuses.join(u" | ").toStdString();
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"S"_s));
    const QByteArray newFile = fileBytes(server.root() + u"/VENDAS000012_05032014_1407.txt"_s);
    EXPECT_EQ(newFile.count("PED"), 1);
    EXPECT_TRUE(newFile.contains("PED000003"));
    EXPECT_TRUE(TransmissionJournal(d().database()).isEmpty());
}

// A journal entry whose file is not on the server under its final name (the rename never came, or
// a different size stands there) is forgotten: its orders go in the new file, and its temporary
// file is removed first so that it cannot take the final name late.
TEST_F(TransmissaoTest, AFileThatNeverArrivedIsSentAgain)
{
    const QString earlier = u"VENDAS000012_05032014_1406.txt"_s;
    writeFileBytes(server.root() + u"/enviando_"_s + earlier + u".tmp"_s, "PED000001\r\n");
    TransmissionJournal(d().database()).record({ earlier, QString(), 11, { u"000001"_s }, {} });
    reopen();
    EXPECT_TRUE(run(server, [] { return minute1407; }));
    EXPECT_EQ(
        QDir(server.root()).entryList(QDir::Files | QDir::Hidden), QStringList { u"VENDAS000012_05032014_1407.txt"_s });
    EXPECT_EQ(fileBytes(server.root() + u"/VENDAS000012_05032014_1407.txt"_s).count("PED"), 3);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"S"_s));
    EXPECT_TRUE(TransmissionJournal(d().database()).isEmpty());
}

// While the server cannot be asked about a file that may have arrived, nothing is sent.
TEST_F(TransmissaoTest, AnUnsettledFileHoldsBackTheNextTransmission)
{
    TransmissionJournal(d().database())
        .record({ u"VENDAS000012_05032014_1406.txt"_s, QString(), 11, { u"000001"_s }, {} });
    setParameter("SENHA", protecao::protectSecret(u"senha-errada"_s));
    EXPECT_FALSE(run());
    ASSERT_EQ(ui.failures.size(), 1);
    EXPECT_TRUE(ui.failures.first().startsWith(u"Um envio anterior pode ter chegado à matriz"_s))
        << ui.failures.first().toStdString();
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_TRUE(server.commands().filter(u"STOR"_s).isEmpty());
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"N"_s));
    EXPECT_FALSE(TransmissionJournal(d().database()).isEmpty());
}

// A cancel tells what it left changed: nothing while waiting for the next minute, the stored
// sequence once it was stored.
TEST_F(TransmissaoTest, ACancelSaysWhatItLeftChanged)
{
    writeFileBytes(exchangeFolder() + u"VENDAS000012_05032014_1407.txt"_s, "anterior");
    ui.cancelInPause = true;
    try {
        run(server, [] { return minute1407; });
        FAIL() << "not cancelled";
    } catch (const Cancelled &cancelled) {
        EXPECT_EQ(cancelled.message(), u"Operação cancelada; nada foi alterado"_s);
    }
    EXPECT_EQ(storedOrders("ORDEM"), QStringList(3, u"NULL"_s));

    FtpServer stalled(ftpUser, ftpPassword, u"elrwfd"_s, u"stall"_s);
    ASSERT_TRUE(stalled.isRunning());
    ui = {};
    ui.onStatus = [this](const QString &text) { ui.cancelling = text == u"Conectando ao Servidor"_s; };
    try {
        run(stalled, [] { return minute1407.addSecs(60); });
        FAIL() << "not cancelled";
    } catch (const Cancelled &cancelled) {
        EXPECT_EQ(cancelled.message(), u"Operação cancelada; nenhum pedido foi enviado (sequência gravada)"_s);
    }
    EXPECT_EQ(storedOrders("ORDEM"), (QStringList { u"0"_s, u"1"_s, u"2"_s }));
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"N"_s));
}

// What earlier uploads of this salesperson left under temporary names is removed; another
// salesperson's upload in the same folder is left alone.
TEST_F(TransmissaoTest, RemovesItsOwnStaleTemporaryFiles)
{
    const QString own = u"enviando_VENDAS000012_04032014_1000.txt.tmp"_s;
    const QString other = u"enviando_VENDAS000013_05032014_1407.txt.tmp"_s;
    writeFileBytes(server.root() + u'/' + own, "PED");
    writeFileBytes(server.root() + u'/' + other, "PED");
    EXPECT_TRUE(run());
    const QStringList onServer = QDir(server.root()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(onServer.contains(own));
    EXPECT_TRUE(onServer.contains(other));
}

// The clients a confirmed file carried are recorded as received as they were; one changed since
// counts as unsent again, as does one whose file never arrived.
TEST_F(TransmissaoTest, RecordsWhichClientsTheHeadOfficeHas)
{
    addClient(u"000501"_s, { { "NOME", u"ZÉLIA MODAS"_s }, { "PRECO", u"+"_s } });
    addClient(u"000502"_s, { { "NOME", u"ÁGUA LIMPA"_s }, { "PRECO", u"A"_s } });
    EXPECT_EQ(sentclients::countUnsent(d().database()), 2);
    setParameter("SENHA", protecao::protectSecret(u"senha-errada"_s));
    EXPECT_FALSE(run(server, [] { return minute1407; }));
    EXPECT_EQ(sentclients::countUnsent(d().database()), 2);
    setParameter("SENHA", protecao::protectSecret(ftpPassword));
    EXPECT_TRUE(run(server, [] { return minute1407.addSecs(60); }));
    EXPECT_EQ(sentclients::countUnsent(d().database()), 0);
    d().database().exec(u"UPDATE clientes SET FONE = '3422-0000' WHERE CODIGO = '000502'"_s);
    EXPECT_EQ(sentclients::countUnsent(d().database()), 1);
}
