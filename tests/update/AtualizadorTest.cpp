#include "UpdateFixture.h"
#include "data/SqlNames.h"

#include "data/Filter.h"
#include "platform/AppError.h"
#include "platform/Cp1252.h"
#include "support/ScriptedDialogs.h"
#include "update/Atualizador.h"
#include "update/UpdateLayout.h"

#include <QFile>
#include <QRegularExpression>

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

// Answers the import's questions with `yes`, keeping them.
class Answers : public ScriptedDialogs
{
public:
    bool yes = true;
    QStringList asked;

    bool question(const QString &text, Default) override
    {
        asked << text;
        return yes;
    }
};

} // namespace

class AtualizadorTest : public UpdateFixture
{
protected:
    // Imports `file`, answering every question about it with "Sim" (most files here have no
    // salesperson line); the questions are kept in m_answers.
    void importFile(const QString &file)
    {
        Atualizador atualizador(d());
        atualizador.importFile(file, &m_answers);
    }

    Answers m_answers;

    // A file of exactly these bytes in the test folder.
    QString writeBytes(const QByteArray &bytes)
    {
        const QString file = path(u"arquivo.txt"_qs);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return file;
    }

    // Everything an update may change: the rows of its tables and the indexes on them, by their
    // columns (an update builds the indexes of its new tables under names of their own).
    QStringList snapshot()
    {
        QStringList all;
        for (const QString &table : updatedTables) {
            for (const QString &row : rows(table))
                all << table + u':' + row;
            const auto indexes = d().database().prepare(
                QStringLiteral("SELECT (SELECT group_concat(name) FROM pragma_index_xinfo(l.name) WHERE key) FROM "
                               "pragma_index_list(?) l ORDER BY 1"));
            indexes->bind(1, table);
            while (indexes->step())
                all << table + u" INDEX "_qs + indexes->column(0).toString();
        }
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
    const QStringList indexesBefore = snapshot().filter(u" INDEX "_qs);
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
    EXPECT_EQ(snapshot().filter(u" INDEX "_qs), indexesBefore);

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

// Every former client goes with its receivables and sales history, every price table with its items,
// whether or not their codes lead anywhere: after an update each table holds exactly the file's
// records, however often the file is applied.
TEST_F(AtualizadorTest, EachTableHoldsExactlyTheFileRecordsHoweverOftenApplied)
{
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 7);
    add(d().Financeiro, { { "CONTROLE", u"1"_qs }, { "CLIENTE", u"999999"_qs } });
    add(d().Historico, { { "CONTROLE", u"8"_qs }, { "CLIENTE", u"999999"_qs } });
    add(d().HistoricoItens, { { "CONTROLE", u"9"_qs }, { "CLIENTE", u"999999"_qs } });
    add(d().Clientes, { { "CODIGO", u"000003"_qs }, { "NOME", u"CRIADO AQUI"_qs }, { "PRECO", u"+"_qs } });
    add(d().Tabelas, { { "CODIGO", u"01"_qs } });
    add(d().TabelasItens, { { "TABELA", u"01"_qs }, { "PRODUTO", u"000001"_qs } });
    add(d().TabelasItens, { { "TABELA", u"77"_qs }, { "PRODUTO", u"000001"_qs } });

    const QString file = writeFile({
        record(u"CLI"_qs, { { 1, u"000002"_qs }, { 7, u"NOVO"_qs } }),
        record(u"CTA"_qs, { { 1, u"        10"_qs }, { 17, u"000002"_qs } }),
        record(u"CTA"_qs, { { 1, u"        11"_qs }, { 17, u"000404"_qs } }),
        record(u"VEN"_qs, { { 1, u"        10"_qs }, { 11, u"000002"_qs } }),
        record(u"VEN"_qs, { { 1, u"        11"_qs }, { 11, u"000404"_qs } }),
        record(u"ITE"_qs, { { 1, u"        10"_qs }, { 11, u"     1"_qs } }),
        record(u"ITE"_qs, { { 1, u"      9999"_qs }, { 11, u"     1"_qs } }),
        record(u"TBL"_qs, { { 1, u"02"_qs } }),
        record(u"TBI"_qs, { { 1, u"02"_qs }, { 3, u"000001"_qs } }),
        record(u"TBI"_qs, { { 1, u"09"_qs }, { 3, u"000001"_qs } }),
    });
    const auto values = [this](const char *stored, const char *field) {
        QStringList found;
        const auto select = d().database().prepare(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(QLatin1String(field), QLatin1String(stored)));
        while (select->step())
            found << select->column(0).toString();
        return found;
    };
    QStringList first;
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        importFile(file);
        EXPECT_EQ(column(d().Clientes, "CODIGO"), QStringList { u"000002"_qs });
        EXPECT_EQ(column(d().Clientes, "PRECO"), QStringList { u"N"_qs });
        EXPECT_EQ(values("financeiro", "CLIENTE"), (QStringList { u"000002"_qs, u"000404"_qs }));
        EXPECT_EQ(values("historico", "CONTROLE"), (QStringList { u"10"_qs, u"11"_qs }));
        EXPECT_EQ(values("historicoitens", "CONTROLE"), (QStringList { u"10"_qs, u"9999"_qs }));
        EXPECT_EQ(values("tabela", "CODIGO"), (QStringList { u"02"_qs }));
        EXPECT_EQ(values("tabelaitens", "TABELA"), (QStringList { u"02"_qs, u"09"_qs }));
        if (time == 1)
            first = snapshot();
        else
            EXPECT_EQ(snapshot(), first);
    }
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
            writeFile({ record(u"PAR"_qs, { { 1, code }, { 7, u"NOVO NOME"_qs }, { 47, u"000777"_qs } }) }),
            &m_answers);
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
    EXPECT_EQ(errorOf([&] { atualizador.importFile(sampleFile(), &m_answers); }),
        u"disco cheio.\rNenhum dado foi alterado."_qs);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(d().Clientes->recordCount(), 1);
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

