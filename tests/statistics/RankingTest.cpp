/*
 * Checks the rankings of sales and the sums of orders over a period, from the date filter down to
 * the stored rows. The tests write items, clients or orders straight into a fresh database, run
 * the ranking through `rank` and compare the returned total, the open cursors and the stored
 * tables with sums worked out by hand or in the test. A ranking must be generated before its
 * cursors are sorted and read, since `generate` fills `abc` and `abcdetalhes` and `sortByRank`
 * sets the order the cursors show. Further tests stop a ranking through its progress object and
 * expect the earlier result to survive. The last ones check the share and class arithmetic and the
 * period check without a database.
 */
#include "StatisticsFixture.h"

#include "platform/AppError.h"
#include "platform/WorkProgress.h"
#include "statistics/CurvaABC.h"
#include "statistics/PedidosPeriodo.h"
#include "statistics/Periodo.h"
#include "statistics/Ranking.h"

#include <map>
#include <optional>
#include <random>

namespace
{

// Stored lines of a result table as name -> value in cents, with the ranks checked on the way: 1, 2, 3
// ... from the largest value down within each `DESCRICAO` of the details, over the whole of `ABC`.
std::map<QString, std::map<QString, qint64>> storedSums(Database &db, bool detalhes)
{
    // Both queries give the same four columns, so one loop reads either table. For `abc` the first
    // column is a constant, which makes the whole table a single group in the map returned.
    auto st = db.prepare(detalhes
            ? QStringLiteral("SELECT DESCRICAO, DESCRICAO2, VALOR, ORDEM FROM abcdetalhes ORDER BY DESCRICAO, ORDEM")
            : QStringLiteral("SELECT '', DESCRICAO, VALOR, ORDEM FROM abc ORDER BY ORDEM"));
    std::map<QString, std::map<QString, qint64>> result;
    QString group;
    int rank = 0;
    double previous = 0;
    while (st->step()) {
        const QString name = st->column(0).toString();
        // The test on `rank` is needed for the first row: `group` starts as a null QString, which
        // compares equal to an empty name, so a first group without a name would otherwise be
        // compared with the initial `previous` of 0.
        if (rank == 0 || name != group) {
            group = name;
            rank = 0;
        } else {
            // Equal neighbours pass; a value larger than the one ranked above it in the same group
            // fails.
            EXPECT_LE(st->columnDouble(2), previous) << name.toStdString();
        }
        previous = st->columnDouble(2);
        EXPECT_EQ(int(st->columnDouble(3)), ++rank) << name.toStdString();
        // `emplace` keeps the first value when the key exists, so a repeated line shows up as
        // `added` being false instead of overwriting the sum. Rounding to whole cents removes the
        // noise of adding doubles: 30.499999999 becomes 3050.
        const auto [place, added] = result[name].emplace(st->column(1).toString(), qRound64(previous * 100));
        EXPECT_TRUE(added) << "line twice: " << place->first.toStdString();
    }
    return result;
}

class RankingTest : public StatisticsFixture
{
protected:
    // Two clients may be given the same name under different codes; the grouping tests rely on
    // that.
    void addClient(const QString &code, const QString &name)
    {
        add(d().Clientes, { { "CODIGO", code }, { "NOME", name } });
    }

    // Runs one ranking as the tests need it: the dates go in as dd/mm/yyyy text, `generate`
    // replaces the result, and `sortByRank` then orders the cursors so that `lines` and `first`
    // start at rank 1. An exception from `generate` passes through before the sort.
    Money rank(Estatistica estatistica, const QString &inicio, const QString &fim)
    {
        Ranking ranking(d());
        const Money total = ranking.generate(estatistica, periodFilter(inicio, fim));
        ranking.sortByRank();
        return total;
    }

