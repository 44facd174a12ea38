#include "CarnePedidoFixture.h"
#include "PdfText.h"
#include "support/CapturePrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInPrintService.h"

#include "platform/AppError.h"
#include "platform/SystemTextPrinter.h"

#include <QDir>
#include <QPdfWriter>

#include <cups/cups.h>

// Printing the order ticket: the default printer, the system printer's pages and the print service.
namespace
{

using CarnePedidoTest = CarnePedidoFixture;

TEST_F(CarnePedidoTest, PrintingPostsTheOrderAndNeedsADefaultPrinter)
{
    addOrder(u"000004"_s);
    addItems(4);
    CapturePrinter printer;
    printer.available = false;
    ScriptedDialogs dialogs;
    d().Pedidos->edit();
    d().PedidosOBS1->setAsString(u"TROCA"_s);
    EXPECT_THROW(CarnePedido(d()).print({}, printer, dialogs), AppError);
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_FALSE(d().Pedidos->isEditing());

    printer.available = true;
    CarnePedido(d()).print({}, TextPrinter::instance(), dialogs);
    ASSERT_EQ(printer.jobs.size(), 3);
    EXPECT_TRUE(printer.jobs.last().lines.contains(u"TROCA"_s.leftJustified(46, u' ')));
}

TEST_F(CarnePedidoTest, SystemPrinterLaysLongJobsOverPages)
{
    QStringList lines;
    for (int n = 1; n <= 150; ++n)
        lines << u"LINHA %1"_s.arg(n, 3, 10, QChar(u'0')).leftJustified(46, u'.');
    const QString path = QDir(dir()).filePath(u"carne.pdf"_s);
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_TRUE(SystemTextPrinter::paint(writer, lines));
    }
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.first().contains(lines.first()));
    EXPECT_TRUE(pages.last().contains(lines.last()));
    EXPECT_FALSE(pages.first().contains(lines.last()));
}

