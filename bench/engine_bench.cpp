// Speed and memory of the table engine on a large database: 1,000,000 sale items and 100,000 clients.
// Where raw SQLite can do the same reads, its time (the floor) is measured in the same run and printed
// beside the figure with the ratio, so that a regression shows whatever the machine's load.
// Usage: tarumo-engine-bench [DB]   (the database is generated on first use and reused afterwards)

#include "data/DadosTabelas.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace
{

// These counts shape the file only when it is generated. After changing them, delete the old
// database, or the searches below will draw codes that do not match it.
constexpr int itemCount = 1'000'000;
constexpr int clientCount = 100'000;
constexpr int appendCount = 100'000;

// randomName draws from both lists with a literal 12, which must follow their length: a shorter
// list would be read past its end.
const char *const firstNames[] = { "JOSE", "MARIA", "ANTONIO", "ANA", "FRANCISCO", "JOÃO", "LUCIA", "PEDRO",
    "CONCEIÇÃO", "PAULO", "SEBASTIÃO", "RAIMUNDA" };
const char *const lastNames[] = { "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "LIMA", "PEREIRA", "FERREIRA", "COSTA",
    "RODRIGUES", "ALMEIDA", "NASCIMENTO", "ARAÚJO" };

QString randomName(QRandomGenerator &rng)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromUtf8(firstNames[rng.bounded(12)]), QString::fromUtf8(lastNames[rng.bounded(12)]),
            QString::fromUtf8(lastNames[rng.bounded(12)]))
        .arg(rng.bounded(100000));
}

// Fills the stored tables straight through SQL, in one transaction: the engine is measured, not the filling.
void populate(TDados &dados)
{
    // A fixed seed, so that each generated database holds the same rows and figures from different
    // runs can be compared.
    QRandomGenerator rng(42);
    Database &db = dados.database();
    Transaction transaction(db);
    auto clients = db.prepare(QStringLiteral("INSERT INTO clientes (CODIGO, NOME, CIDADE, PRECO) VALUES (?,?,?,'N')"));
    for (int i = 0; i < clientCount; ++i) {
        // Padded with zeros to six digits, 42 becoming "000042", so that the order of the text is
        // the order of the numbers.
        clients->bindAll({ QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), randomName(rng),
            QStringLiteral("CIDADE %1").arg(rng.bounded(500)) });
        clients->run();
    }
    auto items = db.prepare(QStringLiteral(
        "INSERT INTO historicoitens (CONTROLE, SEQ, PRODUTO, NOME, QUANTIDADE, VALOR, TOTAL, DATA, CLIENTE) "
        "VALUES (?,?,?,?,?,?,?,?,?)"));
    const QDate start(2012, 1, 1);
    for (int i = 0; i < itemCount; ++i) {
        const double quantity = 1 + rng.bounded(20);
        const double price = rng.bounded(100000) / 100.0;
        // Seven items share a CONTROLE: item 15 gets CONTROLE 2 and SEQ 1. Dates are stored as ISO
        // text, which sorts by date, and spread over 1500 days from the start of 2012.
        items->bindAll(
            { double(i / 7), double(i % 7), QStringLiteral("%1").arg(rng.bounded(50000), 6, 10, QLatin1Char('0')),
                QStringLiteral("PRODUTO %1").arg(rng.bounded(50000)), quantity, price, quantity * price,
                start.addDays(rng.bounded(1500)).toString(Qt::ISODate),
                QStringLiteral("%1").arg(rng.bounded(clientCount), 6, 10, QLatin1Char('0')) });
        items->run();
    }
    // Without the commit the transaction is rolled back when it goes out of scope, and the file
    // would stay empty of rows.
    transaction.commit();
}

// The result is the time of all the repeats together, although the line printed for several calls
// shows the average of one.
double measure(const char *label, const std::function<void()> &work, int repeat = 1)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeat; ++i)
        work();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (repeat == 1)
        std::printf("%-52s %10.1f ms\n", label, ms);
    else
        std::printf("%-52s %10.4f ms per call (%d calls)\n", label, ms / repeat, repeat);
    return ms;
}

