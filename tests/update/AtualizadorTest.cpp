#include "UpdateFixture.h"
#include "data/SqlNames.h"

#include "data/Filter.h"
#include "platform/AppError.h"
#include "platform/Cp1252.h"
#include "update/Atualizador.h"
#include "update/UpdateLayout.h"

#include <QFile>

#include <functional>
#include <tuple>

namespace
{

QString sampleFile()
{
    return qEnvironmentVariable("TARUMO_TEST_SOURCE_DIR") + QStringLiteral("/tests/fixtures/atualizacao-exemplo.txt");
}

// The stored tables an update rewrites, and the settings.
const QStringList updatedTables = {
    u"importa"_qs,
    u"cidades"_qs,
    u"clientes"_qs,
    u"produtos"_qs,
    u"financeiro"_qs,
    u"historico"_qs,
    u"historicoitens"_qs,
    u"formas"_qs,
    u"tipos"_qs,
    u"tabela"_qs,
    u"tabelaitens"_qs,
    u"parametros"_qs,
};

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("<sem erro>");
}

// What an import reports, handed to the test's functions; `cancelled` answers keepGoing().
class Listener : public WorkProgress
{
public:
    std::function<void(const QString &)> onStatus;
    std::function<void(UpdateStep, int, int)> onProgress;
    bool cancelled = false;

    void status(const QString &text) override
    {
        if (onStatus)
            onStatus(text);
    }
    void progress(int part, int done, int total) override
    {
        if (onProgress)
            onProgress(UpdateStep(part), done, total);
    }
    bool keepGoing() override { return !cancelled; }
};

} // namespace

class AtualizadorTest : public UpdateFixture
{
protected:
    void importFile(const QString &file)
    {
        Atualizador atualizador(d());
        atualizador.importFile(file);
    }

    // Everything an update may change: the rows of its tables and the indexes of the database.
    QStringList snapshot()
    {
        QStringList all;
        for (const QString &table : updatedTables)
            for (const QString &row : rows(table))
                all << table + u':' + row;
        const auto indexes = d().database().prepare(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' ORDER BY name"));
        while (indexes->step())
            all << indexes->column(0).toString() + u':' + indexes->column(1).toString();
        return all;
    }

    // Every row with each value as an SQL literal, so that 42, 42.0, '42' and NULL all differ.
    QStringList quotedRows(const QString &storedTable)
    {
        QStringList columns;
        for (const QString &column : d().database().columns(storedTable))
            columns << QStringLiteral("quote(\"%1\")").arg(column);
        const auto select = d().database().prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                                       .arg(columns.join(QStringLiteral("||'|'||")), storedTable));
        QStringList result;
        while (select->step())
            result << select->column(0).toString();
        return result;
    }

    void addSettings()
    {
        add(d().Parametros,
            { { "VENDEDOR", u"000001"_qs }, { "NOME_VENDEDOR", u"ANTIGO"_qs }, { "MANIFESTO", u"000009"_qs },
                { "FTP", u"ftp.exemplo.com.br"_qs }, { "DIRETORIO", u"C:\\Tarumo\\"_qs } });
    }

    // A client with a receivable and a sale of one item, as a former update left them.
    void addClientWithHistory(const QString &code, const QString &city, double controle)
    {
        add(d().Clientes,
            { { "CODIGO", code }, { "NOME", u"CLIENTE "_qs + code }, { "CIDADE", city }, { "PRECO", u"N"_qs } });
        add(d().Financeiro,
            { { "CONTROLE", QString::number(int(controle)) }, { "CLIENTE", code }, { "VALOR", u"10"_qs } });
        add(d().Historico, { { "CONTROLE", QString::number(controle) }, { "CLIENTE", code }, { "TOTAL", u"20"_qs } });
        add(d().HistoricoItens, { { "CONTROLE", QString::number(controle) }, { "SEQ", u"1"_qs }, { "CLIENTE", code } });
    }
};

