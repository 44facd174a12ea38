/*
 * Checks the two typed dates one after the other and reports only the first problem found, tied to
 * the edit it concerns.
 */
#include "statistics/Periodo.h"

#include "platform/Regional.h"

#include <QDate>

namespace
{

// An edit whose mask holds no digit: only its slashes and blanks are left.
bool isBlank(const QString &texto)
{
    // An empty text has nothing to reject and is blank as well.
    for (QChar c : texto)
        if (c != u'/' && !c.isSpace())
            return false;
    return true;
}

// Exactly one of the two is set by readDate, so a missing problem means there is a date.
struct Lida {
    std::optional<QDate> data;
    std::optional<PeriodProblem> problema;
};

Lida readDate(const QString &texto, PeriodProblem::Campo campo)
{
    const QString nome = campo == PeriodProblem::Campo::Inicio ? QStringLiteral("inicial") : QStringLiteral("final");
    if (isBlank(texto))
        return { {}, PeriodProblem { campo, QStringLiteral("Preencha a data %1 do período.").arg(nome) } };
    const std::optional<QDate> data = regional::parseDate(texto);
    if (!data)
        return { {},
            PeriodProblem {
                campo, QStringLiteral("A data %1 do período, '%2', não é uma data válida.").arg(nome, texto) } };
    return { data, {} };
}

} // namespace

std::optional<PeriodProblem> checkPeriod(const QString &inicio, const QString &fim)
{
    const Lida primeira = readDate(inicio, PeriodProblem::Campo::Inicio);
    if (primeira.problema)
        return primeira.problema;
    const Lida ultima = readDate(fim, PeriodProblem::Campo::Fim);
    if (ultima.problema)
        return ultima.problema;
    // Both dates are present here because each problem has already returned. Equal dates pass,
    // giving a period of one day; a reversed period is reported against the end date.
    if (*ultima.data < *primeira.data)
        return PeriodProblem { PeriodProblem::Campo::Fim,
            QStringLiteral("As datas do período estão invertidas: a data final (%1) é anterior à data inicial (%2).")
                .arg(regional::dateToStr(*ultima.data), regional::dateToStr(*primeira.data)) };
    return std::nullopt;
}