    // The details of the ABC line named `client`, as the master-detail link shows them.
    QStringList detailsOf(const QString &client)
    {
        // The lookup moves the `ABC` cursor, and the linked details cursor then shows the lines of
        // that client, so it has to come before `lines`. It also leaves `ABC` on this record for
        // the caller.
        EXPECT_TRUE(d().ABC->locate(QStringLiteral("DESCRICAO"), client)) << client.toStdString();
        return lines(d().ABCDetalhes, "DESCRICAO2");
    }
};

// Items on the first and last day count and those one day outside do not: 10 + 20.5 gives 30.5,
// while an end off by one day would bring in 1000 or 2000.
TEST_F(RankingTest, PeriodFilterIsTheEnginesWithBothEndsIncluded)
{
    EXPECT_EQ(periodFilter(QStringLiteral("01/02/2014"), QStringLiteral("28/02/2014")),
        QStringLiteral("DATA>='01/02/2014' AND DATA<='28/02/2014'"));
    // The filter is built from the text as given, without a date check: a quote is doubled so that
    // it stays inside the literal, and an empty end still yields a condition. Wrong dates are met
    // later, when the filter is used.
    EXPECT_EQ(periodFilter(QStringLiteral("0'/"), QString()), QStringLiteral("DATA>='0''/' AND DATA<=''"));

    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addItem(QStringLiteral("2014-01-31"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 1000);
    addItem(QStringLiteral("2014-02-01"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 10);
    addItem(QStringLiteral("2014-02-28"), QStringLiteral("000001"), QStringLiteral("FEIJÃO"), 20.5);
    addItem(QStringLiteral("2014-03-01"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 2000);
    const Money total = rank(Estatistica::PorCliente, QStringLiteral("01/02/2014"), QStringLiteral("28/02/2014"));
    EXPECT_EQ(total, Money::fromDouble(30.5));
    EXPECT_EQ(lines(d().ABC, "DESCRICAO"), QStringList { QStringLiteral("ANA=30,50") });
}

TEST_F(RankingTest, ByClientGroupsByExactNameAndRanksLinesAndDetails)
{
    addClient(QStringLiteral("000001"), QStringLiteral("MERCADO SÃO JOÃO"));
    addClient(QStringLiteral("000002"), QStringLiteral("MERCADO SÃO JOÃO")); // same name: one line
    addClient(QStringLiteral("000003"), QStringLiteral("Mercado São João")); // other case: a line of its own
    addClient(QStringLiteral("000004"), QStringLiteral("ANA"));
    const QString day = QStringLiteral("2014-05-10");
    addItem(day, QStringLiteral("000001"), QStringLiteral("ARROZ"), 100);
    addItem(day, QStringLiteral("000002"), QStringLiteral("ARROZ"), 50);
    addItem(day, QStringLiteral("000002"), QStringLiteral("CAFÉ"), 300);
    addItem(day, QStringLiteral("000003"), QStringLiteral("ARROZ"), 5);
    addItem(day, QStringLiteral("000004"), QStringLiteral("FEIJÃO"), 200);
    addItem(day, QStringLiteral("000004"), QStringLiteral("FEIJÃO"), 0); // still a detail of its own
    addItem(day, QStringLiteral("000004"), QStringLiteral("SAL"), 0);
    addItem(day, QStringLiteral("999999"), QStringLiteral("SAL"), 7); // unknown clients: one line, no name
    addItem(day, QString(), QStringLiteral("SAL"), 3);

    const Money total = rank(Estatistica::PorCliente, QStringLiteral("01/05/2014"), QStringLiteral("31/05/2014"));
    EXPECT_EQ(total, Money::fromDouble(665));
    EXPECT_EQ(lines(d().ABC, "DESCRICAO"),
        QStringList({ QStringLiteral("MERCADO SÃO JOÃO=450,00"), QStringLiteral("ANA=200,00"), QStringLiteral("=10,00"),
            QStringLiteral("Mercado São João=5,00") }));
    EXPECT_EQ(DataFixture::column(d().ABC, "ORDEM"),
        QStringList({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") }));
    EXPECT_EQ(d().ABC->order(), QStringLiteral("ORDEM"));
    EXPECT_EQ(d().ABCDetalhes->order(), QStringLiteral("DESCRICAO;ORDEM"));
    // ARROZ comes from both codes that share the name, 100 + 50, so the details are merged by
    // client name as well as by product.
    EXPECT_EQ(detailsOf(QStringLiteral("MERCADO SÃO JOÃO")),
        QStringList({ QStringLiteral("CAFÉ=300,00"), QStringLiteral("ARROZ=150,00") }));
    EXPECT_EQ(
        detailsOf(QStringLiteral("ANA")), QStringList({ QStringLiteral("FEIJÃO=200,00"), QStringLiteral("SAL=0,00") }));
    // The rows come back by name and not by rank, with capitals ahead of small letters, hence
    // MERCADO before Mercado. The nameless group appears as empty text, not as `<null>`, so its
    // name is stored as an empty string; its two SAL items form one detail.
    EXPECT_EQ(storedLines("abcdetalhes"),
        QStringList({ QStringLiteral("|SAL|1"), QStringLiteral("ANA|FEIJÃO|1"), QStringLiteral("ANA|SAL|2"),
            QStringLiteral("MERCADO SÃO JOÃO|CAFÉ|1"), QStringLiteral("MERCADO SÃO JOÃO|ARROZ|2"),
            QStringLiteral("Mercado São João|ARROZ|1") }));
    // After the ranking the first line is current, with its details.
    d().ABC->first();
    EXPECT_EQ(d().ABCDetalhes->recordCount(), 2);
}

// A year of a distributor: thousands of clients (some sharing a name, some codes unknown) and products,
// items inside and just outside the period. Every line, detail and the total are checked against sums
// made here from the items as they were written.
TEST_F(RankingTest, ThousandsOfClientsAndProductsMatchAnIndependentSum)
{
    const int clients = 3000;
    const int products = 4000;
    const auto code = [](int number) { return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')); };
    // The remainder makes names repeat: clients 2600 to 2999 take the names of clients 0 to 399,
    // so 400 names belong to two codes each.
    const auto nameOf = [](int client) { return QStringLiteral("CLIENTE %1").arg(client % 2600); };
    std::map<QString, std::map<QString, qint64>> porCliente; // name -> product -> cents
    std::map<QString, qint64> porProduto;
    qint64 total = 0;
    {
        // One transaction covers the 43,000 inserts, which spares a commit for each row, and it is
        // committed before the ranking reads them.
        Transaction transaction(d().database());
        auto client = d().database().prepare(QStringLiteral("INSERT INTO clientes (CODIGO, NOME) VALUES (?,?)"));
        for (int c = 0; c < clients; ++c) {
            client->reset();
            client->bindAll({ code(c), nameOf(c) });
            client->run();
        }
        auto item = d().database().prepare(
            QStringLiteral("INSERT INTO historicoitens (\"DATA\",\"CLIENTE\",\"NOME\",\"TOTAL\") VALUES (?,?,?,?)"));
        // The fixed seed gives the same items on each run, because the sequence of `std::mt19937`
        // is laid down by the standard. Changing the number or order of the `random()` calls below
        // changes the whole data set.
        std::mt19937 random(21);
        for (int i = 0; i < 40000; ++i) {
            const int c = int(random() % (clients + 20)); // the last 20 codes are nobody's
            const QString produto = QStringLiteral("PRODUTO %1").arg(random() % products);
            // The cast comes before the subtraction because the generator is unsigned: a remainder
            // of 0 has to become -1000 cents, not a huge positive number. The range is -10.00 to
            // 1989.99.
            const qint64 cents = qint64(random() % 200000) - 1000; // returns are negative
            const int day = int(random() % 367) - 1; // from 31/12/2013 to 01/01/2015
            item->reset();
            // Code number 3000 is written as a null client and 3001 to 3019 as codes without a
            // client, so both ways of having no name occur in the data.
            item->bindAll({ QDate(2014, 1, 1).addDays(day).toString(Qt::ISODate), c == clients ? QString() : code(c),
                produto, double(cents) / 100 });
            item->run();
            // Days -1 and 365 are stored but left out of the expected sums, so an item wrongly
            // taken from either side of the year breaks the comparison.
            if (day < 0 || day >= 365)
                continue;
            // `operator[]` creates the entry even when the cents are 0 or cancel out, just as a
            // product with a zero sum still has a detail line.
            porCliente[c < clients ? nameOf(c) : QString()][produto] += cents;
            porProduto[produto] += cents;
            total += cents;
        }
        transaction.commit();
    }
    const QString inicio = QStringLiteral("01/01/2014");
    const QString fim = QStringLiteral("31/12/2014");

    // A unit of `Money` is 0.0001, so one cent is 100 units.
    EXPECT_EQ(rank(Estatistica::PorCliente, inicio, fim).units(), total * 100);
    // Comparing whole maps catches a missing line, an extra one and a wrong sum alike, while the
    // ranks were checked inside `storedSums`.
    EXPECT_EQ(storedSums(d().database(), true), porCliente);
    std::map<QString, qint64> linhas;
    for (const auto &[name, detalhes] : porCliente)
        for (const auto &[produto, cents] : detalhes)
            linhas[name] += cents;
    // `storedSums` returns the lines of `abc` under one key, so the expected sums are wrapped in a
    // map with that single group.
    EXPECT_EQ(
        storedSums(d().database(), false), (std::map<QString, std::map<QString, qint64>> { { QString(), linhas } }));
    // Guards the data itself: with 2600 names and the nameless line at most 2601 are possible, and
    // a much smaller count would mean the test no longer covers a large ranking.
    EXPECT_GT(linhas.size(), 2500u);

    EXPECT_EQ(rank(Estatistica::PorProduto, inicio, fim).units(), total * 100);
    EXPECT_EQ(storedSums(d().database(), false),
        (std::map<QString, std::map<QString, qint64>> { { QString(), porProduto } }));
    EXPECT_GT(porProduto.size(), 3900u);
    // The client ranking just before left thousands of details, so a count of 0 shows that a
    // product ranking clears them and adds none.
    EXPECT_EQ(storedCount("abcdetalhes"), 0);
}

// The description decides the group and the product code does not: codes 000010 and 000011 share
// one description and give a single line of 10 + 15 = 25. The period is a single day, which counts
// as both its start and its end.
TEST_F(RankingTest, ByProductGroupsByDescriptionAndFillsNoDetails)
{
    const QString day = QStringLiteral("2014-05-10");
    addItem(day, QStringLiteral("000001"), QStringLiteral("ARROZ 5KG"), 10, QStringLiteral("000010"));
    addItem(day, QStringLiteral("000002"), QStringLiteral("ARROZ 5KG"), 15, QStringLiteral("000011"));
    addItem(day, QStringLiteral("000001"), QStringLiteral("CAFÉ"), 20, QStringLiteral("000012"));
    const Money total = rank(Estatistica::PorProduto, QStringLiteral("10/05/2014"), QStringLiteral("10/05/2014"));
    EXPECT_EQ(total, Money::fromDouble(45));
    EXPECT_EQ(
        lines(d().ABC, "DESCRICAO"), QStringList({ QStringLiteral("ARROZ 5KG=25,00"), QStringLiteral("CAFÉ=20,00") }));
    EXPECT_EQ(storedCount("abcdetalhes"), 0);
}

// All four products total 10, and they are added in another order than the expected one, so
// neither the order of entry nor chance can produce the result.
TEST_F(RankingTest, EqualTotalsAreRankedByDescription)
{
    const QString day = QStringLiteral("2014-05-10");
    for (const char *name : { "PERA", "UVA", "ABACAXI", "MAÇÃ" })
        addItem(day, QString(), QString::fromUtf8(name), 10);
    // Adds a second item to UVA without changing its sum, so that the tie also holds between
    // groups with different numbers of items.
    addItem(day, QString(), QStringLiteral("UVA"), 0);
    rank(Estatistica::PorProduto, QStringLiteral("10/05/2014"), QStringLiteral("10/05/2014"));
    EXPECT_EQ(DataFixture::column(d().ABC, "DESCRICAO"),
        QStringList(
            { QStringLiteral("ABACAXI"), QStringLiteral("MAÇÃ"), QStringLiteral("PERA"), QStringLiteral("UVA") }));
}

TEST_F(RankingTest, TotalGeralRoundsEachItemTiesToEvenAndMatchesTheLines)
{
    const QString day = QStringLiteral("2014-05-10");
    // 0.00125 is 12.5 units of 0.0001: each item rounds to 12, so the total is 24 units, not 25 or 26.
    addItem(day, QString(), QStringLiteral("A"), 0.00125);
    addItem(day, QString(), QStringLiteral("B"), 0.00125);
    EXPECT_EQ(rank(Estatistica::PorProduto, QStringLiteral("10/05/2014"), QStringLiteral("10/05/2014")).units(), 24);

    // These items join the two above, which stay in the period. Item `i` is worth 1000 + 100 * i
    // units, for example 1100 units for `i` = 1, and they are spread over 37 descriptions.
    for (int i = 0; i < 1000; ++i)
        addItem(day, QString(), QStringLiteral("PRODUTO %1").arg(i % 37), 0.1 + i * 0.01);
    const Money total = rank(Estatistica::PorProduto, QStringLiteral("10/05/2014"), QStringLiteral("10/05/2014"));
    double lines = 0;
    for (d().ABC->first(); !d().ABC->eof(); d().ABC->next())
        lines += d().ABCVALOR->asFloat();
    // The tolerance is needed because the total adds items already rounded to units while the
    // lines are added as doubles: the two items of 0.00125 are 0.0025 together but count as 0.0024
    // in the total.
    EXPECT_NEAR(total.toDouble(), lines, 0.01);
    // The 1000 items give 1000 * 1000 for the 0.1 and 100 * 499,500 for the steps of 0.01, that is
    // 50,950,000 units, plus the 24 from before.
    EXPECT_EQ(total.units(), 24 + (1000 * 1000 + 100 * 999 * 1000 / 2));
}

// The two months have different clients and products, so a line surviving from the January run
// would show beside BETO in the February result.
TEST_F(RankingTest, SecondRunReplacesEveryLineAndAnEmptyPeriodLeavesNone)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000002"), QStringLiteral("BETO"));
    addItem(QStringLiteral("2014-01-10"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 10);
    addItem(QStringLiteral("2014-02-10"), QStringLiteral("000002"), QStringLiteral("CAFÉ"), 20);
    rank(Estatistica::PorCliente, QStringLiteral("01/01/2014"), QStringLiteral("31/01/2014"));
    EXPECT_EQ(storedLines("abc"), QStringList { QStringLiteral("ANA||1") });
    rank(Estatistica::PorCliente, QStringLiteral("01/02/2014"), QStringLiteral("28/02/2014"));
    EXPECT_EQ(storedLines("abc"), QStringList { QStringLiteral("BETO||1") });
    EXPECT_EQ(storedLines("abcdetalhes"), QStringList { QStringLiteral("BETO|CAFÉ|1") });
    EXPECT_EQ(lines(d().ABC, "DESCRICAO"), QStringList { QStringLiteral("BETO=20,00") });

    // A start after the end selects nothing.
    EXPECT_EQ(rank(Estatistica::PorCliente, QStringLiteral("28/02/2014"), QStringLiteral("01/02/2014")), Money());
    // Neither count can be negative, so a sum of 0 means both tables are empty.
    EXPECT_EQ(storedCount("abc") + storedCount("abcdetalhes"), 0);
    EXPECT_TRUE(d().ABC->isEmpty());
}

TEST_F(RankingTest, AnInvalidDateRaisesTheEnginesErrorAndKeepsTheLastRanking)
{
    addItem(QStringLiteral("2014-01-10"), QString(), QStringLiteral("ARROZ"), 10);
    rank(Estatistica::PorProduto, QStringLiteral("01/01/2014"), QStringLiteral("31/01/2014"));
    // One blank start, one impossible end and one unfinished end: the engine's message quotes the
    // offending text, mask blanks included, so it also shows which of the two dates was refused.
    const struct {
        QString inicio, fim, error;
    } cases[] = {
        { QStringLiteral("  /  /    "), QStringLiteral("31/01/2014"),
            QStringLiteral("'  /  /    ' não é uma data válida") },
        { QStringLiteral("01/01/2014"), QStringLiteral("31/02/2014"),
            QStringLiteral("'31/02/2014' não é uma data válida") },
        { QStringLiteral("01/01/2014"), QStringLiteral("01/01/    "),
            QStringLiteral("'01/01/    ' não é uma data válida") },
    };
    for (const auto &c : cases) {
        Ranking ranking(d());
        // The failing runs ask for a client ranking although the stored one is by product, so a
        // result that had been replaced or emptied would differ from the ARROZ line checked after
        // the loop.
        EXPECT_EQ(errorOf([&] { ranking.generate(Estatistica::PorCliente, periodFilter(c.inicio, c.fim)); }), c.error);
    }
    EXPECT_EQ(storedLines("abc"), QStringList { QStringLiteral("ARROZ||1") });
}

TEST_F(RankingTest, ProgressFollowsThePassThenTheWritingAndACancelKeepsThePreviousRanking)
{
    {
        Transaction transaction(d().database());
        for (int i = 0; i < 10000; ++i)
            addItem(QStringLiteral("2014-01-10"), QString(), QStringLiteral("ARROZ"), 1);
        // Lies outside the period, yet counts in the progress: the total of the reading part is
        // the number of records in the table, 10,001, not the number selected.
        addItem(QStringLiteral("2015-01-10"), QString(), QStringLiteral("ARROZ"), 1);
        transaction.commit();
    }
    struct Report {
        Ranking::Part part;
        int done;
        int total;
        bool operator==(const Report &) const = default;
    };
    // Records the reports; says stop once the report `stopAt` has come.
    struct Recorder : WorkProgress {
        QList<Report> reports;
        // Left empty, it lets the ranking run to its end.
        std::optional<Report> stopAt;
        void status(const QString &) override { }
        void progress(int part, int done, int total) override { reports.append({ Ranking::Part(part), done, total }); }
        // Compares the latest report alone, so the answer stays false for as long as no further
        // report follows. The test for an empty list protects `last()` when the ranking asks
        // before it has reported anything.
        bool keepGoing() override { return !stopAt || reports.isEmpty() || !(reports.last() == *stopAt); }
    };
    const QString periodo = periodFilter(QStringLiteral("01/01/2014"), QStringLiteral("31/12/2014"));
    Recorder recorder;
    const Money total = Ranking(d(), &recorder).generate(Estatistica::PorProduto, periodo);
    const QList<Report> &reports = recorder.reports;
    // An assertion that ends the test, since the lines below index back from the end of the list.
    // Four is the least possible: the start and the end of each of the two parts.
    ASSERT_GE(reports.size(), 4);
    // The pass over all 10,001 records of the file, then the one line written; reports in between
    // come by time, a few each tenth of a second.
    EXPECT_EQ(reports.first(), (Report { Ranking::Part::Reading, 0, 10001 }));
    EXPECT_EQ(reports[reports.size() - 3], (Report { Ranking::Part::Reading, 10001, 10001 }));
    EXPECT_EQ(reports[reports.size() - 2], (Report { Ranking::Part::Writing, 0, 1 }));
    EXPECT_EQ(reports.last(), (Report { Ranking::Part::Writing, 1, 1 }));
    // `done` may stand still or grow within a part; the comparison skips the change of part, where
    // it starts again from 0.
    for (qsizetype i = 1; i < reports.size(); ++i)
        if (reports[i].part == reports[i - 1].part) {
            EXPECT_GE(reports[i].done, reports[i - 1].done);
        }

    // Stopped early in the pass or at the end of the writing, the previous result stays.
    Ranking(d()).sortByRank();
    // Read after sorting and before FEIJÃO is added, so a stopped ranking that kept anything of
    // its own would show a second line here.
    const QStringList before = lines(d().ABC, "DESCRICAO");
    addItem(QStringLiteral("2014-02-10"), QString(), QStringLiteral("FEIJÃO"), 5);
    // The first report of the pass and the last of the writing, now over 10,002 records and two lines.
    for (const Report &stopAt :
        { Report { Ranking::Part::Reading, 0, 10002 }, Report { Ranking::Part::Writing, 2, 2 } }) {
        Recorder stopping;
        stopping.stopAt = stopAt;
        EXPECT_THROW(Ranking(d(), &stopping).generate(Estatistica::PorProduto, periodo), Cancelled);
        // No report may come after the one that asked to stop, which shows that the ranking asks
        // `keepGoing` after that report and obeys at once, even when both lines are already
        // written.
        EXPECT_EQ(stopping.reports.last(), stopAt);
        // The cursors are put in rank order again before reading, as after the first run, so that
        // `lines` compares like with like.
        Ranking(d()).sortByRank();
        EXPECT_EQ(lines(d().ABC, "DESCRICAO"), before);
    }
    // A full run after the two stopped ones finds the added item too, so a cancel leaves nothing
    // behind that blocks or spoils the next ranking.
    EXPECT_EQ(rank(Estatistica::PorProduto, QStringLiteral("01/01/2014"), QStringLiteral("31/12/2014")),
        total + Money::fromDouble(5));
}

// The file is read in stretches of rowids and the old result's pages are freed without zeroing: a
// period whose items lie beyond the first stretches is still found whole, a ranking stopped while
// writing leaves the previous lines and details as they were, and the database deletes as before.
TEST_F(RankingTest, ItemsFarInTheFileAreFoundAndAStoppedRankingKeepsTheDetailsAndTheDeleteSetting)
{
    addClient(QStringLiteral("000001"), QStringLiteral("ANA"));
    addClient(QStringLiteral("000002"), QStringLiteral("BETO"));
    {
        Transaction transaction(d().database());
        // Forty thousand items over 500 products, 80 of each, fill the front of the table; the two
        // February items are inserted last and so lie behind them.
        for (int i = 0; i < 40000; ++i)
            addItem(QStringLiteral("2014-01-10"), QStringLiteral("000001"), QStringLiteral("ARROZ %1").arg(i % 500), 1);
        addItem(QStringLiteral("2014-02-10"), QStringLiteral("000002"), QStringLiteral("CAFÉ"), 20);
        addItem(QStringLiteral("2014-02-11"), QStringLiteral("000002"), QStringLiteral("CAFÉ"), 5);
        transaction.commit();
    }
    // Asks SQLite for the current value each time it is called, so that the value before the
    // rankings can be compared with the one after a completed and a cancelled run.
    const auto secureDelete = [&] {
        const auto value = d().database().prepare(QStringLiteral("PRAGMA secure_delete"));
        value->step();
        return value->columnInt64(0);
    };
    const qint64 setting = secureDelete();
    rank(Estatistica::PorCliente, QStringLiteral("01/02/2014"), QStringLiteral("28/02/2014"));
    EXPECT_EQ(storedLines("abcdetalhes"), QStringList { QStringLiteral("BETO|CAFÉ|1") });
    EXPECT_EQ(lines(d().ABC, "DESCRICAO"), QStringList { QStringLiteral("BETO=25,00") });
    rank(Estatistica::PorCliente, QStringLiteral("01/01/2014"), QStringLiteral("31/12/2014"));
    const QStringList abc = storedLines("abc");
    const QStringList detalhes = storedLines("abcdetalhes");
    EXPECT_EQ(abc.size(), 2);
    // ANA has 500 products and BETO has one.
    EXPECT_EQ(detalhes.size(), 501);

    // Stops at the end of the writing, when every old line is gone and every new one written.
    struct StopWhenWritten : WorkProgress {
        void status(const QString &) override { }
        void progress(int part, int done, int total) override
        {
            // Assigned at each report, so it turns true just for the final report of the writing;
            // the last report of the reading also has `done` equal to `total` but belongs to
            // another part.
            written = part == int(Ranking::Part::Writing) && done == total;
        }
        bool keepGoing() override { return !written; }
        bool written = false;
    } stop;
    // Ranks February alone, which would leave one line and one detail, so a kept result of 2 lines
    // and 501 details cannot be mistaken for the new one.
    EXPECT_THROW(Ranking(d(), &stop)
                     .generate(Estatistica::PorCliente,
                         periodFilter(QStringLiteral("01/02/2014"), QStringLiteral("28/02/2014"))),
        Cancelled);
    EXPECT_EQ(storedLines("abc"), abc);
    EXPECT_EQ(storedLines("abcdetalhes"), detalhes);
    EXPECT_EQ(secureDelete(), setting);
}

TEST_F(RankingTest, OrdersOfAPeriodOnTheirOwnCursorTransmittedOrNot)
{
    addOrder(QStringLiteral("000001"), QStringLiteral("31/12/2013"), QStringLiteral("99"), QStringLiteral("N"));
    addOrder(QStringLiteral("000002"), QStringLiteral("01/01/2014"), QStringLiteral("10,25"), QStringLiteral("S"));
    addOrder(QStringLiteral("000003"), QStringLiteral("31/01/2014"), QStringLiteral("0,00125"), QStringLiteral("N"));
    addOrder(QStringLiteral("000004"), QStringLiteral("01/02/2014"), QStringLiteral("7"), QStringLiteral("N"));
    // Gives the shared cursor a filter that hides the transmitted order. The total below must
    // still include order 000002, which is transmitted, so it cannot come from this cursor.
    d().Pedidos->setFilter(QStringLiteral("TRANSMITIDO='N'"));
    d().Pedidos->setFiltered(true);

    const TableDef def = periodOrdersDef();
    QStringList names;
    for (const FieldDef &field : def.fields)
        names << field.name;
    // Pins the names and the order of the fields, so a field added, dropped or moved in the
    // definition fails here.
    EXPECT_EQ(names.join(u','),
        QStringLiteral("CODIGO,DATA,HORA,CLIENTE,NOME_CLIENTE,FORMA,PRECO,PERC_DESC,VL_DESC,PERC_ACRE,VL_ACRE,TOTAL,"
                       "TRANSMITIDO,NOTA_FISCAL,TABELA_PRECO,OBS1,OBS2,OBS3"));
    auto pedidos = d().createTable(def);
    pedidos->open();
    // `periodTotal` leaves the cursor it was given restricted to the period, which is why the
    // records read from it afterwards are the two of January. 10.25 is 102,500 units, and 0.00125
    // is 12.5 units and rounds to 12.
    const Money total = periodTotal(*pedidos, periodFilter(QStringLiteral("01/01/2014"), QStringLiteral("31/01/2014")));
    EXPECT_EQ(total.units(), 102500 + 12);
    EXPECT_EQ(DataFixture::column(pedidos.get(), "CODIGO"),
        QStringList({ QStringLiteral("000002"), QStringLiteral("000003") }));
    EXPECT_EQ(d().Pedidos->recordCount(), 3); // the order screens' cursor keeps its own filter

    EXPECT_EQ(periodTotal(*pedidos, periodFilter(QStringLiteral("01/03/2014"), QStringLiteral("31/03/2014"))), Money());
    EXPECT_TRUE(pedidos->isEmpty());
    EXPECT_EQ(errorOf([&] { periodTotal(*pedidos, periodFilter(QStringLiteral("  /  /    "), QString())); }),
        QStringLiteral("'  /  /    ' não é uma data válida"));
}

// The class follows the share reached before a line: the third line starts at 0.80 and is already
// B, and the fifth starts at 0.95 and is C.
TEST(CurvaABCTest, SharesClassesAndTheRunShown)
{
    const CurvaABC curva({ 50, 30, 10, 5, 3, 2 });
    const double shares[] = { 0.50, 0.80, 0.90, 0.95, 0.98, 1.0 };
    const char classes[] = { 'A', 'A', 'B', 'B', 'C', 'C' };
    for (int i = 0; i < curva.size(); ++i) {
        EXPECT_NEAR(curva.cumulativeShare(i), shares[i], 1e-9) << i;
        EXPECT_EQ(curva.classOf(i), classes[i]) << i;
    }
    EXPECT_EQ(curva.runStart(0, 4), 0);
    EXPECT_EQ(curva.runStart(3, 4), 0);
    EXPECT_EQ(curva.runStart(4, 4), 1);
    EXPECT_EQ(curva.runStart(5, 4), 2);
    EXPECT_EQ(curva.runStart(5, 12), 0);
    EXPECT_EQ(CurvaABC().size(), 0);
}

// A return (a negative line) pushes the running sum past the whole before the end; each line's own
// share stays its value over the total: the share the chart names.
TEST(CurvaABCTest, EachLinesShareIsItsOwnValueOverTheTotal)
{
    // The total is 476.5 while the first three lines already make 486.5, so a share derived from
    // the running sum would go wrong here.
    const CurvaABC curva({ 400, 50, 36.5, -10 });
    const double own[] = { 400 / 476.5, 50 / 476.5, 36.5 / 476.5, -10 / 476.5 };
    for (int i = 0; i < curva.size(); ++i)
        EXPECT_NEAR(curva.share(i), own[i], 1e-9) << i;
    // A total of 0 gives a share of 0 instead of a division by zero.
    EXPECT_EQ(CurvaABC({ 0, 0 }).share(1), 0);
}

// One day is a period: start and end on the same date are not reversed.
TEST(PeriodoTest, ASingleDayAndTwoDigitYearsAreAccepted)
{
    EXPECT_FALSE(checkPeriod(QStringLiteral("05/03/2014"), QStringLiteral("05/03/2014")));
    // The two trailing blanks are what an edit mask with a four-digit year leaves after a
    // two-digit one. A false result means the check has nothing to object to.
    EXPECT_FALSE(checkPeriod(QStringLiteral("01/01/14  "), QStringLiteral("31/12/2014")));
}

} // namespace