TEST_F(AtualizadorTest, ImportsEveryTypeOfTheSampleFile)
{
    const QStringList indexesBefore = snapshot().filter(u"CREATE INDEX"_qs);
    importFile(sampleFile());

    EXPECT_EQ(count(u"importa"_qs), 300);
    const QList<QPair<QString, int>> expected = {
        { u"cidades"_qs, 5 },
        { u"clientes"_qs, 5 },
        { u"produtos"_qs, 13 },
        { u"financeiro"_qs, 27 },
        { u"historico"_qs, 27 },
        { u"historicoitens"_qs, 203 },
        { u"formas"_qs, 8 },
        { u"tipos"_qs, 5 },
        { u"tabela"_qs, 3 },
        { u"tabelaitens"_qs, 3 },
    };
    for (const auto &[table, rowsOfType] : expected)
        EXPECT_EQ(count(table), rowsOfType) << qPrintable(table);

    // A fresh database has no settings record yet: the update makes it.
    EXPECT_EQ(rows(u"parametros"_qs).size(), 1);
    d().Parametros->first();
    EXPECT_EQ(d().ParametrosVENDEDOR->asString(), u"000123"_qs);
    EXPECT_EQ(d().ParametrosNOME_VENDEDOR->asString(), u"JOÃO BATISTA DE ARAÚJO"_qs);
    EXPECT_EQ(d().ParametrosMANIFESTO->asString(), u"000457"_qs);

    EXPECT_EQ(column(d().Clientes, "PRECO"), QStringList(5, u"N"_qs));
    // Codes keep the blanks that fill their columns.
    EXPECT_TRUE(rows(u"produtos"_qs).first().startsWith(u"000001|"_qs));
    EXPECT_EQ(snapshot().filter(u"CREATE INDEX"_qs), indexesBefore);

    // The same file again gives the same tables: nothing in it leads nowhere.
    const QStringList first = snapshot();
    importFile(sampleFile());
    EXPECT_EQ(snapshot(), first);
}

TEST_F(AtualizadorTest, StagesEveryLineAndIgnoresUnknownTypes)
{
    const QString longCity = u"SÃO JOSÉ DOS CAMPOS"_qs + QString(1100, u'x');
    importFile(
        writeFile({ record(u"CID"_qs, { { 1, longCity } }), QString(), u"cli000009JOSÉ"_qs, u"PRO"_qs, u"XY"_qs }));

    EXPECT_EQ(rows(u"importa"_qs),
        (QStringList {
            u"0|CID|"_qs + longCity.left(1000),
            u"1|NULL|NULL"_qs,
            u"2|cli|000009JOSÉ"_qs,
            u"3|PRO|NULL"_qs,
            u"4|XY|NULL"_qs,
        }));
    EXPECT_EQ(rows(u"cidades"_qs), QStringList { longCity.left(40) });
    EXPECT_EQ(count(u"clientes"_qs), 0);
    // A "PRO" line of three characters adds a product with every field empty.
    EXPECT_EQ(rows(u"produtos"_qs), QStringList { QStringList(11, u"NULL"_qs).join(u'|') });
}

TEST_F(AtualizadorTest, ProductWithBlankDiscountHasNoDiscount)
{
    const QString blanks(10, u' ');
    importFile(writeFile({ record(u"PRO"_qs,
        { { 1, u"000007"_qs }, { 201, blanks }, { 211, u"     12,50"_qs }, { 221, u"0"_qs }, { 231, u"0"_qs },
            { 241, u"1,5"_qs }, { 251, u"-2"_qs } }) }));
    d().Produtos->first();
    EXPECT_TRUE(d().ProdutosDESCONTO->isNull());
    EXPECT_DOUBLE_EQ(d().ProdutosPRECO1->asFloat(), 12.5);
    EXPECT_DOUBLE_EQ(d().ProdutosESTOQUE_DEPOSITO->asFloat(), -2);
}

