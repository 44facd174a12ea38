#include "RelatorioPedidosFixture.h"

#include "reports/PlanilhaPedido.h"

#include <QDir>
#include <QProcess>

namespace
{

using RelatorioPedidosTest = RelatorioPedidosFixture;

TEST_F(RelatorioPedidosTest, SpreadsheetHoldsTheValuesAsNumbers)
{
    smallOrder();
    const QString path = QDir(dir()).filePath(u"pedido.xlsx"_s);
    PlanilhaPedido(DadosRelatorio::readCurrentOrder(d(), preparado)).write(path);

    const auto unzip = [&path](const QString &member) {
        QProcess process;
        process.start(u"unzip"_s, { u"-p"_s, path, member });
        process.waitForFinished();
        EXPECT_EQ(process.exitCode(), 0) << member.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString sheet = unzip(u"xl/worksheets/sheet1.xml"_s);
    const QString strings = unzip(u"xl/sharedStrings.xml"_s);
    for (const QString &number : { u"<v>1234.5</v>"_s, u"<v>0.5</v>"_s, u"<v>1233.5</v>"_s, u"<v>10</v>"_s })
        EXPECT_TRUE(sheet.contains(number)) << number.toStdString();
    for (const QString &text :
        { u"000123"_s, u"PARAFUSO SEXTAVADO"_s, u"MERCEARIA BOA VISTA"_s, u"Total do Pedido:"_s })
        EXPECT_TRUE(strings.contains(text)) << text.toStdString();
}

} // namespace
