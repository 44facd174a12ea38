#pragma once

#include <QString>

#include <optional>

// What keeps a period typed in the statistics screen's two date edits from being used: the field
// to mend and the message that says why, in the user's words. The dates are read as the period
// filter reads them, so that whatever passes here the filter takes.
struct PeriodProblem {
    enum class Campo { Inicio, Fim };
    Campo campo;
    QString message;
};

// Nothing when both dates are whole and the start is not after the end. `inicio` and `fim` are the
// edits' texts as they stand, slashes of the mask included.
std::optional<PeriodProblem> checkPeriod(const QString &inicio, const QString &fim);
