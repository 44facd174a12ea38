#include "TransmissionFixture.h"

#include "support/FtpServer.h"
#include "support/ScriptedDialogs.h"
#include "transmission/TelaTransmitir.h"
#include "transmission/VendasExport.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{

QString listLine(const QString &code, const QString &name, const QString &total)
{
    return code + u"  05/03/2014  "_s + name.left(40).leftJustified(40) + total.rightJustified(12);
}

} // namespace

class TelaTransmitirTest : public TransmissionFixture
{
protected:
    void SetUp() override
    {
        TransmissionFixture::SetUp();
        ASSERT_TRUE(server.isRunning());
    }

    void TearDown() override
    {
        m_screen.reset();
        TransmissionFixture::TearDown();
    }

    TFTransmitir &open(int port = 0)
    {
        m_screen = std::make_unique<TFTransmitir>(nullptr, port ? port : server.port());
        m_screen->setNoticeDelay(30);
        // Each attempt a minute later than the one before, as a salesperson retrying would be: a name
        // of the exchange folder is never used twice, and these tests are not about waiting for it.
        m_screen->setClock([attempt = 0]() mutable { return QDateTime::currentDateTime().addSecs(60 * attempt++); });
        m_screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        return *m_screen;
    }

    TFTransmitir &screen() { return *m_screen; }