// A receipt printer cuts off each job; a page printer gets the whole ticket as one job, so that it
// fills one sheet instead of one sheet per job.
TEST_F(CarnePedidoTest, TicketIsOneJobOnAPagePrinter)
{
    addOrder(u"000006"_s, { { "OBS1", u"TROCA"_s } });
    addItems(8);
    const QList<PrintJob> rolo = jobs();
    ASSERT_EQ(rolo.size(), 3);
    QStringList linhas;
    for (const PrintJob &job : rolo)
        linhas += job.lines;
    ScriptedDialogs dialogs;
    for (const bool roll : { true, false }) {
        SCOPED_TRACE(roll);
        CapturePrinter printer;
        printer.roll = roll;
        CarnePedido(d()).print({}, printer, dialogs);
        if (roll) {
            ASSERT_EQ(printer.jobs.size(), 3);
            EXPECT_EQ(printer.jobs.first().title, u"Impressao Itens"_s);
        } else {
            ASSERT_EQ(printer.jobs.size(), 1);
            EXPECT_EQ(printer.jobs[0].title, u"Impressao Pedido"_s);
            EXPECT_EQ(printer.jobs[0].lines.size(), linhas.size());
            // The printing time in the heading is the only line that may differ from the fixture's.
            EXPECT_EQ(printer.jobs[0].lines.mid(5), linhas.mid(5));
        }
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

const QString filaParada = u"A impressora \"Balcao\" está parada. O pedido ficou na fila de impressão e só será "
                           "impresso quando a impressora for liberada no serviço de impressão."_s;

// A stopped queue ("cupsdisable") takes the jobs and holds them: the user is told the ticket waits
// there, once, whether it went as one job or several.
TEST_F(CarnePedidoTest, StoppedQueueIsTold)
{
    addOrder(u"000007"_s);
    addItems(4);
    StandInPrintService service;
    const struct {
        bool stopped;
        QString message;
        bool roll;
        QStringList told;
    } cases[] = {
        { false, {}, true, {} },
        { true, {}, true, { filaParada } },
        { true, u"Sem papel"_s, false, { filaParada + u"\rSituação da impressora: Sem papel"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        service.queue = { c.stopped, c.message };
        service.roll = c.roll;
        service.jobs.clear();
        ScriptedDialogs dialogs;
        CarnePedido(d()).print({}, TextPrinter::instance(), dialogs);
        EXPECT_EQ(service.jobs.size(), c.roll ? 3 : 1);
        EXPECT_EQ(dialogs.messages(), c.told);
        EXPECT_TRUE(dialogs.errors().isEmpty());
    }
}

// What CUPS reports of a destination, read from its options as cupsGetNamedDest gives them.
TEST(PrintServiceTest, QueueStateFromTheDestination)
{
    const struct {
        const char *state;
        const char *message;
        PrinterStatus status;
    } cases[] = {
        { "3", nullptr, { false, {} } }, // idle
        { "4", "Imprimindo", { false, u"Imprimindo"_s } }, // processing
        { "5", nullptr, { true, {} } }, // stopped (cupsdisable)
        { "5", " Sem papel ", { true, u"Sem papel"_s } },
        { "5", "Paused", { true, {} } }, // CUPS's own words when no reason was given
        { nullptr, nullptr, { false, {} } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state ? c.state : "none");
        cups_option_t *options = nullptr;
        int count = 0;
        if (c.state)
            count = cupsAddOption("printer-state", c.state, count, &options);
        if (c.message)
            count = cupsAddOption("printer-state-message", c.message, count, &options);
        const PrinterStatus read = CupsPrintService::statusOf(count, options);
        EXPECT_EQ(read.stopped, c.status.stopped);
        EXPECT_EQ(read.message, c.status.message);
        cupsFreeOptions(count, options);
    }
}

const QString servicoParado = u"O serviço de impressão (CUPS) deste computador não está funcionando. Inicie o serviço "
                              "(ou peça ajuda ao suporte) e tente de novo (localhost não responde)"_s;

// The ticket goes to the print service job by job, and what the service says is what the user is told.
TEST_F(CarnePedidoTest, PrintServiceOutcomesOfTheTicket)
{
    addOrder(u"000005"_s);
    addItems(4);
    StandInPrintService service;
    ScriptedDialogs dialogs;
    const auto failure = [this, &dialogs] {
        try {
            CarnePedido(d()).print({}, TextPrinter::instance(), dialogs);
        } catch (const AppError &e) {
            return e.message();
        }
        return QString();
    };

    service.stopped = true;
    EXPECT_EQ(failure(), servicoParado);
    EXPECT_TRUE(service.jobs.isEmpty());

    service.stopped = false;
    service.rejecting = true; // the queue rejects jobs
    EXPECT_EQ(failure(),
        u"A impressora \"Balcao\" não está aceitando impressões. Libere a impressora no serviço de impressão e tente "
        "de novo (The printer or class is not accepting jobs.)"_s);
    EXPECT_TRUE(service.jobs.isEmpty());

    service.rejecting = false;
    EXPECT_EQ(failure(), QString());
    ASSERT_EQ(service.jobs.size(), 3);
    const QString path = QDir(dir()).filePath(u"job.pdf"_s);
    const QStringList titles { u"Impressao Itens"_s, u"Impressao Itens"_s, u"Impressao Pedido"_s };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(service.jobs[i].printer, u"Balcao"_s);
        EXPECT_EQ(service.jobs[i].title, titles[i]);
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(service.jobs[1].pdf);
    pdf.close();
    EXPECT_TRUE(pdfPages(path).join(QString()).contains(u"PRODUTO 4"_s));
}

// The system's own service, with the print server not running: the user reads that, not that no
// printer is configured.
TEST_F(CarnePedidoTest, StoppedPrintServiceIsNamed)
{
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", "127.0.0.1:9"); // nothing listens there
    cupsSetServer(nullptr);
    CupsPrintService cups;
    const QString expected = servicoParado.left(servicoParado.lastIndexOf(u'(')) + u"(127.0.0.1 não responde)"_s;
    const std::function<void()> calls[] = {
        [&cups] { cups.defaultPrinter(); },
        [&cups, this] { cups.printPdf(u"Balcao"_s, QDir(dir()).filePath(u"nada.pdf"_s), u"Pedido"_s); },
    };
    for (const auto &call : calls) {
        try {
            call();
            ADD_FAILURE() << "printed without a print service";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    if (server.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr);
}

} // namespace