// Raw SQLite on its own connection to the same file: `sql` stepped to its end, each row's columns read.
double rawFloor(const QString &path, const QByteArray &sql, const QVariantList &values = {})
{
    // Started before the connection is opened, so the floor includes the opening and preparing as
    // well as the reading.
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    // Parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite copy the text, as the
    // temporary byte array is gone once the call ends.
    for (int i = 0; i < values.size(); ++i)
        sqlite3_bind_text(st, i + 1, values[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    // Asking for the byte count makes SQLite fetch each value and turn numbers into text, so the
    // floor is more than bare stepping.
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            bytes += sqlite3_column_bytes(st, c);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%-52s %10.1f ms  (%lld bytes)\n", "  floor: raw SQLite", ms, bytes);
    return ms;
}

// The floor of the start: a first row of every stored table.
QByteArray firstRows()
{
    // One subquery for each declaration, joined into a single statement of one row. An empty table
    // yields NULL there instead of removing the row.
    QStringList rows;
    for (const TableDef &def : TDados::declarations())
        rows << QStringLiteral("(SELECT rowid FROM %1 LIMIT 1)").arg(storedTableName(def.file));
    return QStringLiteral("SELECT %1").arg(rows.join(u',')).toUtf8();
}

// Both times must be in the same unit; a figure of 2 means the engine took twice as long as raw
// SQLite.
void ratio(double program, double floor)
{
    std::printf("%-52s %10.2fx\n", "  ratio to the floor", program / floor);
}

// Reads the highest resident size from Linux's process status, where the line has the label,
// spaces, the number and "kB". Gives -1 where the file or the line is missing.
long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/tarumo-engine-bench.db");
    try {
        // Only the file's existence is tested, not its contents. The generating TDados is closed
        // at the end of this block, so the opening measured next starts from a new object.
        if (!QFileInfo::exists(path)) {
            std::printf("gerando %s ...\n", qPrintable(path));
            TDados dados(path);
            measure("generate 1M items + 100k clients", [&] { populate(dados); });
        }
        // Declared outside the timed work because the module must outlive it: the tables and
        // fields used below belong to it.
        std::unique_ptr<TDados> dados;
        const double openMs = measure("open the data module", [&] { dados = std::make_unique<TDados>(path); });
        ratio(openMs, rawFloor(path, firstRows()));
        TDados &d = *dados;
        Table *vendas = d.Vendas;
        vendas->open();

        // Both totals are printed at the end as a checksum of what the walk read. Despite its
        // name, rows adds text lengths and days of the month, not records.
        double sum = 0;
        qsizetype rows = 0;
        const double walkMs = measure("walk 1M items First..Eof reading 3 fields", [&] {
            for (vendas->first(); !vendas->eof(); vendas->next()) {
                sum += d.VendasTOTAL->asFloat();
                rows += d.VendasPRODUTO->asString().size() + d.VendasDATA->asDate().day();
            }
        });
        std::printf("%-52s %10.3f us per record (%d records)\n", "  walk", walkMs * 1000 / vendas->recordCount(),
            vendas->recordCount());
        ratio(walkMs, rawFloor(path, "SELECT PRODUTO, DATA, TOTAL FROM historicoitens ORDER BY rowid"));

        // Set while filtering is still off, so only the switch and the count are timed. One year
        // of the 1500 days should leave about 365 / 1500 of the items, some 243,000 of the
        // million.
        vendas->setFilter(QStringLiteral("DATA>='01/01/2013' AND DATA<='31/12/2013'"));
        const double filterMs = measure("switch a date-range filter on (1M items), count", [&] {
            vendas->setFiltered(true);
            vendas->recordCount();
        });
        ratio(filterMs,
            rawFloor(path, "SELECT rowid FROM historicoitens WHERE DATA>=? AND DATA<=? ORDER BY rowid",
                { QStringLiteral("2013-01-01"), QStringLiteral("2013-12-31") }));
        std::printf("%-52s %10d\n", "  visible after filter", vendas->recordCount());
        measure("switch the filter off, count", [&] {
            vendas->setFiltered(false);
            vendas->recordCount();
        });
        // The filter is off again here, so the new order covers all the items, as its floor does.
        const double orderMs = measure("change the order to PRODUTO;DATA (1M items), count", [&] {
            vendas->setOrder(QStringLiteral("PRODUTO;DATA"));
            vendas->recordCount();
        });
        ratio(orderMs, rawFloor(path, "SELECT rowid FROM historicoitens ORDER BY PRODUTO, DATA, rowid"));
        measure(
            "change the order of Clientes to CODIGO (100k)", [&] { d.Clientes->setOrder(QStringLiteral("CODIGO")); });
        // Back to the order by name, outside the clock, for the FindNearest and the appends that
        // follow.
        d.Clientes->setOrder(QStringLiteral("NOME"));

        // Its own fixed seed gives the same searches in every run, whether or not the database was
        // generated in this one.
        QRandomGenerator rng(7);
        measure(
            "FindNearest on Clientes.NOME", [&] { d.Clientes->findNearest(randomName(rng).left(8)); }, 1000);
        measure(
            "Locate Clientes.CODIGO",
            [&] {
                // Codes are drawn below clientCount, so in a generated database each search has a
                // record to find.
                d.Clientes->locate(QStringLiteral("CODIGO"),
                    QStringLiteral("%1").arg(rng.bounded(clientCount), 6, 10, QLatin1Char('0')));
            },
            200);
        measure("append and post 100k clients (ordered by NOME)", [&] {
            Transaction transaction(d.database());
            for (int i = 0; i < appendCount; ++i) {
                d.Clientes->append();
                // New codes run from 100000 to 199999, past the generated ones, so none is
                // repeated and all keep six digits.
                d.ClientesCODIGO->setAsString(QStringLiteral("%1").arg(clientCount + i, 6, 10, QLatin1Char('0')));
                d.ClientesNOME->setAsString(randomName(rng));
                d.Clientes->post();
            }
            // Rolled back, so the database stays the same size for the next run.
        });
        // The peak never goes down, so it covers the raw floors too and, on a first run, the
        // generation of the database.
        std::printf("%-52s %10ld MB\n", "peak memory", peakMemoryKb() / 1024);
        std::printf("(checksum %.0f %lld)\n", sum, static_cast<long long>(rows));
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