// Every former client goes with its receivables and sales history; what leads to no client stays,
// and so a second import of a file with such records adds them again.
TEST_F(AtualizadorTest, RemovesFormerClientsWithTheirRecordsAndKeepsOrphans)
{
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 7);
    add(d().Financeiro, { { "CONTROLE", u"1"_qs }, { "CLIENTE", u"999999"_qs } });
    add(d().Clientes, { { "CODIGO", u"000003"_qs }, { "NOME", u"CRIADO AQUI"_qs }, { "PRECO", u"+"_qs } });
    add(d().Tabelas, { { "CODIGO", u"01"_qs } });
    add(d().TabelasItens, { { "TABELA", u"01"_qs }, { "PRODUTO", u"000001"_qs } });

    const QString file = writeFile({
        record(u"CLI"_qs, { { 1, u"000002"_qs }, { 7, u"NOVO"_qs } }),
        record(u"CTA"_qs, { { 1, u"        10"_qs }, { 17, u"000002"_qs } }),
        record(u"CTA"_qs, { { 1, u"        11"_qs }, { 17, u"000404"_qs } }),
        record(u"VEN"_qs, { { 1, u"        10"_qs }, { 11, u"000002"_qs } }),
        record(u"VEN"_qs, { { 1, u"        11"_qs }, { 11, u"000404"_qs } }),
        record(u"ITE"_qs, { { 1, u"        10"_qs }, { 11, u"     1"_qs } }),
        record(u"ITE"_qs, { { 1, u"        99"_qs }, { 11, u"     1"_qs } }),
        record(u"TBL"_qs, { { 1, u"02"_qs } }),
        record(u"TBI"_qs, { { 1, u"02"_qs }, { 3, u"000001"_qs } }),
        record(u"TBI"_qs, { { 1, u"09"_qs }, { 3, u"000001"_qs } }),
    });
    importFile(file);
    EXPECT_EQ(column(d().Clientes, "CODIGO"), QStringList { u"000002"_qs });
    EXPECT_EQ(column(d().Clientes, "PRECO"), QStringList { u"N"_qs });
    const auto controles = [this](const char *stored, const char *field) {
        QStringList values;
        const auto select = d().database().prepare(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(QLatin1String(field), QLatin1String(stored)));
        while (select->step())
            values << select->column(0).toString();
        return values;
    };
    EXPECT_EQ(controles("financeiro", "CLIENTE"), (QStringList { u"999999"_qs, u"000002"_qs, u"000404"_qs }));
    EXPECT_EQ(controles("historico", "CONTROLE"), (QStringList { u"10"_qs, u"11"_qs }));
    EXPECT_EQ(controles("historicoitens", "CONTROLE"), (QStringList { u"10"_qs, u"99"_qs }));
    EXPECT_EQ(controles("tabelaitens", "TABELA"), (QStringList { u"02"_qs, u"09"_qs }));

    importFile(file);
    EXPECT_EQ(
        controles("financeiro", "CLIENTE"), (QStringList { u"999999"_qs, u"000404"_qs, u"000002"_qs, u"000404"_qs }));
    EXPECT_EQ(controles("historico", "CONTROLE"), (QStringList { u"11"_qs, u"10"_qs, u"11"_qs }));
    EXPECT_EQ(controles("historicoitens", "CONTROLE"), (QStringList { u"99"_qs, u"10"_qs, u"99"_qs }));
    EXPECT_EQ(controles("tabelaitens", "TABELA"), (QStringList { u"09"_qs, u"02"_qs, u"09"_qs }));
    EXPECT_EQ(count(u"clientes"_qs), 1);
}

TEST_F(AtualizadorTest, ClientFilterLeftByAScreenDoesNotHideClientsFromRemoval)
{
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 1);
    addClientWithHistory(u"000002"_qs, u"BAURU"_qs, 2);
    d().Clientes->setFilter(u"CIDADE='ARAXÁ'"_qs);
    d().Clientes->setFiltered(true);
    ASSERT_EQ(d().Clientes->recordCount(), 1);

    importFile(writeFile({ record(u"CLI"_qs, { { 1, u"000005"_qs }, { 137, u"BAURU"_qs } }),
        record(u"CLI"_qs, { { 1, u"000006"_qs }, { 137, u"CAMPINAS"_qs } }) }));
    EXPECT_FALSE(d().Clientes->filtered());
    EXPECT_EQ(column(d().Clientes, "CODIGO"), (QStringList { u"000005"_qs, u"000006"_qs }));
    EXPECT_EQ(count(u"financeiro"_qs) + count(u"historico"_qs) + count(u"historicoitens"_qs), 0);
}

