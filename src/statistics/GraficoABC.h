#pragma once

#include "statistics/CurvaABC.h"

#include <QWidget>

class QPainter;

// The ABC curve of a ranking drawn for a glance: the totals of a run of lines as bars, coloured by
// class (A, B, C), with the cumulative share of the whole as a line on a 0-100% scale. The run holds
// the grid's current line, which is highlighted and named above the chart.
class GraficoABC : public QWidget
{
    Q_OBJECT
public:
    // Bars shown at once.
    static constexpr int largura = 12;

    explicit GraficoABC(QWidget *parent = nullptr);

    void setCurve(CurvaABC curva);
    void setCurrent(int linha, const QString &descricao);

    const CurvaABC &curve() const { return m_curva; }
    int current() const { return m_atual; }
    int firstDrawn() const; // first line drawn
    QString headline() const; // the two lines above the chart: the current line and its shares
    QString classCounts() const; // how many lines each class holds

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double largestInRun() const;
    void drawScales(QPainter &p, const QRect &plot, double largest) const;
    void drawRun(QPainter &p, const QRect &plot, double largest) const;

    CurvaABC m_curva;
    int m_atual = -1;
    QString m_descricao;
};
