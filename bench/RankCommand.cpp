#include "RankCommand.h"

#include "CpuTime.h"
#include "data/DadosTabelas.h"
#include "platform/Regional.h"
#include "statistics/Ranking.h"

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace
{

// The floor: the one query that totals the same groups, stepped to its end on the same connection.
Times floorTimes(TDados &dados, bool porCliente, const QDate &inicio, const QDate &fim)
{
    const QString sql = porCliente
        ? QStringLiteral(
            "SELECT c.NOME, SUM(v.TOTAL) FROM historicoitens v LEFT JOIN clientes c ON c.CODIGO = v.CLIENTE "
            "WHERE v.DATA >= ? AND v.DATA <= ? GROUP BY c.NOME")
        : QStringLiteral("SELECT NOME, SUM(TOTAL) FROM historicoitens WHERE DATA >= ? AND DATA <= ? GROUP BY NOME");
    return timed([&] {
        auto st = dados.database().prepare(sql);
        st->bindAll({ inicio.toString(Qt::ISODate), fim.toString(Qt::ISODate) });
        while (st->step()) { }
    });
}

// The floor of the whole work: the same result tables emptied and filled by SQL alone (window
// functions give the ranks), committed. By client it writes every client's products too.
Times writingFloorTimes(TDados &dados, bool porCliente, const QDate &inicio, const QDate &fim)
{
    return timed([&] {
        Database &db = dados.database();
        Transaction transaction(db);
        db.exec(QStringLiteral("DELETE FROM abcdetalhes"));
        db.exec(QStringLiteral("DELETE FROM abc"));
        auto insert = db.prepare(porCliente
                ? QStringLiteral("INSERT INTO abcdetalhes (DESCRICAO, DESCRICAO2, VALOR, ORDEM) "
                                 "SELECT c.NOME, v.NOME, SUM(v.TOTAL), "
                                 "row_number() OVER (PARTITION BY c.NOME ORDER BY SUM(v.TOTAL) DESC) "
                                 "FROM historicoitens v LEFT JOIN clientes c ON c.CODIGO = v.CLIENTE "
                                 "WHERE v.DATA >= ? AND v.DATA <= ? GROUP BY c.NOME, v.NOME")
                : QStringLiteral("INSERT INTO abc (DESCRICAO, VALOR, ORDEM) "
                                 "SELECT NOME, SUM(TOTAL), row_number() OVER (ORDER BY SUM(TOTAL) DESC) "
                                 "FROM historicoitens WHERE DATA >= ? AND DATA <= ? GROUP BY NOME"));
        insert->bindAll({ inicio.toString(Qt::ISODate), fim.toString(Qt::ISODate) });
        insert->run();
        if (porCliente)
            db.exec(QStringLiteral("INSERT INTO abc (DESCRICAO, VALOR, ORDEM) SELECT DESCRICAO, SUM(VALOR), "
                                   "row_number() OVER (ORDER BY SUM(VALOR) DESC) FROM abcdetalhes GROUP BY DESCRICAO"));
        transaction.commit();
    });
}

// The most memory the process has held so far, in megabytes.
double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

} // namespace

int rankCommand(const QString &databasePath, const QString &tipo, const QString &inicio, const QString &fim)
{
    if (tipo != u"cliente" && tipo != u"produto") {
        std::fprintf(stderr, "tipo deve ser cliente ou produto\n");
        return 2;
    }
    const bool porCliente = tipo == u"cliente";
    TDados dados(databasePath);
    const QDate start = *regional::parseDate(inicio);
    const QDate end = *regional::parseDate(fim);
    // The floor runs before and after the ranking, so that neither side alone pays for reading the
    // file into the system's cache.
    const Times before = floorTimes(dados, porCliente, start, end);
    Ranking ranking(dados);
    Money total;
    const Times rank = timed([&] {
        total = ranking.generate(
            porCliente ? Estatistica::PorCliente : Estatistica::PorProduto, periodFilter(inicio, fim));
        ranking.sortByRank();
    });
    const Times after = floorTimes(dados, porCliente, start, end);
    std::printf("ranking %-8s %8.3f s  (cpu %6.3f s)  TotalGeral %s  linhas %d\n", qPrintable(tipo), rank.wall,
        rank.cpu, qPrintable(regional::formatFloat(QStringLiteral("###,##0.00"), total.toDouble())),
        dados.ABC->recordCount());
    std::printf("piso GROUP BY    %8.3f s  (cpu %6.3f s) antes, %.3f s (cpu %.3f s) depois\n", before.wall, before.cpu,
        after.wall, after.cpu);
    const Times floor = before.wall < after.wall ? before : after;
    std::printf(
        "razao            %8.2fx  (cpu %5.2fx)\n", rank.wall / floor.wall, rank.cpu / std::max(floor.cpu, 1e-6));
    // The peak before the floor that writes, whose memory is SQLite's alone.
    const double peak = peakMegabytes();
    // Last, as it leaves its own result in the tables.
    const Times writing = writingFloorTimes(dados, porCliente, start, end);
    std::printf("piso gravando    %8.3f s  (cpu %6.3f s)  razao %.2fx (cpu %.2fx)\n", writing.wall, writing.cpu,
        rank.wall / writing.wall, rank.cpu / std::max(writing.cpu, 1e-6));
    std::printf("pico de memoria  %8.0f MB\n", peak);
    return 0;
}