TEST_F(AtualizadorTest, FileWithoutClientsEmptiesClientsButStoresTheirRecords)
{
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 1);
    importFile(writeFile({ record(u"CTA"_qs, { { 1, u"         5"_qs }, { 17, u"000001"_qs } }),
        record(u"VEN"_qs, { { 1, u"5"_qs }, { 11, u"000001"_qs } }), record(u"ITE"_qs, { { 1, u"5"_qs } }) }));
    EXPECT_EQ(count(u"clientes"_qs), 0);
    EXPECT_EQ(rows(u"financeiro"_qs).size(), 1);
    EXPECT_TRUE(rows(u"financeiro"_qs).first().startsWith(u"5|"_qs));
    EXPECT_EQ(count(u"historico"_qs), 1);
    EXPECT_EQ(count(u"historicoitens"_qs), 1);
}

TEST_F(AtualizadorTest, OnlyTheFirstSettingsLineCounts)
{
    addSettings();
    importFile(writeFile({ record(u"PAR"_qs, { { 1, u"000777"_qs }, { 7, u"ANA"_qs }, { 47, u"000001"_qs } }),
        record(u"PAR"_qs, { { 1, u"000888"_qs }, { 7, u"BIA"_qs }, { 47, u"000002"_qs } }) }));
    d().Parametros->first();
    EXPECT_EQ(d().ParametrosVENDEDOR->asString(), u"000777"_qs);
    EXPECT_EQ(d().ParametrosNOME_VENDEDOR->asString(), u"ANA"_qs);
    EXPECT_EQ(d().ParametrosMANIFESTO->asString(), u"000001"_qs);
    EXPECT_EQ(d().ParametrosFTP->asString(), u"ftp.exemplo.com.br"_qs);
    EXPECT_EQ(d().ParametrosDIRETORIO->asString(), u"C:\\Tarumo\\"_qs);
    EXPECT_EQ(count(u"parametros"_qs), 1);

    // A file without a settings line leaves them as they are.
    importFile(writeFile({ record(u"CID"_qs, { { 1, u"BAURU"_qs } }) }));
    d().Parametros->first();
    EXPECT_EQ(d().ParametrosVENDEDOR->asString(), u"000777"_qs);
    EXPECT_EQ(d().ParametrosNOME_VENDEDOR->asString(), u"ANA"_qs);
}

// The salesperson code becomes part of file names: one that could point elsewhere, or that a
// Windows file name cannot hold, is not taken.
TEST_F(AtualizadorTest, SalespersonCodeUnfitForAFileNameIsNotTaken)
{
    addSettings();
    const QList<QPair<QString, QString>> codes = {
        { u"12\\345"_qs, u"12\\345"_qs },
        { u"12/345"_qs, u"12/345"_qs },
        { u"C:1234"_qs, u"C:1234"_qs },
        { u"1..234"_qs, u"1..234"_qs },
        { u"12"_qs + QChar(0) + u"345"_qs, u"12?345"_qs },
        { u"12\t345"_qs, u"12?345"_qs },
        { u"1<2345"_qs, u"1<2345"_qs },
        { u"1>2345"_qs, u"1>2345"_qs },
        { u"1\"2345"_qs, u"1\"2345"_qs },
        { u"1|2345"_qs, u"1|2345"_qs },
        { u"1?2345"_qs, u"1?2345"_qs },
        { u"1*2345"_qs, u"1*2345"_qs },
        { u"12 345"_qs, u"12 345"_qs },
        { u" 12345"_qs, u" 12345"_qs },
    };
    for (const auto &[code, shown] : codes) {
        Atualizador atualizador(d());
        atualizador.importFile(
            writeFile({ record(u"PAR"_qs, { { 1, code }, { 7, u"NOVO NOME"_qs }, { 47, u"000777"_qs } }) }));
        d().Parametros->first();
        EXPECT_EQ(d().ParametrosVENDEDOR->asString(), u"000001"_qs) << qPrintable(shown);
        EXPECT_EQ(d().ParametrosNOME_VENDEDOR->asString(), u"NOVO NOME"_qs);
        EXPECT_EQ(d().ParametrosMANIFESTO->asString(), u"000777"_qs);
        ASSERT_EQ(atualizador.notices().size(), 1);
        EXPECT_TRUE(atualizador.notices().first().contains(u'\'' + shown + u'\''))
            << qPrintable(atualizador.notices().first());
    }
    // A code shorter than the slot, with blanks after it, is taken.
    importFile(writeFile({ record(u"PAR"_qs, { { 1, u"123   "_qs }, { 7, u"NOVO NOME"_qs } }) }));
    d().Parametros->first();
    EXPECT_TRUE(d().ParametrosVENDEDOR->asString().startsWith(u"123"_qs));
}

