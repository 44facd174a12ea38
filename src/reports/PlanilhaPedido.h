#pragma once

#include "reports/DadosRelatorio.h"

// The order report as a spreadsheet (.xlsx): the heading data as label / value rows, one row per item
// with quantities and amounts as numbers, then payment, discount, total and remarks.
class PlanilhaPedido
{
public:
    explicit PlanilhaPedido(const DadosRelatorio &dados);

    // Writes the workbook to `path`, replacing a file of that name; the file appears whole or not at
    // all. Raises AppError when it cannot be written.
    void write(const QString &path) const;

private:
    const DadosRelatorio &m_dados;
};
