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
        walked.checksum += dados.VendasCLIENTE->asString().size() + dados.VendasDATA->asDate().toJulianDay()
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

void report(const char *label, const std::vector<double> &program, const std::vector<double> &floor)
{
    const double p = median(program);
    const double f = median(floor);
    std::printf("%-34s %9.1f ms   piso %9.1f ms   %6.2fx\n", label, p * 1000, f * 1000, p / f);
}

} // namespace

int walkCommand(const QString &databasePath)
{
    const QStringList tables = storedTables();
    std::vector<double> start, startFloor, walk, walkFloor;
    Walked walked;
    Walked floorWalked;
    for (int round = 0; round < rounds; ++round) {
        startFloor.push_back(timed([&] { rawStart(databasePath, tables); }).wall);
        std::unique_ptr<TDados> dados;
        start.push_back(timed([&] { dados = std::make_unique<TDados>(databasePath); }).wall);
        walkFloor.push_back(timed([&] { floorWalked = rawWalk(databasePath); }).wall);
        walk.push_back(timed([&] { walked = programWalk(*dados); }).wall);
    }
    report("abertura do modulo de dados", start, startFloor);
    report("percurso HistoricoItens (3 campos)", walk, walkFloor);
    std::printf("registros %d (piso %d), %.3f us por registro\n", walked.records, floorWalked.records,
        median(walk) * 1e6 / std::max(walked.records, 1));
    return walked.records == floorWalked.records ? 0 : 1;
}