// A bad value in the middle of the file leaves every table and the settings as they were.
TEST_F(AtualizadorTest, BadPriceInTheFifthProductChangesNothing)
{
    addSettings();
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 1);
    importFile(writeFile({ record(u"CID"_qs, { { 1, u"ARAXÁ"_qs } }), record(u"PRO"_qs, { { 1, u"000001"_qs } }),
        record(u"FOR"_qs, { { 1, u"000001"_qs } }), record(u"TIP"_qs, { { 1, u"DINHEIRO"_qs } }) }));
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 1);
    const QStringList before = snapshot();

    QStringList lines
        = { record(u"PAR"_qs, { { 1, u"000999"_qs }, { 7, u"OUTRO"_qs } }), record(u"CID"_qs, { { 1, u"BAURU"_qs } }),
              record(u"CLI"_qs, { { 1, u"000002"_qs } }), record(u"FOR"_qs, { { 1, u"000002"_qs } }),
              record(u"TIP"_qs, { { 1, u"CHEQUE"_qs } }), record(u"TBL"_qs, { { 1, u"01"_qs } }) };
    for (int i = 1; i <= 5; ++i)
        lines << record(u"PRO"_qs,
            { { 1, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')) },
                { 211, i == 5 ? u"     12.50"_qs : u"     12,50"_qs } });
    const QString file = writeFile(lines);
    EXPECT_EQ(errorOf([&] { importFile(file); }),
        u"'     12.50' não é um valor de ponto flutuante válido para o campo 'PRECO1'.\r"
        u"Campo PRECO1 do registro PRO na linha 11 do arquivo.\rNenhum dado foi alterado."_qs);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(column(d().Clientes, "CODIGO"), QStringList { u"000001"_qs });
    d().Parametros->first();
    EXPECT_EQ(d().ParametrosVENDEDOR->asString(), u"000001"_qs);

    // Corrected, the same file goes in.
    lines.replace(lines.size() - 1, record(u"PRO"_qs, { { 1, u"000005"_qs }, { 211, u"     12,50"_qs } }));
    importFile(writeFile(lines));
    EXPECT_EQ(count(u"produtos"_qs), 5);
    EXPECT_EQ(column(d().Clientes, "CODIGO"), QStringList { u"000002"_qs });
}

// A failure at the very end (a full disk at the commit, say), when the file is staged, every table
// loaded and every index rebuilt, undoes it all.
TEST_F(AtualizadorTest, FailureBeforeTheCommitUndoesEverything)
{
    addSettings();
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 1);
    const QStringList before = snapshot();

    Listener listener;
    listener.onProgress = [](UpdateStep step, int done, int total) {
        if (step == UpdateStep::Indices && done == total)
            throw AppError(u"disco cheio"_qs);
    };
    Atualizador atualizador(d(), &listener);
    EXPECT_EQ(errorOf([&] { atualizador.importFile(sampleFile()); }), u"disco cheio.\rNenhum dado foi alterado."_qs);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(d().Clientes->recordCount(), 1);
    EXPECT_EQ(errorOf([&] { atualizador.AtualizaCidades(); }),
        u"As rotinas de atualização só podem rodar durante uma importação."_qs);
}

