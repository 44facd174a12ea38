#pragma once

#include "statistics/CurvaABC.h"

#include <QWidget>

class QPainter;

// The ABC curve of a ranking drawn for a glance, in two parts. Above, the totals of a run of lines
// as bars coloured by class (A, B, C) against an amount scale; the run holds the grid's current
// line, which is highlighted and named above the chart. Below, the cumulative share of the whole
// ranking against the line's position, with the 80% and 95% marks and the places where classes A,
// B and C end, so that the curve shows also when the ranking has thousands of lines. A click on a
// bar, or on a place of the curve, chooses that line.
class GraficoABC : public QWidget
{
    Q_OBJECT
public:
    // Bars shown at once.
    static constexpr int largura = 12;

    explicit GraficoABC(QWidget *parent = nullptr);

    void setCurve(CurvaABC curva);
    void setCurrent(int linha, const QString &descricao);
    // What a line without a name is called (the items of clients missing from the register).
    void setBlankName(const QString &nome) { m_semNome = nome; }

    const CurvaABC &curve() const { return m_curva; }
    int current() const { return m_atual; }
    int firstDrawn() const; // first line drawn
    QString headline() const; // the two lines above the chart: the current line and its shares
    QString classEnds() const; // the lines each class holds, from its first to its last

    // Where line `linha` is drawn as a bar; empty when it is not in the run shown.
    QRectF barRect(int linha) const;
    // Where the curve of the whole ranking is drawn.
    QRect curveRect() const;

    QSize sizeHint() const override;

    // A share of the whole as a percentage with the decimals it needs to show two significant
    // digits: "92,5%", "0,054%"; at least one decimal.
    static QString percent(double share);

signals:
    // The user clicked line `linha`'s bar, or its place on the curve.
    void lineClicked(int linha);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Areas {
        QRect bars;
        QRect curve;
    };
    Areas areas() const;
    double largestInRun() const;
    void drawBarScale(QPainter &p, const QRect &plot, double largest) const;
    void drawRun(QPainter &p, const QRect &plot) const;
    void drawCurve(QPainter &p, const QRect &plot) const;
    double curveX(const QRect &plot, int linha) const;

    CurvaABC m_curva;
    int m_atual = -1;
    QString m_descricao;
    QString m_semNome = QStringLiteral("(sem nome)");
};
