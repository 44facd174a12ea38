/*
 * Turns ranked totals into running shares of the whole, computed once in the constructor, from
 * which the classes are derived.
 */
#include "statistics/CurvaABC.h"

#include "data/DadosTabelas.h"

#include <algorithm>

CurvaABC::CurvaABC(std::vector<double> valores)
    : m_valores(std::move(valores))
{
    for (double valor : m_valores)
        m_total += valor;
    double soma = 0;
    m_acumulado.reserve(m_valores.size());
    // Needs the finished total, hence a second pass. Returns can push the running sum past it: 60,
    // 50, -10 gives 0.6, then 1.1 cut to 1, then 1.
    for (double valor : m_valores) {
        soma += valor;
        m_acumulado.push_back(m_total > 0 ? std::clamp(soma / m_total, 0.0, 1.0) : 0.0);
    }
}

CurvaABC CurvaABC::doRanking(TDados &dados)
{
    auto st = dados.database().prepare(QStringLiteral("SELECT \"VALOR\" FROM %1 ORDER BY \"ORDEM\"")
                                           .arg(storedTableName(dados.ABC->definition().file)));
    std::vector<double> valores;
    while (st->step())
        valores.push_back(st->columnDouble(0));
    return CurvaABC(std::move(valores));
}

char CurvaABC::classOf(int linha) const
{
    // The share before the line decides, so the line that crosses a limit stays in the higher
    // class: 70, 20, 7, 3 gives A, A, B, C.
    const double antes = linha > 0 ? cumulativeShare(linha - 1) : 0.0;
    if (antes < 0.80)
        return 'A';
    return antes < 0.95 ? 'B' : 'C';
}

int CurvaABC::lastOf(char classe) const
{
    for (int linha = size() - 1; linha >= 0; --linha)
        if (classOf(linha) == classe)
            return linha;
    return -1;
}

int CurvaABC::runStart(int atual, int largura) const
{
    if (atual < largura)
        return 0;
    // With 100 lines, `atual` 25 and `largura` 10, the run starts at 16 and ends at 25.
    return std::clamp(atual - largura + 1, 0, std::max(size() - largura, 0));
}