TEST_F(AtualizadorTest, FileOfSettingsOnlyEmptiesTheReplacedTablesAndLeavesOrders)
{
    importFile(sampleFile());
    add(d().Pedidos, { { "CODIGO", u"000001"_qs }, { "TRANSMITIDO", u"N"_qs } });
    importFile(writeFile({ record(u"PAR"_qs, { { 1, u"000123"_qs } }) }));
    for (const QString &table : updatedTables) {
        if (table != u"parametros" && table != u"importa") {
            EXPECT_EQ(count(table), 0) << qPrintable(table);
        }
    }
    EXPECT_EQ(count(u"importa"_qs), 1);
    EXPECT_EQ(count(u"pedidos"_qs), 1);
    EXPECT_EQ(count(u"parametros"_qs), 1);
}

// A file that is not an update file (empty, another encoding, lower-case types, a sales export)
// would empty every master table: it is refused and nothing changes.
TEST_F(AtualizadorTest, FileWithoutAKnownRecordTypeIsRefused)
{
    importFile(sampleFile());
    const QStringList before = snapshot();
    const QByteArray sample = [] {
        QFile file(sampleFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString utf16Text = QString::fromLatin1(sample);
    const QByteArray utf16(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    const QString notUpdate = u"não é um arquivo de atualização"_qs;
    const QString unicode = u"texto Unicode"_qs;
    const QList<std::tuple<const char *, QByteArray, QString>> files = {
        { "vazio", QByteArray(), notUpdate },
        { "linhas em branco", "\r\n\r\n", notUpdate },
        { "tipos em minúsculas", sample.toLower(), notUpdate },
        { "exportação de vendas", "PED000001000123\r\nOBS000001\r\n", notUpdate },
        { "UTF-16 sem marca", utf16, notUpdate },
        { "UTF-16 LE", "\xFF\xFE" + utf16, unicode },
        { "UTF-16 BE", "\xFE\xFF" + utf16, unicode },
        { "UTF-8", "\xEF\xBB\xBF" + sample, unicode },
        { "UTF-8 sem marca", cp1252::decode(sample).toUtf8(), unicode },
    };
    for (const auto &[name, bytes, expected] : files) {
        const QString file = path(u"errado.txt"_qs);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const QString error = errorOf([&] { importFile(file); });
        EXPECT_TRUE(error.contains(expected)) << name << ": " << qPrintable(error);
        EXPECT_TRUE(error.endsWith(u"\rNenhum dado foi alterado."_qs)) << name;
        EXPECT_EQ(snapshot(), before) << name;
    }
}

// SQLite's "database or disk is full" reaches the salesperson in Portuguese.
TEST_F(AtualizadorTest, FullDiskIsReportedInPortuguese)
{
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 1);
    const QStringList before = snapshot();
    qint64 pageCount = 0;
    {
        const auto pages = d().database().prepare(u"PRAGMA page_count"_qs);
        pages->step();
        pageCount = pages->columnInt64(0);
    }
    d().database().exec(u"PRAGMA max_page_count=%1"_qs.arg(pageCount));
    EXPECT_EQ(errorOf([&] { importFile(sampleFile()); }),
        u"Não há espaço livre no disco para gravar os dados.\rNenhum dado foi alterado."_qs);
    EXPECT_EQ(snapshot(), before);
}

// The load runs under a rollback journal and without zeroing freed pages; the database goes back to
// its write-ahead log and its own way of deleting afterwards, whether the import succeeded or not.
TEST_F(AtualizadorTest, DatabaseKeepsItsSettingsAfterAnImport)
{
    const auto setting = [&](const QString &name) {
        const auto value = d().database().prepare(u"PRAGMA "_qs + name);
        value->step();
        return value->column(0).toString();
    };
    const QString secureDelete = setting(u"secure_delete"_qs);
    importFile(sampleFile());
    EXPECT_EQ(setting(u"journal_mode"_qs), u"wal"_qs);
    EXPECT_EQ(setting(u"secure_delete"_qs), secureDelete);
    const QString bad = writeFile({ record(u"PRO"_qs, { { 211, u"1.234,50"_qs } }) });
    EXPECT_FALSE(errorOf([&] { importFile(bad); }).isEmpty());
    EXPECT_EQ(setting(u"journal_mode"_qs), u"wal"_qs);
    EXPECT_EQ(setting(u"secure_delete"_qs), secureDelete);
}

// The screen learns every step: each starts at 0 and grows to the number of its records. The steps of
// the record types start as their routines run, before the file is read, and end once it is read.
// A cancel from the screen during the load rolls everything back and stays a cancel.
TEST_F(AtualizadorTest, ACancelDuringTheLoadUndoesEverything)
{
    addSettings();
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 1);
    const QStringList before = snapshot();
    Listener listener;
    listener.onProgress = [&](UpdateStep step, int done, int) {
        if (step == UpdateStep::Indices && done == 0)
            listener.cancelled = true;
    };
    Atualizador atualizador(d(), &listener);
    EXPECT_THROW(atualizador.importFile(sampleFile()), Cancelled);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AtualizadorTest, ReportsStatusAndProgressOfEveryStep)
{
    QStringList statuses;
    QList<UpdateStep> started;
    QMap<UpdateStep, QPair<int, int>> last;
    Listener listener;
    listener.onStatus = [&](const QString &text) { statuses << text; };
    listener.onProgress = [&](UpdateStep step, int done, int total) {
        if (!last.contains(step)) {
            started << step;
            EXPECT_EQ(done, 0) << int(step);
        }
        EXPECT_GE(done, last.value(step).first) << int(step);
        last[step] = { done, total };
    };
    Atualizador atualizador(d(), &listener);
    atualizador.importFile(sampleFile());

    EXPECT_EQ(statuses, (QStringList { u"Abrindo Arquivo..."_qs, u"Lendo Arquivo..."_qs, QString() }));
    EXPECT_EQ(started,
        (QList<UpdateStep> { UpdateStep::Cidades, UpdateStep::Clientes, UpdateStep::Produtos, UpdateStep::Financeiro,
            UpdateStep::Historico, UpdateStep::HistoricoItens, UpdateStep::Formas, UpdateStep::Tipos,
            UpdateStep::Tabelas, UpdateStep::TabelasItens, UpdateStep::Parametros, UpdateStep::Leitura,
            UpdateStep::Indices }));
    EXPECT_EQ(last[UpdateStep::Leitura], qMakePair(int(cp1252::readLines(sampleFile()).size()), 0));
    EXPECT_EQ(last[UpdateStep::Clientes], qMakePair(5, 5));
    EXPECT_EQ(last[UpdateStep::HistoricoItens], qMakePair(203, 203));
    EXPECT_EQ(last[UpdateStep::TabelasItens], qMakePair(3, 3));
    EXPECT_EQ(last[UpdateStep::Parametros], qMakePair(1, 1));
}

// What the import stores is exactly what the table layer stores for the same texts: the same types,
// the same cuts, the same empty fields.
TEST_F(AtualizadorTest, StoresValuesAsTheTableLayerDoes)
{
    const QList<QPair<QString, QString>> lines = {
        { u"Clientes"_qs,
            record(u"CLI"_qs,
                { { 1, u"000042"_qs }, { 7, u"JOSÉ DA SILVA"_qs }, { 177, u"12345-678"_qs },
                    { 329, u"MARIA DA CONCEIÇÃO GONÇALVES DE ARAÚJO"_qs }, { 549, u"OBS "_qs } }) },
        { u"Produtos"_qs,
            record(u"PRO"_qs,
                { { 1, u"000007"_qs }, { 201, u"       5,5"_qs }, { 211, u"   1234,50"_qs }, { 221, u"1,5E3"_qs },
                    { 231, u"-0,25"_qs }, { 241, u"0"_qs }, { 251, u"7"_qs } }) },
        { u"Financeiro"_qs,
            record(u"CTA"_qs,
                { { 1, u"0000000042"_qs }, { 17, u"000042"_qs }, { 33, u"01/02/2014"_qs }, { 43, u" 1/ 3/14"_qs } }) },
        { u"HistoricoItens"_qs,
            record(u"ITE"_qs,
                { { 1, u"        10"_qs }, { 11, u"     2"_qs }, { 17, u"000007"_qs }, { 77, u"     3,000"_qs },
                    { 87, u"10"_qs }, { 97, u"30"_qs }, { 107, u"0"_qs }, { 117, u"0"_qs }, { 127, u"31/12/2013"_qs },
                    { 137, u"000042"_qs } }) },
    };
    for (const auto &[tableName, line] : lines) {
        const updatefile::Layout &layout = updatefile::layout(line.left(updatefile::typeLength));
        const QString stored = storedTableName(TDados::declaration(tableName)->file);
        importFile(writeFile({ line }));
        const QStringList imported = quotedRows(stored);
        ASSERT_EQ(imported.size(), 1) << qPrintable(tableName);

        d().database().exec(QStringLiteral("DELETE FROM %1").arg(stored));
        d().database().touch(stored);
        Table *table = d().Clientes;
        for (Table *candidate : { d().Clientes, d().Produtos, d().Financeiro, d().HistoricoItens })
            if (candidate->name() == tableName)
                table = candidate;
        table->append();
        const QString body = line.mid(updatefile::typeLength);
        for (const updatefile::Slot &slot : layout.fieldSlots)
            table->fieldByName(slot.field)->setAsString(body.mid(slot.first - 1, slot.width));
        if (tableName == u"Clientes")
            d().ClientesPRECO->setAsString(u"N"_qs);
        table->post();
        EXPECT_EQ(quotedRows(stored), imported) << qPrintable(tableName);
    }
}

// Every slot of every record type carries a marker of its own, filling the slot; each field must
// hold its own slot's marker. Two slots of equal width swapped (FONE and FAX, PRECO2 and PRECO3)
// would show here.
TEST_F(AtualizadorTest, EachSlotLandsInItsOwnField)
{
    const QStringList types = { u"CID"_qs, u"CLI"_qs, u"PRO"_qs, u"CTA"_qs, u"VEN"_qs, u"ITE"_qs, u"FOR"_qs, u"TIP"_qs,
        u"TBL"_qs, u"TBI"_qs, u"PAR"_qs };
    for (const QString &type : types) {
        const updatefile::Layout &layout = updatefile::layout(type);
        const TableDef &table = *TDados::declaration(layout.table);
        QString body;
        QStringList expected;
        for (int k = 0; k < layout.fieldSlots.size(); ++k) {
            const updatefile::Slot &slot = layout.fieldSlots[k];
            const FieldDef &field = *table.field(slot.field);
            QString marker;
            QString stored;
            switch (field.type) {
            case FieldType::Number:
                marker = QStringLiteral("%1,25").arg(k + 1);
                stored = QString::number(k + 1.25);
                break;
            case FieldType::Integer:
                marker = QString::number(k + 1);
                stored = marker;
                break;
            case FieldType::Date:
                marker = QStringLiteral("%1/01/2001").arg(k + 1, 2, 10, QLatin1Char('0'));
                stored = QStringLiteral("2001-01-%1").arg(k + 1, 2, 10, QLatin1Char('0'));
                break;
            default:
                marker = QString(slot.width, QChar(u'A' + k));
                stored = marker.left(field.size);
            }
            body = body.leftJustified(slot.first - 1, u' ') + marker.rightJustified(slot.width, u' ');
            expected << slot.field + u'=' + stored;
        }
        importFile(writeFile({ type + body }));

        QStringList columns;
        for (const updatefile::Slot &slot : layout.fieldSlots)
            columns << quotedName(slot.field);
        const auto select = d().database().prepare(
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), storedTableName(table.file)));
        ASSERT_TRUE(select->step()) << qPrintable(type);
        QStringList actual;
        for (int k = 0; k < layout.fieldSlots.size(); ++k)
            actual << layout.fieldSlots[k].field + u'=' + select->column(k).toString();
        EXPECT_EQ(actual, expected) << qPrintable(type);
    }
}