QByteArray sampleBytes()
{
    QFile file(sampleFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that is not an update file (empty, another encoding, lower-case types, a sales export)
// would empty every master table: it is refused with what it is, and nothing changes.
TEST_F(AtualizadorTest, FileThatIsNoUpdateIsRefusedSayingWhatItIs)
{
    importFile(sampleFile());
    const QStringList before = snapshot();
    const QByteArray sample = sampleBytes();
    const QString utf16Text = QString::fromLatin1(sample);
    const QByteArray utf16(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    const QString notUpdate = u"não é um arquivo de atualização: nenhuma linha"_qs;
    const QString unicode = u"texto Unicode"_qs;
    const QList<std::tuple<const char *, QByteArray, QString>> files = {
        { "vazio", QByteArray(), u"está vazio"_qs },
        { "linhas em branco", "\r\n\r\n", notUpdate },
        { "tipos em minúsculas", sample.toLower(), notUpdate },
        { "exportação de vendas", "PED000001 05/03/2014 000500\r\nITE000001     1000077\r\nCLI000500NOVO\r\n",
            u"é um arquivo de vendas (tem pedidos)"_qs },
        { "UTF-16 sem marca", utf16, unicode },
        { "UTF-16 LE", "\xFF\xFE" + utf16, unicode },
        { "UTF-16 BE", "\xFE\xFF" + utf16, unicode },
        { "UTF-8", "\xEF\xBB\xBF" + sample, unicode },
        { "UTF-8 sem marca", cp1252::decode(sample).toUtf8(), unicode },
    };
    for (const auto &[name, bytes, expected] : files) {
        const QString file = writeBytes(bytes);
        m_answers.asked.clear();
        const QString error = errorOf([&] { importFile(file); });
        EXPECT_TRUE(error.contains(expected)) << name << ": " << qPrintable(error);
        EXPECT_TRUE(error.endsWith(u"\rNenhum dado foi alterado."_qs)) << name;
        EXPECT_TRUE(m_answers.asked.isEmpty()) << name;
        EXPECT_EQ(snapshot(), before) << name;
    }
}

// What the head office really sends goes in: a salesperson whose clients owe nothing gets no "CTA"
// lines, a head office without price tables sends no "TBL" or "TBI", and a file that passed through
// another system may end its lines with a lone CR or LF. Tables without lines end empty.
TEST_F(AtualizadorTest, RealFilesWithoutSomeTypesOrWithOtherLineEndsAreApplied)
{
    importFile(sampleFile());
    const QStringList full = snapshot().filter(QRegularExpression(u"^(clientes|produtos|historicoitens):"_qs));
    QByteArray withoutSome;
    for (const QByteArray &line : sampleBytes().split('\n'))
        if (!line.startsWith("CTA") && !line.startsWith("TBL") && !line.startsWith("TBI") && !line.isEmpty())
            withoutSome += line + '\n';
    const QList<std::tuple<const char *, QByteArray, int>> files = {
        { "sem CTA, TBL e TBI", withoutSome, 0 },
        { "fins de linha CR", QByteArray(sampleBytes()).replace("\r\n", "\r"), 27 },
        { "fins de linha LF", QByteArray(sampleBytes()).replace("\r\n", "\n"), 27 },
    };
    for (const auto &[name, bytes, receivables] : files) {
        const QString file = writeBytes(bytes);
        m_answers.asked.clear();
        EXPECT_EQ(errorOf([&] { importFile(file); }), u"<no error>"_qs) << name;
        EXPECT_TRUE(m_answers.asked.isEmpty()) << name;
        EXPECT_EQ(count(u"financeiro"_qs), receivables) << name;
        EXPECT_EQ(count(u"tabela"_qs) + count(u"tabelaitens"_qs), receivables ? 6 : 0) << name;
        EXPECT_EQ(snapshot().filter(QRegularExpression(u"^(clientes|produtos|historicoitens):"_qs)), full) << name;
    }
}

// A file cut short (its last line without a line end, as a broken transfer leaves it), another
// salesperson's file and a file without a salesperson line are applied only when the salesperson
// says so; a "Não", or no one to ask, leaves everything as it was.
TEST_F(AtualizadorTest, DoubtfulFileIsAppliedOnlyWhenConfirmed)
{
    addSettings(); // salesperson 000001 - ANTIGO
    const QByteArray sample = sampleBytes();
    const QByteArray own = QByteArray(sample).replace("PAR000123", "PAR000001");
    // The first third of the file, cut in the middle of a sale item.
    const qsizetype cutAt = own.indexOf("\r\nITE", own.size() / 3) + 40;
    const QByteArray withoutSettings = own.mid(own.indexOf('\n') + 1);
    const struct {
        const char *name;
        QByteArray bytes;
        QString question;
        QString refusal;
    } cases[] = {
        { "cortado", own.left(cutAt),
            u"não termina com fim de linha: o arquivo parece cortado, como fica quando a transferência é "
            u"interrompida, e aplicá-lo perderia os dados que faltam.\rAplicar o arquivo assim mesmo?"_qs,
            u"parece cortado (a última linha não termina com fim de linha) e não foi aplicado"_qs },
        { "de outro vendedor", sample,
            u"é do vendedor 000123 - JOÃO BATISTA DE ARAÚJO, mas este computador é do vendedor 000001 - ANTIGO."_qs,
            u"é do vendedor 000123 - JOÃO BATISTA DE ARAÚJO, não do vendedor 000001 - ANTIGO, e não foi aplicado"_qs },
        { "sem linha PAR", withoutSettings,
            u"não tem a linha do vendedor (PAR): não se sabe de que vendedor ele é. Este computador é do vendedor "
            u"000001 - ANTIGO, e todos os dados serão substituídos pelos do arquivo."_qs,
            u"não tem a linha do vendedor (PAR) e não foi aplicado"_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeBytes(c.bytes);
        d().database().exec(u"UPDATE parametros SET vendedor='000001', nome_vendedor='ANTIGO'"_qs);
        d().database().touch(u"parametros"_qs);
        addClientWithHistory(u"000009"_qs, u"ARAXÁ"_qs, 1);
        const QStringList before = snapshot();

        // No one to ask: refused.
        Atualizador alone(d());
        QString error = errorOf([&] { alone.importFile(file); });
        EXPECT_TRUE(error.contains(c.refusal)) << qPrintable(error);
        EXPECT_TRUE(error.endsWith(u"\rNenhum dado foi alterado."_qs)) << qPrintable(error);
        EXPECT_EQ(snapshot(), before);

        m_answers.yes = false;
        m_answers.asked.clear();
        error = errorOf([&] { importFile(file); });
        ASSERT_EQ(m_answers.asked.size(), 1);
        EXPECT_TRUE(m_answers.asked.first().contains(c.question)) << qPrintable(m_answers.asked.first());
        EXPECT_TRUE(error.contains(c.refusal)) << qPrintable(error);
        EXPECT_EQ(snapshot(), before);

        m_answers.yes = true;
        m_answers.asked.clear();
        EXPECT_EQ(errorOf([&] { importFile(file); }), u"<no error>"_qs);
        EXPECT_EQ(m_answers.asked.size(), 1);
        EXPECT_EQ(count(u"importa"_qs), c.bytes.count('\n') + (c.bytes.endsWith('\n') ? 0 : 1));
    }
    // The salesperson's own whole file asks nothing.
    m_answers.asked.clear();
    QStringList lines = cp1252::readLines(sampleFile());
    lines.replaceInStrings(u"PAR000123"_qs, u"PAR000001"_qs);
    importFile(writeFile(lines));
    EXPECT_TRUE(m_answers.asked.isEmpty()) << qPrintable(m_answers.asked.join(u'\n'));
}

// "Desfazer" puts every replaced table, the client marks and the salesperson's code, name and
// manifest number back exactly as they were before the last update; the orders typed since, the
// other settings and the clients created or changed here since stay.
TEST_F(AtualizadorTest, UndoBringsBackTheDataOfBeforeTheLastUpdate)
{
    addSettings();
    importFile(sampleFile());
    addClientWithHistory(u"000001"_qs, u"ARAXÁ"_qs, 1);
    add(d().Clientes, { { "CODIGO", u"900001"_qs }, { "NOME", u"NOVO AQUI"_qs }, { "PRECO", u"+"_qs } });
    add(d().Cidades, { { "CIDADE", u"ARAXÁ"_qs } });
    const QStringList before = snapshot();
    const QStringList clientsBefore = column(d().Clientes, "CODIGO");

    importFile(writeFile(cp1252::readLines(sampleFile()).mid(0, 200)));
    Atualizador atualizador(d());
    ASSERT_TRUE(atualizador.canUndo());
    EXPECT_TRUE(atualizador.undoQuestion().startsWith(u"Desfazer a atualização de "_qs))
        << qPrintable(atualizador.undoQuestion());
    add(d().Pedidos, { { "CODIGO", u"000001"_qs }, { "CLIENTE", u"000001"_qs }, { "TRANSMITIDO", u"N"_qs } });
    d().Parametros->first();
    d().Parametros->edit();
    d().ParametrosFTP->setAsString(u"ftp.novo.com.br"_qs);
    d().Parametros->post();

    atualizador.undoLastUpdate();
    EXPECT_EQ(snapshot(), QStringList(before).replaceInStrings(u"ftp.exemplo.com.br"_qs, u"ftp.novo.com.br"_qs));
    EXPECT_EQ(column(d().Clientes, "CODIGO"), clientsBefore);
    EXPECT_EQ(count(u"pedidos"_qs), 1);
    EXPECT_FALSE(atualizador.canUndo());
    EXPECT_EQ(errorOf([&] { atualizador.undoLastUpdate(); }),
        u"Não há atualização para desfazer.\rNenhum dado foi alterado."_qs);

    // A client created here and one changed here after the update stay after the undo.
    importFile(sampleFile());
    add(d().Clientes, { { "CODIGO", u"900002"_qs }, { "NOME", u"DEPOIS"_qs }, { "PRECO", u"+"_qs } });
    d().Clientes->first();
    const QString changed = d().ClientesCODIGO->asString();
    d().Clientes->edit();
    d().ClientesNOME->setAsString(u"ALTERADO DEPOIS"_qs);
    d().ClientesPRECO->setAsString(u"A"_qs);
    d().Clientes->post();
    atualizador.undoLastUpdate();
    const QStringList kept = rows(u"clientes"_qs);
    EXPECT_EQ(kept.filter(u"|DEPOIS|"_qs).size(), 1) << qPrintable(kept.join(u'\n'));
    EXPECT_EQ(kept.filter(u"|ALTERADO DEPOIS|"_qs).size(), 1) << qPrintable(kept.join(u'\n'));
    EXPECT_EQ(kept.filter(changed + u'|').size(), 1);
    EXPECT_EQ(kept.filter(u"900001|NOVO AQUI|"_qs).size(), 1);
}

// Each update keeps one restore point, of the update just before: an update that fails keeps the one
// there was.
TEST_F(AtualizadorTest, FailedUpdateKeepsTheRestorePoint)
{
    addSettings();
    importFile(writeFile({ record(u"CID"_qs, { { 1, u"ARAXÁ"_qs } }) }));
    const QStringList first = snapshot();
    importFile(sampleFile());
    EXPECT_FALSE(errorOf([&] { importFile(writeFile({ record(u"PRO"_qs, { { 211, u"1.234,50"_qs } }) })); }).isEmpty());
    Atualizador atualizador(d());
    atualizador.undoLastUpdate();
    EXPECT_EQ(snapshot(), first);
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
        u"Não há espaço em disco para gravar os dados.\rNenhum dado foi alterado."_qs);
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
    EXPECT_THROW(atualizador.importFile(sampleFile(), &m_answers), Cancelled);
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
    atualizador.importFile(sampleFile(), &m_answers);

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
