/*
 * Checks the text file that VendasExport builds from the stored orders, items and clients: its
 * name, its record order, the place of its fields and its bytes. The fixture fills a database for
 * each test, and expectedLines() spells out the records that data must give, so the tests and
 * SetUp() have to change together. Some tests read the records through lines(), which gives them
 * as text, while others go through write() and look at the file left in the exchange folder. The
 * later tests change the data or the folder setting first, to see what the export keeps, replaces
 * or refuses.
 */
#include "TransmissionFixture.h"

#include "platform/AppError.h"
#include "transmission/VendasExport.h"

namespace
{

// Pads on the right up to the width. leftJustified() does not cut by default, so a longer text
// stays whole and moves what follows it, which the expected lines rely on.
QString L(const QString &text, int width)
{
    return text.leftJustified(width);
}

// Pads on the left, as the numeric fields need: "0,00" at width 10 becomes six spaces and the four
// characters. Longer text is not cut here either.
QString R(const QString &text, int width)
{
    return text.rightJustified(width);
}

const QString obs3Full = u"CHEQUE PRE-DATADO PARA TRINTA DIAS APOS"_s + u'X'; // 40 characters
const QString clientObs = u"CLIENTE PREFERE ENTREGA PELA MANHA, PORTAO LATERAL, SEM CARGA"_s; // 62

} // namespace

// Three untransmitted orders in a sequence that differs from their code order, one transmitted
// order, and clients with every mark.
class VendasExportTest : public TransmissionFixture
{
protected:
    // Stores the data behind expectedLines(). The base SetUp() has to come first, since it opens
    // the tables and stores the salesperson code and the folder that the file name and path are
    // made from.
    void SetUp() override
    {
        TransmissionFixture::SetUp();
        addOrder(u"000001"_s,
            { { "CLIENTE", u"000123"_s }, { "NOME_CLIENTE", u"JOSÉ DA CONCEIÇÃO"_s }, { "FORMA", u"030"_s },
                { "PRECO", u"A"_s }, { "PERC_DESC", u"12,5"_s }, { "VL_DESC", u"1,5"_s }, { "VL_ACRE", u"0"_s },
                { "TOTAL", u"1234,5"_s }, { "OBS1", u"ENTREGAR CEDO"_s }, { "OBS3", u"BOLETO"_s },
                { "EMPRESA", u"1 IRMÃOS ZORVEN"_s }, { "ORDEM", u"1"_s } });
        // Item 2 is stored before item 1, so the expected order of the ITE records can only come
        // from SEQ, not from insertion. Its total of 100,025 has a third decimal, to show the
        // rounding to 100,03.
        addItem(u"000001"_s,
            { { "SEQ", u"2"_s }, { "COD_PRODUTO", u"000100"_s }, { "DESCRICAO", u"ARRUELA LISA"_s },
                { "QUANTIDADE", u"1000,25"_s }, { "VL_UNITARIO", u"0,1"_s }, { "VL_TOTAL", u"100,025"_s },
                { "ESTOQUE", u"Loja"_s }, { "TABELA_PRECO", u"7"_s } });
        addItem(u"000001"_s,
            { { "SEQ", u"1"_s }, { "COD_PRODUTO", u"00077"_s }, { "DESCRICAO", u"PARAFUSO SEXTAVADO"_s },
                { "QUANTIDADE", u"3"_s }, { "VL_UNITARIO", u"4,5"_s }, { "PER_DESC", u"10"_s },
                { "VL_DESC", u"1,35"_s }, { "VL_TOTAL", u"12,15"_s }, { "ESTOQUE", u"Loja"_s },
                { "TABELA_PRECO", u"01 TABELA VAREJO"_s } });
        // ORDEM 0 puts this order ahead of 000001. It has no items and its only remark is OBS3,
        // which travels in the PED record, so neither an ITE nor an OBS record is expected for it.
        // Its total needs eleven characters in a field of ten.
        addOrder(u"000002"_s,
            { { "CLIENTE", u"000200"_s }, { "NOME_CLIENTE", u"MARIA"_s }, { "PRECO", u"N"_s },
                { "TOTAL", u"10000000"_s }, { "OBS3", obs3Full }, { "EMPRESA", u"2 BRAVETO MATRIZ"_s },
                { "ORDEM", u"0"_s } });
        // The minus sign makes this total eleven characters wide as well. Only obs7 is filled
        // among the remarks, which is enough to call for an OBS record with its first five fields
        // blank.
        addOrder(u"000003"_s,
            { { "CLIENTE", u"000300"_s }, { "NOME_CLIENTE", u"PEDRO"_s }, { "TOTAL", u"-1000000"_s },
                { "obs7", u"LIGAR ANTES"_s }, { "EMPRESA", u"3 BRAVETO FILIAL"_s }, { "ORDEM", u"2"_s } });
        addItem(u"000003"_s, { { "SEQ", u"1"_s }, { "COD_PRODUTO", u"ABC"_s }, { "QUANTIDADE", u"0,5"_s } });
        // Already transmitted, so it must stay out although its ORDEM of 0 would place it near the
        // top.
        addOrder(u"000004"_s, { { "TRANSMITIDO", u"S"_s }, { "ORDEM", u"0"_s } });
        addItem(u"000004"_s, { { "SEQ", u"1"_s }, { "COD_PRODUTO", u"XYZ"_s } });

        // Fills nearly every client field. The remark has 60 characters where the field has 40, so
        // UF and CONCEITO end up 20 places further on.
        addClient(u"000500"_s,
            { { "NOME", u"ZULU COMERCIO"_s }, { "PRECO", u"+"_s }, { "REF_COMERCIAL", u"ZULU"_s },
                { "ENDERECO", u"RUA DAS FLORES, 100"_s }, { "BAIRRO", u"CENTRO"_s }, { "CIDADE", u"BAURU"_s },
                { "CEP", u"17010-000"_s }, { "FONE", u"(14) 3222-1111"_s }, { "CELULAR", u"(14) 99999-0000"_s },
                { "EMAIL", u"compras@zulu.com.br"_s }, { "CNPJ", u"12.345.678/0001-90"_s },
                { "INCRICAO", u"123.456.789.110"_s }, { "CONTATO", u"MARCOS"_s }, { "OBS", clientObs.left(60) },
                { "UF", u"SP"_s }, { "CONCEITO", u"J"_s }, { "PRACA", u"NAO VAI"_s } });
        // PRECO "N" keeps this client out of the file, while "A" and "+" let the others in.
        addClient(u"000502"_s, { { "NOME", u"BETA"_s }, { "PRECO", u"N"_s } });
        addClient(u"000503"_s, { { "NOME", u"CÉU AZUL"_s }, { "PRECO", u"A"_s }, { "CONCEITO", u"F"_s } });
        addClient(u"000501"_s, { { "NOME", u"ALFA"_s }, { "PRECO", u"A"_s } });
    }

