#pragma once

#include <cstddef>
#include <vector>

class TDados;

// The classic ABC curve of a ranking: the totals of its lines from the largest down, and the share of
// the whole that the lines up to each one make together. Lines of class A make up the first 80% of
// the whole, class B the next 15%, class C the rest.
class CurvaABC
{
public:
    explicit CurvaABC(std::vector<double> valores = {});

    // The lines of `ABC` in rank order.
    static CurvaABC doRanking(TDados &dados);

    int size() const { return int(m_valores.size()); }
    double value(int linha) const { return m_valores[std::size_t(linha)]; }
    // Share of the whole of line `linha` alone: its value over the total, below 0 for a return.
    double share(int linha) const { return m_total > 0 ? value(linha) / m_total : 0.0; }
    // Share of the whole (0 to 1) of the lines from the first to `linha`, inclusive.
    double cumulativeShare(int linha) const { return m_acumulado[std::size_t(linha)]; }
    char classOf(int linha) const;
    // The last line of class `classe` ('A', 'B' or 'C'); -1 when the class holds none. The classes
    // follow one another down the ranking, so each ends where the next begins.
    int lastOf(char classe) const;

    // First line of a run of `largura` lines that holds `atual`: the top of the ranking while `atual`
    // is among its first `largura` lines, then the run that ends at `atual`.
    int runStart(int atual, int largura) const;

private:
    std::vector<double> m_valores;
    std::vector<double> m_acumulado;
    double m_total = 0;
};
