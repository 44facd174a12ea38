/*
 * Compares the text of the order ticket with literal expected lines for a 46-column layout. Each
 * test stores an order, with items, client or payment terms as needed, and then asks the fixture
 * for the print jobs at a fixed time. Item jobs come first, the opening one with the heading, and
 * the closing job with payment, client, signature and remarks comes last. Column padding is part
 * of the result, so the blanks in the expected strings count.
 */
#include "CarnePedidoFixture.h"

namespace
{

using CarnePedidoTest = CarnePedidoFixture;

const QString regua = QString(46, u'=');

TEST_F(CarnePedidoTest, HeadingAndItemLinesCharacterForCharacter)
{
    addOrder(u"000123"_s, { { "TOTAL", u"18"_s } });
    // The short code is padded to 14 columns and the description cut to the 32 that remain. The
    // sixteen-character code of the next item is not cut; its description follows without a gap.
    addItem({ { "COD_PRODUTO", u"000042"_s }, { "DESCRICAO", u"PARAFUSO SEXTAVADO 1/4 X 2 ZINCADO COM PORCA"_s },
        { "QUANTIDADE", u"2"_s }, { "VL_UNITARIO", u"9"_s }, { "VL_TOTAL", u"18"_s } });
    addItem({ { "COD_PRODUTO", u"1234567890123456"_s }, { "DESCRICAO", u"ARRUELA"_s }, { "QUANTIDADE", u"1234,5"_s },
        { "VL_UNITARIO", u"0,5"_s }, { "VL_TOTAL", u"617,25"_s } });

    const QList<PrintJob> printed = jobs();

    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].title, u"Impressao Itens"_s);
    const QStringList expected {
        QString(),
        QString(),
        u"DISTRIBUIDORA TARUMO LTDA                       "_s,
        regua,
        u"PEDIDO: 000123             05/03/2014  14:07"_s,
        regua,
        u"000042        PARAFUSO SEXTAVADO 1/4 X 2 ZINCA"_s,
        u"    2,00   X          9,00   =           18,00"_s,
        u"1234567890123456ARRUELA                         "_s,
        u"1.234,50   X          0,50   =          617,25"_s,
    };
    EXPECT_EQ(printed[0].lines, expected);
    // The company line is padded to 48 columns, two more than the rulers and item lines.
    EXPECT_EQ(printed[0].lines[2].size(), 48);
    EXPECT_EQ(printed[0].lines[6].size(), 46);
    EXPECT_EQ(printed[0].lines[7].size(), 46);
}

TEST_F(CarnePedidoTest, ItemsGoOutInBatchesThenTheClosingJob)
{
    const struct {
        int items;
        // An order without items still yields one item job, with the heading and no codes, hence
        // the single empty batch. The first job takes three items and the next can take five: 8
        // items split into 3 and 5.
        QList<QStringList> batches;
    } cases[] = {
        { 0, { {} } },
        { 3, { { u"P1"_s, u"P2"_s, u"P3"_s } } },
        { 4, { { u"P1"_s, u"P2"_s, u"P3"_s }, { u"P4"_s } } },
        { 8, { { u"P1"_s, u"P2"_s, u"P3"_s }, { u"P4"_s, u"P5"_s, u"P6"_s, u"P7"_s, u"P8"_s } } },
    };
    int order = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        addOrder(u"%1"_s.arg(++order, 6, 10, QChar(u'0')));
        addItems(c.items);
        const QList<PrintJob> printed = jobs();
        EXPECT_EQ(itemBatches(printed), c.batches);
        ASSERT_EQ(printed.size(), c.batches.size() + 1);
        // Orders from earlier rows are still stored, so the number in the heading shows that the
        // jobs belong to the one just added.
        EXPECT_TRUE(printed.first().lines.contains(
            u"PEDIDO: %1             05/03/2014  14:07"_s.arg(order, 6, 10, QChar(u'0'))));
        EXPECT_EQ(printed.last().title, u"Impressao Pedido"_s);
    }
}

