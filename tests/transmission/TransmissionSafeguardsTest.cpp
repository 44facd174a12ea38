#include "TransmissionFixture.h"

#include "platform/AppError.h"
#include "support/FtpServer.h"
#include "support/ScriptedDialogs.h"
#include "transmission/Transmissao.h"

namespace
{

// The screen as the salesperson works it: "Cancelar" pressed while the transmission waits for the
// next minute, or while it waits for the server.
class SalespersonUi : public TransmissaoUi
{
public:
    bool cancelsTheWait = false;
    bool cancelsTheNetwork = false;
    int pauses = 0;
    QStringList statuses;
    QStringList failures;

    void status(const QString &text) override { statuses << text; }
    void failure(const QString &reason) override { failures << reason; }
    void holdNotice() override { }
    void printLine(const QString &) override { }
    bool pause(int) override
    {
        ++pauses;
        return !cancelsTheWait;
    }
    bool keepGoing() override { return !cancelsTheNetwork; }
};

// A clock that gives these moments one call after the other and then stays at the last.
std::function<QDateTime()> clockOf(QList<QDateTime> moments)
{
    return [moments]() mutable { return moments.size() > 1 ? moments.takeFirst() : moments.first(); };
}

const QDateTime at1407(QDate(2014, 3, 5), QTime(14, 7, 10));
const QString file1407 = u"VENDAS000012_05032014_1407.txt"_s;
const QString file1408 = u"VENDAS000012_05032014_1408.txt"_s;

} // namespace

// What the head office ends up holding and what is marked when a transmission is cancelled, finds
// nothing to send, or is confirmed again on the same screen within a minute.
class TransmissionSafeguardsTest : public TransmissionFixture
{
protected:
    // One screen's transmission against `to`: every "Confirma" goes through it.
    std::unique_ptr<Transmissao> screen(const FtpServer &to, const QList<QDateTime> &moments = { at1407 })
    {
        auto transmissao = std::make_unique<Transmissao>(d(), ui, dialogs, to.port());
        transmissao->setTimeLimit(2);
        transmissao->setClock(clockOf(moments));
        return transmissao;
    }

    // "Confirma": true when the screen is to close. A cancel closes nothing.
    static bool confirm(Transmissao &transmissao)
    {
        try {
            return transmissao.transmit(transmissao.listOrders());
        } catch (const Cancelled &) {
            return false;
        }
    }

    static QStringList filesOn(const FtpServer &server)
    {
        return QDir(server.root()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static qsizetype ordersIn(const FtpServer &server, const QString &file)
    {
        return fileBytes(server.root() + u'/' + file).count("PED");
    }

    FtpServer server { ftpUser, ftpPassword, u"elrwfd"_s };
    SalespersonUi ui;
    ScriptedDialogs dialogs;
};

// A second "Confirma" in the minute of a file already sent has to wait; "Cancelar" during that wait
// ends it there: the new order is not sent, the head office keeps the first file as it was.
TEST_F(TransmissionSafeguardsTest, CancelarWhileWaitingForTheNextMinuteSendsNothing)
{
    ASSERT_TRUE(server.isRunning());
    for (const QString &code : { u"000001"_s, u"000002"_s, u"000003"_s })
        addCompleteOrder(code);
    const auto transmissao = screen(server, { at1407, at1407.addSecs(20), at1407.addSecs(60) });
    ASSERT_TRUE(confirm(*transmissao));
    addCompleteOrder(u"000004"_s);

    ui.cancelsTheWait = true;
    EXPECT_FALSE(confirm(*transmissao));

    EXPECT_GE(ui.pauses, 1);
    EXPECT_EQ(filesOn(server), QStringList { file1407 });
    EXPECT_EQ(ordersIn(server, file1407), 3);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), (QStringList { u"S"_s, u"S"_s, u"S"_s, u"N"_s }));
}

