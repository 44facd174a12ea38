#pragma once

#include "reports/DadosRelatorio.h"

class QPagedPaintDevice;
class QPainter;

// The order report on A4 portrait: a heading band (title, order, salesperson, client block, column
// titles) at the top of every page, one detail band per item, and the closing band (payment,
// discount, total, remarks, signature) once after the last item. Positions are pixels at 96 per inch
// from the bands' left and top edge, 38 pixels into the page. The same drawing feeds the preview, the
// printer and the PDF.
class RelatorioPedidos
{
public:
    explicit RelatorioPedidos(DadosRelatorio dados);

    const DadosRelatorio &data() const { return m_dados; }
    int pageCount() const { return int(m_paginas.size()); }

    // Draws every page on `device` (set to A4 portrait, no margins, here). Raises AppError when the
    // device cannot be painted on.
    void render(QPagedPaintDevice &device) const;
    // Draws page `page` (0-based) with `painter` in the report's 96-per-inch units.
    void paintPage(QPainter &painter, int page) const;

    // Writes the report as PDF to `path`, replacing a file of that name; the file appears whole or
    // not at all. Raises AppError when it cannot be written.
    void writePdf(const QString &path) const;

private:
    struct Pagina {
        int primeiro = 0; // first item on the page
        int quantos = 0; // items on the page
        bool fechamento = false; // the closing band follows them
    };

    void paginate();
    void drawHeading(QPainter &painter) const;
    void drawDetail(QPainter &painter, const ItemRelatorio &item) const;
    void drawClosing(QPainter &painter) const;

    DadosRelatorio m_dados;
    QList<Pagina> m_paginas;
};