    // The CLI record of a client with only a name and perhaps a CONCEITO. The blanks add up to
    // 392, so with the 9 characters of type and code and the 50 of the name the record has 451
    // characters, plus one when CONCEITO is filled. An empty CONCEITO adds no space.
    static QString emptyClient(const QString &code, const QString &name, const QString &conceito)
    {
        return u"CLI"_s + code + L(name, 50)
            + QString(40 + 50 + 30 + 40 + 10 + 20 * 3 + 40 + 20 * 2 + 40 + 40 + 2, u' ') + conceito;
    }

    // The eleven records in file order: orders by ORDEM, each PED followed by its OBS, if there is
    // one, and its items by SEQ, then the marked clients by name. The OBS record leaves out OBS3,
    // so BOLETO shows up only in the PED record of 000001. The last field of a record is not
    // padded. An item without a price table still ends in one space, whereas "7" stays a single
    // character.
    QStringList expectedLines() const
    {
        const QString none40 = L(QString(), 40);
        return {
            u"PED000002"_s + u"05/03/2014"_s + u"14:07"_s + u"000200"_s + L(u"MARIA"_s, 50) + L(QString(), 6) + u"N"_s
                + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + u"10000000,00"_s + none40
                + none40 + obs3Full + u"S"_s + R(u"0"_s, 5) + u"2 BRAVETO MATRIZ"_s,
            u"PED000001"_s + u"05/03/2014"_s + u"14:07"_s + u"000123"_s + L(u"JOSÉ DA CONCEIÇÃO"_s, 50) + L(u"030"_s, 6)
                + u"A"_s + R(u"12,50"_s, 10) + R(u"1,50"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10)
                + R(u"1234,50"_s, 10) + L(u"ENTREGAR CEDO"_s, 40) + none40 + L(u"BOLETO"_s, 40) + u"S"_s + R(u"1"_s, 5)
                + u"1 IRMÃOS ZORVEN"_s,
            u"OBS000001"_s + L(u"ENTREGAR CEDO"_s, 40) + none40 + none40 + none40 + none40 + none40,
            u"ITE000001"_s + R(u"1"_s, 6) + L(u"00077"_s, 20) + L(u"PARAFUSO SEXTAVADO"_s, 50) + R(u"3,000"_s, 10)
                + R(u"4,50"_s, 10) + R(u"10,00"_s, 10) + R(u"1,35"_s, 10) + R(u"0,00"_s, 10) + R(u"12,15"_s, 10)
                + L(u"Loja"_s, 20) + u"01"_s,
            u"ITE000001"_s + R(u"2"_s, 6) + L(u"000100"_s, 20) + L(u"ARRUELA LISA"_s, 50) + R(u"1000,250"_s, 10)
                + R(u"0,10"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + R(u"100,03"_s, 10)
                + L(u"Loja"_s, 20) + u"7"_s,
            u"PED000003"_s + u"05/03/2014"_s + u"14:07"_s + u"000300"_s + L(u"PEDRO"_s, 50) + L(QString(), 6)
                + L(QString(), 1) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10)
                + u"-1000000,00"_s + none40 + none40 + none40 + u"S"_s + R(u"2"_s, 5) + u"3 BRAVETO FILIAL"_s,
            u"OBS000003"_s + none40 + none40 + none40 + none40 + none40 + L(u"LIGAR ANTES"_s, 40),
            u"ITE000003"_s + R(u"1"_s, 6) + L(u"ABC"_s, 20) + L(QString(), 50) + R(u"0,500"_s, 10) + R(u"0,00"_s, 10)
                + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + R(u"0,00"_s, 10) + L(QString(), 20) + u" "_s,
            emptyClient(u"000501"_s, u"ALFA"_s, QString()),
            emptyClient(u"000503"_s, u"CÉU AZUL"_s, u"F"_s),
            u"CLI000500"_s + L(u"ZULU COMERCIO"_s, 50) + L(u"ZULU"_s, 40) + L(u"RUA DAS FLORES, 100"_s, 50)
                + L(u"CENTRO"_s, 30) + L(u"BAURU"_s, 40) + L(u"17010-000"_s, 10) + L(u"(14) 3222-1111"_s, 20)
                + L(QString(), 20) + L(u"(14) 99999-0000"_s, 20) + L(u"compras@zulu.com.br"_s, 40)
                + L(u"12.345.678/0001-90"_s, 20) + L(u"123.456.789.110"_s, 20) + L(u"MARCOS"_s, 40) + clientObs.left(60)
                + u"SP"_s + u"J"_s,
        };
    }
};