// Once an upload began, the server may hold the file under its name: the next "Confirma" of the
// same screen in that minute waits for the next one instead of writing and sending that name again.
TEST_F(TransmissionSafeguardsTest, AfterAnUploadCutHalfwayTheNameIsNotUsedAgain)
{
    FtpServer cutting(ftpUser, ftpPassword, u"elrwfd"_s, u"cut-upload"_s);
    ASSERT_TRUE(cutting.isRunning());
    addCompleteOrder(u"000001"_s);
    // Large enough for the server to cut it.
    for (int i = 0; i < 300; ++i)
        addItem(u"000001"_s, { { "SEQ", QString::number(i + 2) }, { "COD_PRODUTO", u"000078"_s } });
    const auto transmissao = screen(cutting, { at1407, at1407.addSecs(20), at1407.addSecs(60) });
    EXPECT_FALSE(confirm(*transmissao));
    EXPECT_FALSE(confirm(*transmissao));

    EXPECT_GE(ui.pauses, 1);
    EXPECT_EQ(exportFiles(), (QStringList { file1407, file1408 }));
    EXPECT_EQ(filesOn(cutting), QStringList());
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList { u"N"_s });
}

// The same after an upload that arrived: sending that name again would replace the head office's
// file, and the orders it carried would be lost there.
TEST_F(TransmissionSafeguardsTest, AfterAFileArrivedTheNextConfirmaOfTheScreenTakesANewName)
{
    ASSERT_TRUE(server.isRunning());
    for (const QString &code : { u"000001"_s, u"000002"_s, u"000003"_s })
        addCompleteOrder(code);
    const auto transmissao = screen(server, { at1407, at1407.addSecs(20), at1407.addSecs(60) });
    ASSERT_TRUE(confirm(*transmissao));
    addCompleteOrder(u"000004"_s);
    EXPECT_TRUE(confirm(*transmissao));

    EXPECT_EQ(filesOn(server), (QStringList { file1407, file1408 }));
    EXPECT_EQ(ordersIn(server, file1407), 3);
    EXPECT_EQ(ordersIn(server, file1408), 1);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(4, u"S"_s));
}

// Every order is incomplete and the salesperson keeps them back: there is nothing to send, so
// nothing reaches the server, nothing is marked and no success is claimed.
TEST_F(TransmissionSafeguardsTest, AFileWithoutOrdersIsNotSent)
{
    ASSERT_TRUE(server.isRunning());
    addOrder(u"000001"_s, { { "CLIENTE", u"000500"_s } });
    addOrder(u"000002"_s);
    addItem(u"000002"_s, { { "SEQ", u"1"_s }, { "COD_PRODUTO", u"000077"_s } });
    dialogs.answerQuestion(false);
    const auto transmissao = screen(server);
    confirm(*transmissao);

    EXPECT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(filesOn(server), QStringList());
    EXPECT_EQ(storedOrders("TRANSMITIDO"), (QStringList { u"N"_s, u"N"_s }));
    for (const QString &status : ui.statuses)
        EXPECT_FALSE(status.startsWith(u"Arquivo Enviado com Sucesso"_s)) << status.toStdString();
}

// "Cancelar" while the server does not answer ends the transmission as cancelled at once, not as a
// failure of the server after its time limit, and nothing is marked.
TEST_F(TransmissionSafeguardsTest, CancelarWhileTheServerDoesNotAnswerCancels)
{
    FtpServer stalling(ftpUser, ftpPassword, u"elrwfd"_s, u"stall"_s);
    ASSERT_TRUE(stalling.isRunning());
    addCompleteOrder(u"000001"_s);
    ui.cancelsTheNetwork = true;
    const auto transmissao = screen(stalling);

    EXPECT_THROW(transmissao->transmit(transmissao->listOrders()), Cancelled);

    EXPECT_EQ(ui.failures, QStringList());
    EXPECT_EQ(filesOn(stalling), QStringList());
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList { u"N"_s });
}
