#include "reports/RelatorioPedidos.h"
#include "PdfText.h"
#include "RelatorioPedidosFixture.h"
#include "platform/AppError.h"
#include "reports/PlanilhaPedido.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace
{

using RelatorioPedidosTest = RelatorioPedidosFixture;

// The report of the current order.
RelatorioPedidos buildReport(TDados &dados)
{
    return RelatorioPedidos(DadosRelatorio::readCurrentOrder(dados, preparado));
}

// The pages of the report written as a PDF in `dir`.
QStringList pdf(const RelatorioPedidos &r, const QString &dir)
{
    const QString path = QDir(dir).filePath(u"relatorio.pdf"_s);
    r.writePdf(path);
    return pdfPages(path);
}

TEST_F(RelatorioPedidosTest, SmallOrderPrintsItsDataFormatted)
{
    smallOrder();
    d().Clientes->locate(u"CODIGO"_s, u"000088"_s); // another client current before the report
    const RelatorioPedidos r = buildReport(d());
    const QStringList pages = pdf(r, dir());

    ASSERT_EQ(pages.size(), 1);
    const QString &page = pages.first();
    for (const QString &expected : { u"DISTRIBUIDORA TARUMO LTDA"_s, u"06/03/2014"_s, u"09:30:15"_s,
             u"Número Pedido:"_s, u"000123"_s, u"Data do Pedido:"_s, u"05/03/2014"_s, u"JOSE DA SILVA"_s,
             u"MERCEARIA BOA VISTA"_s, u"RUA DAS FLORES, 100"_s, u"CENTRO"_s, u"ITAJUBA"_s, u"37500-000"_s,
             u"12.345.678/0001-90"_s, u"(35) 3622-1000"_s, u"Descrição"_s, u"Vlr.Total"_s, u"PARAFUSO SEXTAVADO"_s,
             u"2,000"_s, u"0,50"_s, u"1.234,000"_s, u"1.233,50"_s, u"30/60 DIAS"_s, u"BOLETO"_s, u"10,00"_s,
             u"1.234,50"_s, u"ENTREGAR PELA MANHA"_s, u"ULTIMA LINHA"_s, u"Observações:"_s, u"Cliente"_s })
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(page.contains(u"PADARIA"_s));
    EXPECT_EQ(page.count(u"Total do Pedido:"_s), 1);

    // A page for a person to look at.
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    r.paintPage(painter, 0);
    painter.end();
    QDir().mkpath(u"artefatos"_s);
    EXPECT_TRUE(image.save(u"artefatos/relatorio-pagina1.png"_s));
}

TEST_F(RelatorioPedidosTest, PagesRepeatTheHeadingAndCloseOnce)
{
    const struct {
        int items;
        int pages;
    } cases[] = { { 0, 1 }, { 39, 1 }, { 40, 2 }, { 60, 2 }, { 92, 3 } };
    int order = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        addOrder(u"%1"_s.arg(++order, 6, 10, QChar(u'0')), { { "TOTAL", u"1"_s } });
        addItems(c.items);
        const RelatorioPedidos r = buildReport(d());
        EXPECT_EQ(r.pageCount(), c.pages);
        const QStringList pages = pdf(r, dir());
        ASSERT_EQ(pages.size(), c.pages);
        for (const QString &page : pages) {
            EXPECT_TRUE(page.contains(u"Número Pedido:"_s));
            EXPECT_TRUE(page.contains(u"Vlr.Unit."_s));
        }
        EXPECT_EQ(pages.join(QString()).count(u"Total do Pedido:"_s), 1);
        EXPECT_TRUE(pages.last().contains(u"Total do Pedido:"_s));
        const QString all = pages.join(QString());
        for (int n = 1; n <= c.items; ++n)
            EXPECT_TRUE(all.contains(u"PRODUTO %1 "_s.arg(n))) << n;
    }
}

// An amount wider than its column is printed whole, inside its column: none of its digits is cut,
// and it does not run into the column before it.
TEST_F(RelatorioPedidosTest, WideAmountsAreNeverCut)
{
    addOrder(u"000124"_s, { { "TOTAL", u"77812999221,87"_s }, { "VL_DESC", u"1234567,89"_s } });
    addItem({ { "COD_PRODUTO", u"000042"_s }, { "DESCRICAO", u"PARAFUSO"_s }, { "QUANTIDADE", u"99999999"_s },
        { "VL_UNITARIO", u"778,13"_s }, { "VL_TOTAL", u"77812999221,87"_s } });
    const QString path = QDir(dir()).filePath(u"largo.pdf"_s);
    buildReport(d()).writePdf(path);

    // Columns in points (the report's pixels at 96 per inch, 38 of them from the page's edge).
    const auto points = [](int pixels) { return (38 + pixels) * 72.0 / 96.0; };
    const struct {
        QString text;
        int x;
        int width;
    } columns[] = {
        { u"99.999.999,000"_s, 464, 64 }, { u"778,13"_s, 531, 64 },
        { u"77.812.999.221,87"_s, 599, 74 }, // the item total
        { u"1.234.567,89"_s, 583, 90 }, // the order discount
        { u"77.812.999.221,87"_s, 583, 90 }, // the order total
    };
    QList<PdfWord> words = pdfWords(path);
    for (const auto &column : columns) {
        SCOPED_TRACE(column.text.toStdString() + " at " + std::to_string(column.x));
        const auto word
            = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == column.text; });
        ASSERT_NE(word, words.end());
        EXPECT_GE(word->xMin, points(column.x) - 0.5);
        EXPECT_LE(word->xMax, points(column.x + column.width) + 0.5);
        words.erase(word); // in page order: the next one of the same text is the next column's
    }
}

// On a disk that runs out of space while the file is written, the writer says so, and the name
// chosen holds no cut file.
TEST_F(RelatorioPedidosTest, FullDiskIsReportedByBothWriters)
{
    FullDisk disk(FullDisk::Writable, "size=256k");
    if (!disk.isMounted())
        GTEST_SKIP() << disk.reason().toStdString();
    smallOrder();
    addItems(30);
    const DadosRelatorio dados = DadosRelatorio::readCurrentOrder(d(), preparado);
    const std::function<void(const QString &)> writers[] = {
        [&dados](const QString &path) { RelatorioPedidos(dados).writePdf(path); },
        [&dados](const QString &path) { PlanilhaPedido(dados).write(path); },
    };
    for (const auto &write : writers) {
        for (qint64 free : { qint64(0), qint64(4096) }) {
            SCOPED_TRACE(free);
            disk.fill(free);
            const QString path = disk.filePath(u"pedido"_s);
            try {
                write(path);
                ADD_FAILURE() << "written on a full disk";
            } catch (const AppError &e) {
                EXPECT_TRUE(e.message().startsWith(u"Não há espaço em disco para gravar o arquivo '%1' ("_s.arg(path)))
                    << e.message().toStdString();
            }
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_EQ(disk.entries(), QStringList {});
            QFile::remove(disk.filePath(u".enchimento"_s));
        }
        write(disk.filePath(u"pedido"_s)); // with room, the same file is written
        EXPECT_TRUE(QFile::remove(disk.filePath(u"pedido"_s)));
    }
}

} // namespace