    QStringList listed() const
    {
        QStringList lines;
        for (int i = 0; i < m_screen->ListBox1->count(); ++i)
            lines << m_screen->ListBox1->item(i)->text();
        return lines;
    }

    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Clicks "Confirma" and returns what the transmission wrote on standard output.
    QString confirm()
    {
        testing::internal::CaptureStdout();
        click(screen().BitBtn2);
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

    // Three untransmitted orders, listed as 000001, 000002, 000003, and one already sent.
    void addThreeOrders()
    {
        addCompleteOrder(u"000001"_s, { { "NOME_CLIENTE", u"ANA"_s }, { "TOTAL", u"10"_s } });
        addCompleteOrder(u"000002"_s, { { "NOME_CLIENTE", u"BRUNO"_s }, { "TOTAL", u"20"_s } });
        addCompleteOrder(u"000003"_s, { { "NOME_CLIENTE", u"CARLA"_s }, { "TOTAL", u"30"_s } });
        addOrder(u"000009"_s, { { "TRANSMITIDO", u"S"_s } });
    }

    QStringList serverFiles(const QString &folder = QString()) const
    {
        return QDir(server.root() + u'/' + folder).entryList(QDir::Files);
    }

    void expectNothingSent(const QString &statusText)
    {
        EXPECT_EQ(storedOrders("TRANSMITIDO"), (QStringList { u"N"_s, u"N"_s, u"N"_s, u"S"_s }));
        EXPECT_TRUE(screen().isVisible());
        EXPECT_EQ(screen().Status->text(), statusText);
        for (QPushButton *button : { screen().BitBtn1, screen().BitBtn2, screen().BitBtn3, screen().BitBtn4 })
            EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(exportFiles().size(), 1); // the file stays on disk
    }

    void expectSentAndClosed(int orders)
    {
        EXPECT_EQ(screen().Status->text(), u"Arquivo Enviado com Sucesso - %1 Pedidos Transmitidos"_s.arg(orders));
        EXPECT_FALSE(screen().isVisible());
        EXPECT_EQ(screen().result(), QDialog::Accepted);
        EXPECT_EQ(storedOrders("TRANSMITIDO"), QStringList(orders + 1, u"S"_s));
        EXPECT_FALSE(d().Pedidos->filtered());
    }

    FtpServer server { ftpUser, ftpPassword, u"elrwfd"_s };
    ScriptedDialogs dialogs;

private:
    std::unique_ptr<TFTransmitir> m_screen;
};

TEST_F(TelaTransmitirTest, ListsTheUntransmittedOrdersInTheirSequence)
{
    addOrder(u"000001"_s, { { "NOME_CLIENTE", u"ANA"_s }, { "TOTAL", u"1234,5"_s }, { "ORDEM", u"1"_s } });
    addOrder(u"000002"_s,
        { { "NOME_CLIENTE", u"JOSÉ DA CONCEIÇÃO E FILHOS COMÉRCIO DE MÁQUINAS"_s }, { "TOTAL", u"1234567,891"_s } });
    addOrder(u"000003"_s, { { "NOME_CLIENTE", u"CARLA"_s }, { "ORDEM", u"0"_s } });
    addOrder(u"000004"_s, { { "TRANSMITIDO", u"S"_s } });
    open();

    EXPECT_EQ(screen().windowTitle(), u"Tarumo"_s);
    EXPECT_EQ(screen().Panel2->text(), u"Transmissão das Vendas"_s);
    const QList<QPair<QLabel *, QString>> headings
        = { { screen().Label3, u"Pedido"_s }, { screen().Label4, u"Data"_s }, { screen().Label5, u"Nome do Cliente"_s },
              { screen().Label6, u"Valor R$"_s }, { screen().Label2, u"Status:"_s } };
    for (const auto &[label, text] : headings)
        EXPECT_EQ(label->text(), text);
    EXPECT_EQ(screen().BitBtn2->text(), u"Confirma"_s);
    EXPECT_TRUE(screen().BitBtn2->isDefault());
    EXPECT_EQ(screen().BitBtn1->text(), u"Cancela"_s);
    EXPECT_TRUE(screen().Status->text().isEmpty());
    EXPECT_TRUE(QFontInfo(screen().ListBox1->font()).fixedPitch());

    // An order never given a place comes first.
    EXPECT_EQ(listed(),
        (QStringList { listLine(u"000002"_s, u"JOSÉ DA CONCEIÇÃO E FILHOS COMÉRCIO DE MÁ"_s, u"1.234.567,89"_s),
            listLine(u"000003"_s, u"CARLA"_s, u"0,00"_s), listLine(u"000001"_s, u"ANA"_s, u"1.234,50"_s) }));
    EXPECT_EQ(listed().first().size(), 72);
    EXPECT_EQ(screen().ListBox1->currentRow(), 0);
    EXPECT_TRUE(screen().ListBox1->hasFocus());
}

// The file arrives byte for byte in the login folder, every order in it is marked, the sequence is
// stored, and the screen closes after its notice. While it runs, no button works and the window
// refuses to close.
TEST_F(TelaTransmitirTest, ConfirmaUploadsTheFileMarksTheOrdersAndCloses)
{
    addThreeOrders();
    addClient(u"000500"_s, { { "NOME", u"NOVO"_s }, { "PRECO", u"+"_s } });
    open();
    QList<bool> enabledWhileRunning;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (screen().Status->text().isEmpty() || !screen().isVisible())
            return;
        enabledWhileRunning << screen().BitBtn2->isEnabled() << screen().BitBtn1->isEnabled();
        screen().close();
    });
    watcher.start(1);

    EXPECT_TRUE(confirm().isEmpty());
    watcher.stop();

    expectSentAndClosed(3);
    EXPECT_EQ(storedOrders("ORDEM"), (QStringList { u"0"_s, u"1"_s, u"2"_s, u"NULL"_s }));
    const QStringList local = exportFiles();
    ASSERT_EQ(local.size(), 1);
    EXPECT_TRUE(local.first().startsWith(u"VENDAS000012_"_s));
    EXPECT_EQ(serverFiles(), local);
    const QByteArray sent = fileBytes(server.root() + u'/' + local.first());
    EXPECT_EQ(sent, fileBytes(exchangeFolder() + local.first()));
    EXPECT_EQ(sent.count("PED"), 3);
    EXPECT_TRUE(sent.contains("ITE000002"));
    EXPECT_TRUE(sent.contains("CLI000500"));
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.filter(u"CWD"_s).isEmpty());
    EXPECT_TRUE(commands.contains(u"RNTO "_s + local.first()));
    EXPECT_FALSE(enabledWhileRunning.isEmpty());
    EXPECT_FALSE(enabledWhileRunning.contains(true));
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(TelaTransmitirTest, ArrowsReorderWithWrapAroundAndEnterConfirmsTheNewSequence)
{
    addThreeOrders();
    open();
    const auto codes = [this] {
        QStringList result;
        for (const QString &line : listed())
            result << line.left(6);
        return result;
    };
    click(screen().BitBtn3); // the first line up goes last
    EXPECT_EQ(codes(), (QStringList { u"000002"_s, u"000003"_s, u"000001"_s }));
    EXPECT_EQ(screen().ListBox1->currentRow(), 2);
    screen().ListBox1->setCurrentRow(0);
    click(screen().BitBtn4); // 000002 down one place
    EXPECT_EQ(screen().ListBox1->currentRow(), 1);
    screen().ListBox1->setCurrentRow(2);
    click(screen().BitBtn4); // the last line down goes first
    EXPECT_EQ(screen().ListBox1->currentRow(), 0);
    EXPECT_EQ(codes(), (QStringList { u"000001"_s, u"000003"_s, u"000002"_s }));

    // Nothing is stored before "Confirma"; Enter in the list presses it.
    EXPECT_EQ(storedOrders("ORDEM"), QStringList(4, u"NULL"_s));
    screen().ListBox1->setFocus();
    testing::internal::CaptureStdout();
    QTest::keyClick(screen().ListBox1, Qt::Key_Return);
    testing::internal::GetCapturedStdout();

    expectSentAndClosed(3);
    EXPECT_EQ(storedOrders("ORDEM"), (QStringList { u"0"_s, u"2"_s, u"1"_s, u"NULL"_s }));
    const QStringList lines
        = QString::fromLatin1(fileBytes(exchangeFolder() + exportFiles().first())).split(u"\r\n"_s).filter(u"PED"_s);
    ASSERT_EQ(lines.size(), 3);
    const QStringList expected[]
        = { { u"000001"_s, u"    0"_s }, { u"000003"_s, u"    1"_s }, { u"000002"_s, u"    2"_s } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].mid(3, 6), expected[i][0]);
        EXPECT_EQ(lines[i].mid(258, 5), expected[i][1]);
    }
}