TEST_F(VendasExportTest, WritesEveryRecordByteForByte)
{
    // At 59 seconds the name must still say 1407: the seconds are dropped, not rounded up to the
    // next minute.
    const QDateTime moment(QDate(2014, 3, 5), QTime(14, 7, 59));
    const ArquivoVendas file = VendasExport(d()).write(moment);

    EXPECT_EQ(file.fileName, u"VENDAS000012_05032014_1407.txt"_s);
    EXPECT_EQ(file.path, exchangeFolder() + file.fileName);
    // The codes are listed in the order of their PED records, and the transmitted order is not
    // among them.
    EXPECT_EQ(file.pedidos, (QStringList { u"000002"_s, u"000001"_s, u"000003"_s }));
    const QByteArray bytes = fileBytes(file.path);
    EXPECT_EQ(bytes, linesBytes(expectedLines()));
    // Accented letters are single Windows-1252 bytes.
    EXPECT_TRUE(bytes.contains("JOS\xc9 DA CONCEI\xc7\xc3O"));
    // The company ends the PED record, so the line break follows its last letter with no padding
    // between.
    EXPECT_TRUE(bytes.contains("1 IRM\xc3OS ZORVEN\r\n"));
    // The last record also gets its CR LF; the file does not stop at its text.
    EXPECT_TRUE(bytes.endsWith("SPJ\r\n"));
}

