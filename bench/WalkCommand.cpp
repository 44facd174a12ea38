#include "WalkCommand.h"

#include "CpuTime.h"
#include "data/DadosTabelas.h"
#include "platform/AppError.h"

#include <QSet>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{

constexpr int rounds = 3;

// A connection of raw SQLite on the same file, for the floors.
class RawConnection
{
public:
    explicit RawConnection(const QString &path)
    {
        // Without the per-call mutex, as the program's own connection; writable, so that a journal left
        // by a killed program is rolled back here as the program would, instead of failing the open.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~RawConnection() { sqlite3_close_v2(m_db); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    // Steps `sql` to its end, handing each row to `row`.
    template <typename Row> void each(const char *sql, Row row)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        while (sqlite3_step(st) == SQLITE_ROW)
            row(st);
        sqlite3_finalize(st);
    }

private:
    sqlite3 *m_db = nullptr;
};

QStringList storedTables()
{
    QSet<QString> seen;
    QStringList names;
    for (const TableDef &def : TDados::declarations())
        if (!seen.contains(storedTableName(def.file))) {
            seen.insert(storedTableName(def.file));
            names << storedTableName(def.file);
        }
    return names;
}

// The floor of the start: opening SQLite on the file and reading a first row of every stored table.
void rawStart(const QString &path, const QStringList &tables)
{
    RawConnection raw(path);
    for (const QString &table : tables)
        raw.each(u"SELECT * FROM %1 LIMIT 1"_s.arg(table).toUtf8().constData(), [](sqlite3_stmt *) {});
}

struct Walked {
    int records = 0;
    double checksum = 0;
};

// The floor of the walk: stepping through the same records reading the same three columns.
Walked rawWalk(const QString &path)
{
    Walked walked;
    RawConnection raw(path);
    raw.each("SELECT CLIENTE, DATA, TOTAL FROM historicoitens ORDER BY rowid", [&](sqlite3_stmt *st) {
        walked.checksum += sqlite3_column_bytes(st, 0) + sqlite3_column_bytes(st, 1) + sqlite3_column_double(st, 2);
        sqlite3_column_text(st, 0);
        sqlite3_column_text(st, 1);
        ++walked.records;
    });
    return walked;
}

Walked programWalk(TDados &dados)
{
    Walked walked;
    Table &vendas = *dados.Vendas;
    vendas.open();
    for (vendas.first(); !vendas.eof(); vendas.next()) {
        walked.checksum += double(dados.VendasCLIENTE->asString().size() + dados.VendasDATA->asDate().toJulianDay())
            + dados.VendasTOTAL->asFloat();
        ++walked.records;
    }
    vendas.close();
    return walked;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall and processor time, each as the median of the rounds: on a shared machine the processor
// time tells the work apart from the waits for a processor.
struct Rounds {
    std::vector<double> wall;
    std::vector<double> cpu;

    void add(const Times &times)
    {
        wall.push_back(times.wall);
        cpu.push_back(times.cpu);
    }
};

void report(const char *label, const Rounds &program, const Rounds &floor)
{
    const double p = median(program.wall);
    const double f = median(floor.wall);
    const double pc = median(program.cpu);
    const double fc = std::max(median(floor.cpu), 1e-6);
    std::printf("%-34s %9.1f ms   piso %9.1f ms   %6.2fx   (cpu %7.1f ms, piso %7.1f ms, %5.2fx)\n", label, p * 1000,
        f * 1000, p / f, pc * 1000, fc * 1000, pc / fc);
}

} // namespace

int walkCommand(const QString &databasePath)
{
    const QStringList tables = storedTables();
    Rounds start, startFloor, walk, walkFloor;
    Walked walked;
    Walked floorWalked;
    for (int round = 0; round < rounds; ++round) {
        startFloor.add(timed([&] { rawStart(databasePath, tables); }));
        std::unique_ptr<TDados> dados;
        start.add(timed([&] { dados = std::make_unique<TDados>(databasePath); }));
        walkFloor.add(timed([&] { floorWalked = rawWalk(databasePath); }));
        walk.add(timed([&] { walked = programWalk(*dados); }));
    }
    report("abertura do modulo de dados", start, startFloor);
    report("percurso HistoricoItens (3 campos)", walk, walkFloor);
    std::printf("registros %d (piso %d), %.3f us por registro\n", walked.records, floorWalked.records,
        median(walk.wall) * 1e6 / std::max(walked.records, 1));
    return walked.records == floorWalked.records ? 0 : 1;
}