TEST_F(TelaTransmitirTest, CancelaAfterReorderingStoresNothing)
{
    addThreeOrders();
    open();
    click(screen().BitBtn3);
    const QStringList before = listed();
    click(screen().BitBtn1);

    EXPECT_FALSE(screen().isVisible());
    EXPECT_EQ(screen().result(), QDialog::Rejected);
    EXPECT_EQ(storedOrders("ORDEM"), QStringList(4, u"NULL"_s));
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_FALSE(d().Pedidos->filtered());
    open();
    EXPECT_NE(listed(), before);
    EXPECT_TRUE(listed().first().startsWith(u"000001"_s));
}

// A refused login is told on standard output (one line, no password) and on the screen; nothing is
// marked. The next "Confirma" connects afresh and sends.
TEST_F(TelaTransmitirTest, ARefusedLoginSendsNothingAndTheNextConfirmaSucceeds)
{
    addThreeOrders();
    setParameter("SENHA", protecao::protectSecret(u"senha-errada"_s));
    open();

    const QString printed = confirm();

    EXPECT_EQ(printed.count(u'\n'), 1);
    EXPECT_TRUE(printed.endsWith(u'\n'));
    EXPECT_TRUE(printed.contains(u"recusou"_s)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(u"senha-errada"_s));
    EXPECT_FALSE(printed.contains(ftpPassword));
    EXPECT_EQ(screen().Motivo->text() + u'\n', printed);
    expectNothingSent(u"Conectando ao Servidor"_s);
    EXPECT_EQ(storedOrders("ORDEM"), (QStringList { u"0"_s, u"1"_s, u"2"_s, u"NULL"_s }));
    EXPECT_TRUE(serverFiles().isEmpty());

    setParameter("SENHA", protecao::protectSecret(ftpPassword));
    EXPECT_TRUE(confirm().isEmpty());
    expectSentAndClosed(3);
    EXPECT_TRUE(screen().Motivo->text().isEmpty());
    EXPECT_EQ(serverFiles().size(), 1);
}