// The contract's positions, counted from 1, checked one by one.
TEST_F(VendasExportTest, FieldsSitAtTheirPositions)
{
    const QStringList lines = VendasExport(d()).lines();
    // An assertion that stops the test, because the indexes up to 10 used below would run past the
    // end of a shorter list.
    ASSERT_EQ(lines.size(), 11);
    struct Case {
        int line;
        int from;
        int to;
        QString text;
    };
    const Case cases[] = {
        { 1, 88, 97, u"     12,50"_s }, // 12.5 %
        { 1, 108, 117, u"      0,00"_s }, // an empty PERC_ACRE is zero
        { 1, 258, 258, u"S"_s }, { 1, 259, 263, u"    1"_s }, { 3, 86, 95, u"     3,000"_s }, // quantity 3
        { 3, 166, 167, u"01"_s }, // the price table's first two characters
        { 0, 128, 138, u"10000000,00"_s }, // eleven characters push the rest one place on
        { 0, 219, 258, obs3Full }, { 5, 128, 138, u"-1000000,00"_s },
        { 6, 10, 49, QString(40, u' ') }, // OBS1 empty, obs7 filled
        { 6, 210, 249, u"LIGAR ANTES"_s.leftJustified(40) }, { 10, 4, 9, u"000500"_s },
        { 10, 410, 471, clientObs.left(60) + u"SP"_s }, // a 60-character remark moves UF and CONCEITO
    };
    // mid() counts from 0 and takes a length, hence the two corrections: 88 to 97 becomes mid(87,
    // 10).
    for (const Case &c : cases)
        EXPECT_EQ(lines[c.line].mid(c.from - 1, c.to - c.from + 1), c.text) << "line " << c.line << " at " << c.from;
    const QList<QPair<int, int>> lengths = { { 2, 249 }, { 3, 167 }, { 4, 166 }, { 7, 166 }, { 8, 451 }, { 10, 472 } };
    for (const auto &[line, length] : lengths)
        EXPECT_EQ(lines[line].size(), length) << "line " << line;
}

TEST_F(VendasExportTest, OnlyOrderRecordsWhenNoClientIsMarked)
{
    // The loop has no next(): it relies on deleteRecord() leaving the cursor on a remaining record
    // until the table is empty.
    d().Clientes->first();
    while (!d().Clientes->isEmpty())
        d().Clientes->deleteRecord();
    // A client that is present but not marked, so that the test covers the selection and not
    // merely an empty table.
    addClient(u"000600"_s, { { "NOME", u"RECEBIDO"_s }, { "PRECO", u"N"_s } });
    const QStringList lines = VendasExport(d()).lines();
    // The first eight expected lines are the order records; the three CLI records follow them.
    EXPECT_EQ(lines, expectedLines().mid(0, 8));
}

TEST_F(VendasExportTest, ChangesNoStoredDataNorTheSharedCursors)
{
    // The filter leaves only client 000500 in view. The export has to read past such a filter
    // without switching it off, as the screens share this table object.
    d().Clientes->setFilter(u"CIDADE='BAURU'"_s);
    d().Clientes->setFiltered(true);
    d().Pedidos->setOrder(u"CODIGO"_s);
    d().Pedidos->last();
    const QStringList before = rows(u"pedidos"_s) + rows(u"itens"_s) + rows(u"clientes"_s);

    VendasExport(d()).write(QDateTime(QDate(2014, 3, 5), QTime(14, 7)));

    // Includes TRANSMITIDO: writing the file does not mark its orders as sent.
    EXPECT_EQ(rows(u"pedidos"_s) + rows(u"itens"_s) + rows(u"clientes"_s), before);
    EXPECT_TRUE(d().Clientes->filtered());
    EXPECT_EQ(d().Clientes->recordCount(), 1);
    // 000004 is the last order by code and is not exported, so a cursor moved by the export would
    // show another code here.
    EXPECT_EQ(d().PedidosCODIGO->asString(), u"000004"_s);
}

TEST_F(VendasExportTest, ASecondFileOfTheSameMinuteReplacesTheFirstAndNothingElseIsLeft)
{
    // 9:05:01 and, 30 seconds later, 9:05:31 share the name part 0905, whose hour keeps its
    // leading zero.
    const QDateTime moment(QDate(2014, 12, 31), QTime(9, 5, 1));
    VendasExport(d()).write(moment);
    addOrder(u"000009"_s, { { "ORDEM", u"5"_s } });
    const ArquivoVendas file = VendasExport(d()).write(moment.addSecs(30));

    EXPECT_EQ(exportFiles(), QStringList { u"VENDAS000012_31122014_0905.txt"_s });
    // The three orders of the first file are still untransmitted, so they appear again beside
    // 000009. Replacing the first file therefore loses none of them.
    EXPECT_EQ(file.pedidos.size(), 4);
    EXPECT_TRUE(fileBytes(file.path).contains("PED000009"));
}

