#include "RelatorioPedidosFixture.h"

#include "reports/PlanilhaPedido.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QXmlStreamReader>

namespace
{

using RelatorioPedidosTest = RelatorioPedidosFixture;

// One cell of the first sheet as a spreadsheet program reads it: its value (a shared string resolved)
// and the number format of its style.
struct Cell {
    QString value;
    QString format;
};

// The cells of a workbook written by PlanilhaPedido, read back from its XML parts.
class Workbook
{
public:
    explicit Workbook(QString path)
        : m_path(std::move(path))
    {
        const QStringList strings = elementTexts(part(u"xl/sharedStrings.xml"_s), u"t"_s);
        const QStringList formats = styleFormats();
        QXmlStreamReader sheet(part(u"xl/worksheets/sheet1.xml"_s));
        QString ref;
        bool shared = false;
        int style = 0;
        while (!sheet.atEnd()) {
            sheet.readNext();
            if (sheet.isStartElement() && sheet.name() == u"c"_s) {
                ref = sheet.attributes().value(u"r"_s).toString();
                shared = sheet.attributes().value(u"t"_s) == u"s"_s;
                style = sheet.attributes().value(u"s"_s).toInt();
            } else if (sheet.isStartElement() && sheet.name() == u"v"_s) {
                const QString v = sheet.readElementText();
                cells[ref] = { shared ? strings.value(v.toInt()) : v, formats.value(style) };
            }
        }
    }

    // A part of the file, as the unzip command gives it.
    QString part(const QString &member) const
    {
        QProcess process;
        process.start(u"unzip"_s, { u"-p"_s, m_path, member });
        process.waitForFinished();
        EXPECT_EQ(process.exitCode(), 0) << member.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QHash<QString, Cell> cells;

private:
    static QStringList elementTexts(const QString &xml, const QString &element)
    {
        QStringList texts;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
                texts << reader.readElementText();
        return texts;
    }

    // The number format of each cell style, by its index.
    QStringList styleFormats() const
    {
        QHash<int, QString> custom;
        QStringList formats;
        QXmlStreamReader styles(part(u"xl/styles.xml"_s));
        bool inCellStyles = false;
        while (!styles.atEnd()) {
            styles.readNext();
            if (styles.isStartElement() && styles.name() == u"numFmt"_s)
                custom[styles.attributes().value(u"numFmtId"_s).toInt()]
                    = styles.attributes().value(u"formatCode"_s).toString();
            else if (styles.isStartElement() && styles.name() == u"cellXfs"_s)
                inCellStyles = true;
            else if (styles.isEndElement() && styles.name() == u"cellXfs"_s)
                inCellStyles = false;
            else if (inCellStyles && styles.isStartElement() && styles.name() == u"xf"_s)
                formats << custom.value(styles.attributes().value(u"numFmtId"_s).toInt());
        }
        return formats;
    }

    QString m_path;
};

Workbook written(const DadosRelatorio &dados, const QString &path)
{
    PlanilhaPedido(dados).write(path);
    return Workbook(path);
}

// What a spreadsheet program reads: a date cell, one value a cell, numbers with their formats.
TEST_F(RelatorioPedidosTest, SpreadsheetCellsReadBack)
{
    smallOrder();
    const Workbook book
        = written(DadosRelatorio::readCurrentOrder(d(), preparado), QDir(dir()).filePath(u"pedido.xlsx"_s));
    const struct {
        const char *ref;
        QString value;
        QString format;
    } expected[] = {
        { "A1", u"DISTRIBUIDORA TARUMO LTDA"_s, {} },
        { "B2", u"000123"_s, {} },
        { "A3", u"Data do Pedido:"_s, {} },
        { "B3", u"41703"_s, u"dd/mm/yyyy"_s }, // 05/03/2014 as the spreadsheet's day number
        { "A5", u"Cliente:"_s, {} },
        { "B5", u"000077"_s, {} },
        { "C5", u"MERCEARIA BOA VISTA"_s, {} },
        { "B8", u"ITAJUBA"_s, {} },
        { "A17", u"000042"_s, {} },
        { "B17", u"PARAFUSO SEXTAVADO"_s, {} },
        { "C17", u"2"_s, u"#,##0.000"_s },
        { "D17", u"0.5"_s, u"#,##0.00"_s },
        { "E17", u"1"_s, u"#,##0.00"_s },
        { "F17", u"01"_s, {} },
        { "E18", u"1233.5"_s, u"#,##0.00"_s },
        { "E22", u"10"_s, u"#,##0.00"_s },
        { "A23", u"Total do Pedido:"_s, {} },
        { "E23", u"1234.5"_s, u"#,##0.00"_s },
        { "B24", u"ENTREGAR PELA MANHA"_s, {} },
    };
    for (const auto &cell : expected) {
        SCOPED_TRACE(cell.ref);
        const Cell read = book.cells.value(QString::fromLatin1(cell.ref));
        EXPECT_EQ(read.value, cell.value);
        EXPECT_EQ(read.format, cell.format);
    }
    const QString core = book.part(u"docProps/core.xml"_s);
    EXPECT_TRUE(core.contains(u"<dc:title>Pedido 000123</dc:title>"_s)) << core.toStdString();
    EXPECT_TRUE(core.contains(u"<dc:creator>JOSE DA SILVA</dc:creator>"_s)) << core.toStdString();
}

// Stored values carry more decimals than the report prints; the cells hold what it prints, so that
// the spreadsheet's sums agree with the paper to the cent. (The library writes numbers with 16
// significant digits: 0.56 may read "0.5600000000000001", which is the same number.)
TEST_F(RelatorioPedidosTest, SpreadsheetAmountsAreThePrintedOnes)
{
    DadosRelatorio dados;
    dados.pedido = u"000001"_s;
    dados.total = 1410.618;
    dados.desconto = 93.59999999999997;
    dados.itens = { { u"P1"_s, u"ITEM"_s, 0.5, 1.116, 0.558, {} }, { u"P2"_s, u"ITEM"_s, 1.00049, 0.125, -2.005, {} } };
    const Workbook book = written(dados, QDir(dir()).filePath(u"arredondado.xlsx"_s));
    EXPECT_FALSE(book.cells.contains(u"B3"_s)); // no date: an empty cell, not day zero
    const struct {
        const char *ref;
        double value;
    } expected[] = {
        { "C17", 0.5 },
        { "D17", 1.12 },
        { "E17", 0.56 },
        { "C18", 1 },
        { "D18", 0.13 },
        { "E18", -2.01 },
        { "E22", 93.6 },
        { "E23", 1410.62 },
    };
    for (const auto &cell : expected) {
        SCOPED_TRACE(cell.ref);
        const QString read = book.cells.value(QString::fromLatin1(cell.ref)).value;
        bool number = false;
        EXPECT_EQ(read.toDouble(&number), cell.value) << read.toStdString();
        EXPECT_TRUE(number);
    }
}

} // namespace