// A server folder that is not there goes to the error report; the connection is closed, so the
// attempt after creating the folder goes through.
TEST_F(TelaTransmitirTest, AMissingServerFolderIsReportedAndTheNextConfirmaSucceeds)
{
    addThreeOrders();
    setParameter("DIRETORIO_FTP", u"pedidos"_s);
    open();

    EXPECT_TRUE(confirm().isEmpty());

    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(u"pedidos"_s)) << dialogs.errors().first().toStdString();
    expectNothingSent(u"Transmitindo Arquivo"_s);

    QDir(server.root()).mkdir(u"pedidos"_s);
    confirm();
    expectSentAndClosed(3);
    EXPECT_EQ(serverFiles(u"pedidos"_s).size(), 1);
    EXPECT_TRUE(server.commands().contains(u"CWD pedidos"_s));
}

TEST_F(TelaTransmitirTest, AnUploadTheServerRefusesSendsNothing)
{
    FtpServer readOnly(ftpUser, ftpPassword);
    ASSERT_TRUE(readOnly.isRunning());
    addThreeOrders();
    open(readOnly.port());

    const QString printed = confirm();

    EXPECT_EQ(printed, screen().Motivo->text() + u'\n');
    EXPECT_TRUE(printed.contains(u"550"_s)) << printed.toStdString();
    expectNothingSent(u"Transmitindo Arquivo"_s);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(TelaTransmitirTest, WithoutOrdersItSaysSoAndCloses)
{
    addOrder(u"000009"_s, { { "TRANSMITIDO", u"S"_s } });
    open();
    EXPECT_EQ(screen().ListBox1->count(), 0);
    click(screen().BitBtn3); // nothing to move
    confirm();

    EXPECT_EQ(screen().Status->text(), u"Não Há Vendas para Transmissão!"_s);
    EXPECT_FALSE(screen().isVisible());
    EXPECT_TRUE(exportFiles().isEmpty());
    EXPECT_TRUE(server.commands().isEmpty());
}

// A server that greets and then says nothing: the window keeps painting and refuses to close,
// "Cancelar" ends the wait at once and leaves every order unsent; the status says the sequence
// chosen on the screen was stored, since it was.
TEST_F(TelaTransmitirTest, CancelarDuringTheConnectionLeavesEverythingAsBefore)
{
    FtpServer stalling(ftpUser, ftpPassword, u"elrwfd"_s, u"stall"_s);
    ASSERT_TRUE(stalling.isRunning());
    addThreeOrders();
    open(stalling.port());
    screen().setTimeLimit(60);
    bool seenBusy = false;
    QTimer::singleShot(400, &screen(), [&] {
        seenBusy = screen().Cancelar->isVisible() && !screen().BitBtn2->isEnabled()
            && screen().Status->text() == u"Conectando ao Servidor"_s;
        screen().close();
        seenBusy = seenBusy && screen().isVisible();
        QTest::mouseClick(screen().Cancelar, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(confirm().isEmpty());
    EXPECT_LT(clock.elapsed(), 30000); // ended by the cancel, not by the time limit
    EXPECT_TRUE(seenBusy);
    EXPECT_FALSE(screen().Cancelar->isVisible());
    expectNothingSent(u"Operação cancelada; nenhum pedido foi enviado (sequência gravada)"_s);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// A server that stops answering ends the attempt at the time limit with the reason in Portuguese.
TEST_F(TelaTransmitirTest, AServerThatStopsAnsweringIsReportedAtTheTimeLimit)
{
    FtpServer stalling(ftpUser, ftpPassword, u"elrwfd"_s, u"stall"_s);
    ASSERT_TRUE(stalling.isRunning());
    addThreeOrders();
    open(stalling.port());
    screen().setTimeLimit(1);
    const QString printed = confirm();
    EXPECT_TRUE(screen().Motivo->text().startsWith(u"O servidor FTP '127.0.0.1' parou de responder"_s))
        << screen().Motivo->text().toStdString();
    EXPECT_EQ(printed, screen().Motivo->text() + u'\n');
    expectNothingSent(u"Conectando ao Servidor"_s);
}
