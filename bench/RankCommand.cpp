#include "RankCommand.h"

#include "CpuTime.h"
#include "data/DadosTabelas.h"
#include "platform/Regional.h"
#include "statistics/Ranking.h"

#include <cstdio>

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

} // namespace

int rankCommand(const QString &databasePath, const QString &tipo, const QString &inicio, const QString &fim)
{
    if (tipo != u"cliente" && tipo != u"produto") {
        std::fprintf(stderr, "tipo deve ser cliente ou produto\n");
        return 2;
    }
    const bool porCliente = tipo == u"cliente";
    TDados dados(databasePath);
    Ranking ranking(dados);
    Money total;
    const Times rank = timed([&] {
        total
            = ranking.gera(porCliente ? Estatistica::PorCliente : Estatistica::PorProduto, filtroPeriodo(inicio, fim));
        ranking.classifica();
    });
    std::printf("ranking %-8s %8.3f s  (cpu %6.3f s)  TotalGeral %s  linhas %d\n", qPrintable(tipo), rank.wall,
        rank.cpu, qPrintable(regional::formatFloat(QStringLiteral("###,##0.00"), total.toDouble())),
        dados.ABC->recordCount());
    const Times floor = floorTimes(dados, porCliente, *regional::parseDate(inicio), *regional::parseDate(fim));
    std::printf("piso GROUP BY    %8.3f s  (cpu %6.3f s)\n", floor.wall, floor.cpu);
    return 0;
}
