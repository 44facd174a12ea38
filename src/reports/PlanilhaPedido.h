#pragma once

#include "reports/DadosRelatorio.h"

// The order report as a spreadsheet (.xlsx): the heading data as label / value rows (the order's date
// as a date cell, the client's code and name in cells of their own), one row per item with quantities
// and amounts as numbers rounded as the report prints them, then payment, discount, total and remarks.
// The file's title is the order's ("Pedido 000123"), its author the salesperson, its company the
// company's name.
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