TEST_F(CarnePedidoTest, ClosingWithClientTermsAndRemarks)
{
    addClient(u"000077"_s,
        { { "NOME", u"MERCEARIA BOA VISTA DE SAO JOAO DEL REI LTDA"_s }, { "ENDERECO", u"RUA DAS FLORES, 100"_s },
            { "CIDADE", u"SAO JOAO DEL REI"_s }, { "UF", u"MG"_s }, { "CEP", u"36300-000"_s },
            { "CNPJ", u"12.345.678/0001-90"_s } });
    add(d().Formas, { { "CODIGO", u"000030"_s }, { "DESCRICAO", u"30/60/90 DIAS"_s } });
    // Exactly 40 characters, so the printed remark gets six blanks to reach the line width.
    const QString quarenta = u"ENTREGAR NA PORTA DOS FUNDOS APOS 14 HRS"_s;
    addOrder(u"000001"_s,
        { { "CLIENTE", u"000077"_s }, { "TOTAL", u"1234,5"_s }, { "OBS1", quarenta }, { "obs5", u"FRAGIL"_s } });

    const QList<PrintJob> printed = jobs({ u"BOLETO"_s, u"000030"_s });

    // Labels take 12 columns and leave 34 for the value, so the client's name ends at "JOAO DE".
    // The expected literals are written longer and cut with left(46). Spacer lines hold one blank,
    // which differs from the empty strings that open the heading.
    const QStringList expected {
        regua,
        u"BOLETO                                1.234,50"_s,
        regua,
        u"CLIENTE...: MERCEARIA BOA VISTA DE SAO JOAO DEL "_s.left(46),
        u"ENDERECO..: RUA DAS FLORES, 100                 "_s.left(46),
        u"CIDADE....: SAO JOAO DEL REI/MG - 36300-000     "_s.left(46),
        u"CPF/CNPJ..: 12.345.678/0001-90                  "_s.left(46),
        u"PGTO......: 30/60/90 DIAS                       "_s.left(46),
        u"VENDEDOR..: JOSE DA SILVA                       "_s.left(46),
        u" "_s,
        u"ASSINATURA: __________________________________  "_s,
        regua,
        quarenta + u"      "_s,
        u"FRAGIL"_s.leftJustified(46, u' '),
        u" "_s,
        u" "_s,
        u" "_s,
        u" "_s,
        u" "_s,
        u" "_s,
    };
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[1].lines, expected);
}

TEST_F(CarnePedidoTest, PaymentTextAndClientlessClosing)
{
    // A payment text is printed as given; without one, a terms code alone means A PRAZO, and
    // neither means A VISTA.
    const struct {
        PagamentoTela pagamento;
        QString texto;
    } cases[] = {
        { {}, u"A VISTA"_s },
        { { QString(), u"000030"_s }, u"A PRAZO"_s },
        { { u"CHEQUE"_s, QString() }, u"CHEQUE"_s },
    };
    addOrder(u"000002"_s, { { "TOTAL", u"0,5"_s } });
    for (const auto &c : cases) {
        const QStringList closing = jobs(c.pagamento).last().lines;
        // Text takes 34 columns and the amount 12. With no client on the order, both the PGTO line
        // and the signature are left out, even when a terms code is given; six blank lines still
        // end the job.
        const QStringList expected { regua, c.texto.leftJustified(34, u' ') + u"        0,50"_s, regua,
            u"VENDEDOR..: JOSE DA SILVA"_s.leftJustified(46, u' '), regua, u" "_s, u" "_s, u" "_s, u" "_s, u" "_s,
            u" "_s };
        EXPECT_EQ(closing, expected);
    }
}

TEST_F(CarnePedidoTest, UnknownClientKeepsTermsSalespersonAndSignature)
{
    add(d().Formas, { { "CODIGO", u"000030"_s }, { "DESCRICAO", u"30 DIAS"_s } });
    // No client with this code is added, so the lookup finds nothing. Having a code at all is what
    // keeps the terms and signature, unlike an order without a client.
    addOrder(u"000003"_s, { { "CLIENTE", u"999999"_s } });
    const QStringList closing = jobs({ QString(), u"000030"_s }).last().lines;
    // Skips the payment line and its two rulers; the terms must follow at once, with no empty
    // client lines before them.
    EXPECT_EQ(closing.mid(3, 5),
        (QStringList { u"PGTO......: 30 DIAS"_s.leftJustified(46, u' '),
            u"VENDEDOR..: JOSE DA SILVA"_s.leftJustified(46, u' '), u" "_s,
            u"ASSINATURA: __________________________________  "_s, regua }));
}

} // namespace
