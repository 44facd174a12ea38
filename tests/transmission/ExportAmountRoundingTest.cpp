#include "TransmissionFixture.h"

#include "transmission/VendasExport.h"

class ExportAmountRoundingTest : public TransmissionFixture
{
};

// Amounts reach the head office rounded as decimals, half away from zero, as the screens show them:
// 1,005 is 1,01 although the nearest double lies just below it. A binary rounding would change the
// cents of such values by one, and a tiny negative amount would come out as "-0,00".
TEST_F(ExportAmountRoundingTest, AmountsAreRoundedAsDecimalsByteForByte)
{
    addOrder(u"000001"_s,
        { { "CLIENTE", u"000123"_s }, { "NOME_CLIENTE", u"ANA"_s }, { "PERC_DESC", u"1,005"_s },
            { "VL_DESC", u"2,675"_s }, { "PERC_ACRE", u"0,285"_s }, { "VL_ACRE", u"1,115"_s },
            { "TOTAL", u"-0,001"_s } });
    addItem(u"000001"_s,
        { { "SEQ", u"1"_s }, { "COD_PRODUTO", u"000077"_s }, { "QUANTIDADE", u"1"_s }, { "VL_UNITARIO", u"10,075"_s },
            { "PER_DESC", u"1234,565"_s }, { "VL_DESC", u"0,125"_s }, { "VL_BRUTO", u"-2,675"_s },
            { "VL_TOTAL", u"-0,005"_s } });

    const ArquivoVendas file = VendasExport(d()).write(QDateTime(QDate(2014, 3, 5), QTime(14, 7)));

    const auto amounts = [](std::initializer_list<QString> texts) {
        QString columns;
        for (const QString &text : texts)
            columns += text.rightJustified(10);
        return columns;
    };
    const QString none40(40, u' ');
    const QStringList expected {
        u"PED000001"_s + u"05/03/2014"_s + u"14:07"_s + u"000123"_s + u"ANA"_s.leftJustified(50) + QString(6 + 1, u' ')
            + amounts({ u"1,01"_s, u"2,68"_s, u"0,29"_s, u"1,12"_s, u"0,00"_s }) + none40 + none40 + none40 + u"S"_s
            + QString(5, u' '),
        u"ITE000001"_s + u"     1"_s + u"000077"_s.leftJustified(20) + QString(50, u' ') + u"     1,000"_s
            + amounts({ u"10,08"_s, u"1234,57"_s, u"0,13"_s, u"-2,68"_s, u"-0,01"_s }) + QString(20 + 1, u' '),
    };
    // Compared as Latin-1 text: byte for byte, and readable when it fails.
    EXPECT_EQ(QString::fromLatin1(fileBytes(file.path)), QString::fromLatin1(linesBytes(expected)));
}