// "12" is not filled up to six digits, and an empty code leaves nothing between VENDAS and the
// underscore. Midnight gives 0000.
TEST_F(VendasExportTest, TheNameTakesTheSalespersonCodeAsStored)
{
    const QDateTime moment(QDate(2014, 3, 5), QTime(0, 0, 59));
    EXPECT_EQ(VendasExport::fileName(u"12"_s, moment), u"VENDAS12_05032014_0000.txt"_s);
    EXPECT_EQ(VendasExport::fileName(QString(), moment), u"VENDAS_05032014_0000.txt"_s);
}

// A folder that cannot be written leaves no file, and the error says which.
TEST_F(VendasExportTest, AnUnwritableFolderIsAnErrorAndLeavesNoFile)
{
    // The subfolder does not exist, and the export is expected to fail rather than create it.
    setParameter("DIRETORIO", exchangeFolder() + u"nao-existe/"_s);
    try {
        VendasExport(d()).write(QDateTime(QDate(2014, 3, 5), QTime(14, 7)));
        FAIL() << "no error";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(u"VENDAS000012_05032014_1407.txt"_s)) << error.message().toStdString();
    }
    EXPECT_TRUE(exportFiles().isEmpty());
}

// "Diretório Arquivos" is a folder whether or not it was typed with its separator at the end.
TEST_F(VendasExportTest, TheFolderIsTakenAsAFolderWithOrWithoutItsFinalSeparator)
{
    // Takes off the separator that exchangeFolder() ends with, to store the setting as it would be
    // typed without one.
    QString folder = exchangeFolder();
    while (folder.endsWith(u'/'))
        folder.chop(1);
    setParameter("DIRETORIO", folder);
    const ArquivoVendas file = VendasExport(d()).write(QDateTime(QDate(2014, 3, 5), QTime(14, 7)));
    EXPECT_EQ(file.path, folder + u"/VENDAS000012_05032014_1407.txt"_s);
    // Looks inside the folder itself: had the name been joined without a separator, the file would
    // lie beside the folder under a longer name and this list would be empty.
    EXPECT_EQ(exportFiles(), QStringList { u"VENDAS000012_05032014_1407.txt"_s });
}

// Another tool can write into the tables a character the Windows-1252 file cannot carry: the
// refusal names the record and the field, by the caption the salesperson mends it under.
TEST_F(VendasExportTest, ACharacterTheFileCannotCarryIsRefusedNamingTheRecordAndTheField)
{
    // One case for each kind of stored data: client, order and item. The messages differ in how
    // they identify the record and in which screen they send the salesperson to.
    const struct {
        const char *update;
        QString message;
    } cases[] = {
        { "UPDATE clientes SET NOME = 'CÉU ŌZUL' WHERE CODIGO = '000503'",
            u"O campo \"Nome/Razão\" do cliente 000503 - CÉU ŌZUL tem o caractere 'Ō' (U+014C), que o arquivo de "
            u"transmissão (Windows-1252) não aceita. Corrija-o no cadastro de clientes e transmita de novo."_s },
        { "UPDATE pedidos SET obs5 = 'AVISAR ŌTA' WHERE CODIGO = '000003'",
            u"O campo \"Observações\" do pedido 000003 tem o caractere 'Ō' (U+014C), que o arquivo de transmissão "
            u"(Windows-1252) não aceita. Corrija-o na digitação de pedidos e transmita de novo."_s },
        { "UPDATE itens SET DESCRICAO = 'PORCA Ō' WHERE PEDIDO = '000001' AND SEQ = 2",
            u"O campo \"Descrição\" do item 2 do pedido 000001 tem o caractere 'Ō' (U+014C), que o arquivo de "
            u"transmissão (Windows-1252) não aceita. Corrija-o na digitação de pedidos e transmita de novo."_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.update);
        // Written by SQL, straight into the table, as the other tool would do it. fromUtf8() is
        // needed because the statement holds accented letters.
        d().database().exec(QString::fromUtf8(c.update));
        try {
            VendasExport(d()).write(QDateTime(QDate(2014, 3, 5), QTime(14, 7)));
            ADD_FAILURE() << "no error";
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        // Clients come after the orders in the file, so a refusal in the first case must not leave
        // a file with just the orders in it.
        EXPECT_TRUE(exportFiles().isEmpty());
        // Mended, the next case finds only its own character.
        d().database().exec(QString::fromUtf8(c.update).replace(u"Ō"_s, u"O"_s));
    }
}
