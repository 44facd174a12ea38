#include "CarnePedidoFixture.h"
#include "PdfText.h"
#include "support/CapturePrinter.h"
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
    d().Pedidos->edit();
    d().PedidosOBS1->setAsString(u"TROCA"_s);
    EXPECT_THROW(CarnePedido(d()).print({}, printer), AppError);
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_FALSE(d().Pedidos->isEditing());

    printer.available = true;
    CarnePedido(d()).print({}, TextPrinter::instance());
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

const QString servicoParado = u"O serviço de impressão (CUPS) deste computador não está funcionando. Inicie o serviço "
                              "(ou peça ajuda ao suporte) e tente de novo (localhost não responde)"_s;

// The ticket goes to the print service job by job, and what the service says is what the user is told.
TEST_F(CarnePedidoTest, PrintServiceOutcomesOfTheTicket)
{
    addOrder(u"000005"_s);
    addItems(4);
    StandInPrintService service;
    const auto failure = [this] {
        try {
            CarnePedido(d()).print({}, TextPrinter::instance());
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
