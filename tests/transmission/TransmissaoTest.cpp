#include "TransmissionFixture.h"

#include "platform/AppError.h"
#include "support/FtpServer.h"
#include "transmission/Transmissao.h"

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
};

} // namespace

class TransmissaoTest : public TransmissionFixture
{
protected:
    void SetUp() override
    {
        TransmissionFixture::SetUp();
        ASSERT_TRUE(server.isRunning());
        for (const QString &code : { u"000001"_s, u"000002"_s, u"000003"_s })
            addOrder(code);
    }

    bool run()
    {
        Transmissao transmissao(d(), ui, server.port());
        return transmissao.transmitir(transmissao.listar());
    }

    FtpServer server { ftpUser, ftpPassword, u"elrw"_s };
    RecordingUi ui;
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
            addOrder(u"000004"_s);
    };
    EXPECT_TRUE(run());
    EXPECT_EQ(storedOrders("TRANSMITIDO"), (QStringList { u"S"_s, u"S"_s, u"S"_s, u"N"_s }));
}

// When one order cannot be marked, none is: they will all be sent again rather than some lost.
TEST_F(TransmissaoTest, MarkingIsAllOrNothing)
{
    d().database().exec(u"CREATE TRIGGER recusa BEFORE UPDATE OF TRANSMITIDO ON pedidos "
                        "WHEN NEW.CODIGO = '000003' BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"_s);
    EXPECT_THROW(run(), AppError);
    EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(3, u"N"_s));
    EXPECT_EQ(d().Pedidos->state(), Table::State::Browse);
    EXPECT_EQ(d().Pedidos->recordCount(), 3);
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
