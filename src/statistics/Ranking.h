#pragma once

#include "platform/Money.h"

#include <QString>

class TDados;
class WorkProgress;

enum class Estatistica { PorCliente, PorProduto };

// The statistics' period as a filter expression of the table engine: "DATA>='start' AND
// DATA<='end'", both ends included, the dates as typed (dd/mm/yyyy). An apostrophe inside a text is
// doubled, so whatever was typed stays a value.
QString periodFilter(const QString &inicio, const QString &fim);

// Ranks the sale items of the history (the `Vendas` view of the item file) in a period, by client
// name or by product description, into the result tables `ABC` and `ABCDetalhes`:
// - `ABC`: one line per group with the sum of its items' totals (`VALOR`) and its rank (`ORDEM`, 1
//   for the largest, then 2, 3 ... without gaps); equal totals are ranked by description.
// - `ABCDetalhes` ("Por Cliente" only): per client name, one line per product description, ranked
//   the same way within the client; `DESCRICAO` is the client's name, its link to `ABC`.
// Clients are named by the lookup `Vendas.NewCliente` (items of an unknown client go to a line with
// an empty name); names and descriptions are compared exactly, case included.
//
// The items are read in one pass, grouped in memory and the result written in one transaction, so
// a year of 730,000 items ranks in under twice the time of the one GROUP BY that totals its lines
// (by client, storing every client's products too), and a failed run leaves the previous ranking
// whole.
// The memory taken grows with the period's items and the groups they form (a client's products),
// never with the number of clients times the number of products in the database.
class Ranking
{
public:
    // The parts of a ranking that `progress` is told about, each from 0 to its end (done == total).
    enum class Part {
        Reading = 0, // the pass over the item file: records of the whole file, read in storage order;
                     // the period's items are picked on the way
        Writing = 1, // the lines of the result written
    };

    // `progress`, when given, is told how far each part has come. When it says not to keep going,
    // the ranking ends with Cancelled and the previous ranking stays whole.
    explicit Ranking(TDados &dados, WorkProgress *progress = nullptr);

    // Replaces the result tables with the ranking of the items that `filtro` (a filter expression on
    // `Vendas`) selects and returns the total of those items, each rounded to four decimals before
    // it is added (`TotalGeral`). An invalid filter, such as an impossible date, raises the table
    // engine's error before anything is written.
    Money generate(Estatistica estatistica, const QString &filtro);

    // Puts the results in rank order for the windows: `ABC` by `ORDEM` on its first line,
    // `ABCDetalhes` by `DESCRICAO` then `ORDEM`.
    void sortByRank();

private:
    TDados &m_dados;
    WorkProgress *m_progress;
};
