// What the engine stores for a value set through a field, and which values and filters it refuses.
#include "DataFixture.h"

#include "platform/AppError.h"

#include <sqlite3.h>

using StoredValuesTest = DataFixture;

TEST_F(StoredValuesTest, TextsKeepNoTrailingBlanks)
{
    struct Case {
        QString typed;
        QVariant stored;
    };
    const Case cases[] = {
        { u"SÃO PAULO                               "_qs, u"SÃO PAULO"_qs },
        { u"  SANTOS  "_qs, u"  SANTOS"_qs }, // leading blanks stay
        { u"      "_qs, QVariant() }, // only blanks is empty
        { u"ABC"_qs + QString(37, u' ') + u"DEF"_qs, u"ABC"_qs }, // cut to 40, then trimmed
    };
    Table *t = d().Cidades;
    for (const Case &c : cases) {
        t->append();
        d().CidadesCIDADE->setValue(c.typed);
        EXPECT_EQ(d().CidadesCIDADE->value(), c.stored) << qPrintable(c.typed);
        t->post();
        EXPECT_EQ(d().CidadesCIDADE->value(), c.stored) << qPrintable(c.typed);
    }
    // An exact filter finds a value typed with or without the padding of a fixed-width file.
    t->append();
    d().CidadesCIDADE->setAsString(u"SÃO PAULO"_qs);
    t->post();
    t->setFilter(u"CIDADE='SÃO PAULO'"_qs);
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 2);
}

TEST_F(StoredValuesTest, CharactersOutsideWindows1252AreRefusedWhenSet)
{
    d().Clientes->append();
    EXPECT_EQ(errorOf([&] { d().ClientesNOME->setAsString(u"JOÃO ŞAHİN"_qs); }),
        u"O caractere 'Ş' (U+015E) não pode ser gravado no campo 'NOME'."_qs);
    // An emoji is named whole, and a text cut at the field's size never keeps half of one.
    EXPECT_EQ(errorOf([&] { d().ClientesUF->setAsString(u"S😀"_qs); }),
        u"O caractere '😀' (U+1F600) não pode ser gravado no campo 'UF'."_qs);
    EXPECT_TRUE(d().ClientesNOME->isNull());
    d().ClientesNOME->setAsString(u"JOSÉ D'ÁVILA – “ZÉ” €"_qs); // all of it in Windows-1252
    EXPECT_EQ(d().ClientesNOME->asString(), u"JOSÉ D'ÁVILA – “ZÉ” €"_qs);
}

TEST_F(StoredValuesTest, IntegersOutsideTheirRangeAreRefused)
{
    // The receivables' control number holds the ten digits of its slot.
    add(d().Clientes, { { "CODIGO", u"000001"_qs }, { "NOME", u"ANA"_qs } });
    d().Financeiro->append();
    Field *control = d().FinanceiroCONTROLE;
    control->setAsString(u"9999999999"_qs);
    EXPECT_EQ(control->asLargeInt(), 9999999999LL);
    const QString outOfRange = u"não é um inteiro válido para o campo 'CONTROLE'"_qs;
    EXPECT_TRUE(errorOf([&] { (void)control->asInteger(); }).contains(outOfRange)); // does not fit 32 bits
    EXPECT_TRUE(errorOf([&] { control->setAsFloat(1e19); }).contains(outOfRange));
    EXPECT_TRUE(errorOf([&] { control->setAsFloat(std::nan("")); }).contains(outOfRange));
    EXPECT_TRUE(errorOf([&] { control->setAsString(u"99999999999999999999"_qs); }).contains(outOfRange));
    EXPECT_EQ(control->asLargeInt(), 9999999999LL); // a refused value leaves the field as it was
    d().Financeiro->post();
    EXPECT_EQ(control->asLargeInt(), 9999999999LL);

    // A number field read as an integer: no undefined conversion of a value that does not fit.
    d().Produtos->append();
    for (double price : { 3e9, 1e20 }) {
        d().ProdutosPRECO1->setAsFloat(price);
        EXPECT_TRUE(errorOf([&] { (void)d().ProdutosPRECO1->asInteger(); }).contains(u"não é um inteiro válido"_qs));
    }
    d().ProdutosPRECO1->setAsFloat(2147483647.4);
    EXPECT_EQ(d().ProdutosPRECO1->asInteger(), 2147483647);
}

TEST_F(StoredValuesTest, FiltersThatWouldCompareSilentlyWrongAreRefused)
{
    const QString invalid = u"Expressão de filtro inválida"_qs;
    struct Case {
        Table *table;
        QString filter;
    };
    const Case refused[] = {
        { d().Financeiro, u"CONTROLE>=1.5"_qs }, // a fraction against an integer
        { d().Financeiro, u"CONTROLE='2,5'"_qs },
        { d().Clientes, u"PRECO=1"_qs }, // a bare number against a text
        { d().Pedidos, u"DATA>=1"_qs },
    };
    for (const Case &c : refused)
        EXPECT_TRUE(errorOf([&] { c.table->setFilter(c.filter); }).startsWith(invalid)) << qPrintable(c.filter);
    for (const Case &c : { Case { d().Financeiro, u"CONTROLE>=2"_qs }, Case { d().Clientes, u"PRECO='1'"_qs } })
        EXPECT_EQ(errorOf([&] { c.table->setFilter(c.filter); }), u"<no error>"_qs) << qPrintable(c.filter);
}

TEST_F(StoredValuesTest, PaddedTextsOfAnEarlierVersionAreCleanedOnceAtStart)
{
    add(d().Clientes, { { "CODIGO", u"000001"_qs }, { "NOME", u"ANA"_qs } });
    m_dados.reset();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &db), SQLITE_OK);
    const char *earlier = "UPDATE clientes SET NOME='ANA  ', CIDADE='SÃO PAULO   ', UF='  ';"
                          "INSERT INTO importa (LINHA, TIPO, TEXTO) VALUES (1, 'CLI', '000001ANA   ');"
                          "PRAGMA user_version=0;";
    ASSERT_EQ(sqlite3_exec(db, earlier, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    reopen();
    d().Clientes->first();
    EXPECT_EQ(d().ClientesNOME->value(), u"ANA"_qs);
    EXPECT_EQ(d().ClientesCIDADE->value(), u"SÃO PAULO"_qs);
    EXPECT_TRUE(d().ClientesUF->isNull());
    d().Importa->first();
    EXPECT_EQ(d().ImportaTEXTO->asString(), u"000001ANA   "_qs); // staged lines stay as read
}
