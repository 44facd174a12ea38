/*
 * Draws the ranking held in m_curva as bars and a cumulative curve, and turns mouse presses into
 * line numbers. State enters through setCurve and setCurrent, which only store it and ask for a
 * repaint. firstDrawn derives the run of bars from the current line, and areas derives both plot
 * rectangles from the font, the widget's size and that run's largest amount. Painting and hit
 * testing go through these same functions, so a press finds the line that was painted there. A
 * press emits lineClicked without moving the highlight, which changes only through setCurrent.
 */
#include "statistics/GraficoABC.h"

#include "platform/Regional.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{

// Class C has no case of its own: it takes the grey of the default, as would any other letter.
QColor classColor(char classe)
{
    switch (classe) {
    case 'A':
        return QColor(40, 110, 190);
    case 'B':
        return QColor(240, 160, 40);
    default:
        return QColor(160, 160, 160);
    }
}

QString whole(double value)
{
    return regional::formatFloat(QStringLiteral("###,##0"), value);
}

// A position in the ranking as the grid counts it, from 1.
QString rank(int linha)
{
    return whole(linha + 1) + u'º';
}

} // namespace

GraficoABC::GraficoABC(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(340, 340);
    setCursor(Qt::PointingHandCursor);
}

// Decimals come from the value's order of magnitude. For 0.054, log10 is about -1.27, its floor
// -2, and 1 + 2 gives 3 decimals; for 92.5 the floor is 1, and the resulting 0 is raised to 1.
// Zero is handled apart because its logarithm is infinite, and 8 caps the tail of tiny shares.
QString GraficoABC::percent(double share)
{
    const double value = share * 100;
    const int decimals = value == 0 ? 1 : std::clamp(1 - int(std::floor(std::log10(std::abs(value)))), 1, 8);
    return regional::formatFloat(QStringLiteral("##0.") + QString(decimals, u'0'), value) + u'%';
}

// The current line is kept as it was, and setCurrent checks its number against the curve held at
// that moment, so a new curve goes in first and its current line after it.
void GraficoABC::setCurve(CurvaABC curva)
{
    m_curva = std::move(curva);
    update();
}

void GraficoABC::setCurrent(int linha, const QString &descricao)
{
    // Any number outside the curve becomes -1, the one value that stands for no current line in
    // headline and drawCurve.
    m_atual = linha >= 0 && linha < m_curva.size() ? linha : -1;
    m_descricao = descricao;
    update();
}

int GraficoABC::firstDrawn() const
{
    return m_curva.runStart(std::max(m_atual, 0), largura);
}

QString GraficoABC::headline() const
{
    if (m_atual < 0)
        return QStringLiteral("Sem vendas no período");
    const QString nome = m_descricao.trimmed().isEmpty() ? m_semNome : m_descricao.trimmed();
    // All five texts go into a single arg call, which replaces the markers in one pass, so a name
    // that itself contains "%3" is shown as it is. paintEvent splits the result at the line break.
    return QStringLiteral("%1 %2\n%3 do total, %4 acumulado, classe %5")
        .arg(rank(m_atual), nome, percent(m_curva.share(m_atual)), percent(m_curva.cumulativeShare(m_atual)),
            QString(QChar::fromLatin1(m_curva.classOf(m_atual))));
}

QString GraficoABC::classEnds() const
{
    QStringList parts;
    // `first` is the first position not yet given to a class; a class whose last position lies
    // before it holds nothing. With last positions 2, 2 and 9 the parts read 1º a 3º, nenhuma, 4º
    // a 10º.
    int first = 0;
    for (char classe : { 'A', 'B', 'C' }) {
        const int last = m_curva.lastOf(classe);
        QString lines;
        if (last < first)
            lines = QStringLiteral("nenhuma");
        else if (last == first)
            lines = rank(first);
        else
            lines = rank(first) + QStringLiteral(" a ") + rank(last);
        parts << QString(QChar::fromLatin1(classe)) + QStringLiteral(": ") + lines;
        // The maximum keeps an empty class from moving the start backwards.
        first = std::max(first, last + 1);
    }
    return parts.join(QStringLiteral("   "));
}

QSize GraficoABC::sizeHint() const
{
    return { 400, 420 };
}

// From the top: the headline (two lines), the bars with their ranks under them, the curve's title,
// the curve with its first and last positions under it, and the classes' ends.
GraficoABC::Areas GraficoABC::areas() const
{
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    // The left margin fits the widest amount of the scale, so it can change with the run shown;
    // the right one fits the curve's percentages.
    const int left = metrics.horizontalAdvance(whole(largestInRun())) + 12;
    const int right = metrics.horizontalAdvance(QStringLiteral("100%")) + 12;
    const int top = 3 * line;
    // What remains after the text lines is split 55 to 45. With a height of 420 and lines of 16,
    // room is 420 - 48 - 80 - 16 = 276, of which the bars get 151 and the curve 125.
    const int room = height() - top - 5 * line - 16;
    const int bars = room * 11 / 20;
    const QRect barArea(left, top, width() - left - right, bars);
    const QRect curveArea(left, barArea.bottom() + 2 * line + 12, barArea.width(), room - bars);
    return { barArea, curveArea };
}

QRect GraficoABC::curveRect() const
{
    return areas().curve;
}

QRectF GraficoABC::barRect(int linha) const
{
    const int first = firstDrawn();
    if (linha < first || linha >= std::min(first + largura, m_curva.size()))
        return {};
    const QRect plot = areas().bars;
    const double slot = double(plot.width()) / largura;
    // Negative totals get a bar of no height. The divisor is at least 0.01, as largestInRun
    // guarantees.
    const double height = std::max(0.0, m_curva.value(linha) / largestInRun()) * plot.height();
    const double x = plot.left() + slot * (linha - first);
    // The bar fills the middle 70% of its slot: in a slot of 20 pixels it is 14 wide with 3 free
    // on each side.
    return { x + slot * 0.15, plot.bottom() - height, slot * 0.7, height };
}

double GraficoABC::largestInRun() const
{
    const int first = firstDrawn();
    // Starting above zero keeps barRect's division valid when the run is empty or holds no
    // positive total.
    double largest = 0.01;
    for (int linha = first; linha < std::min(first + largura, m_curva.size()); ++linha)
        largest = std::max(largest, m_curva.value(linha));
    return largest;
}

void GraficoABC::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    p.setPen(palette().text().color());
    const QStringList caption = headline().split(u'\n');
    for (int i = 0; i < caption.size(); ++i)
        p.drawText(8, 4 + metrics.ascent() + i * line, metrics.elidedText(caption[i], Qt::ElideRight, width() - 16));

    const Areas area = areas();
    // A widget too small for legible plots shows the headline alone.
    if (area.bars.width() < 40 || area.bars.height() < 40 || area.curve.height() < 30)
        return;
    const double largest = largestInRun();
    drawBarScale(p, area.bars, largest);
    drawRun(p, area.bars);

    p.setPen(palette().text().color());
    const QString title = QStringLiteral("% acumulado das %1 linhas").arg(whole(m_curva.size()));
    p.drawText(QRect(0, area.curve.top() - line - 4, width(), line), Qt::AlignCenter,
        metrics.elidedText(title, Qt::ElideRight, width() - 8));
    // Comes after the bars because it can leave a solid brush on the painter, which would fill the
    // scale's frame and the current bar's outline.
    drawCurve(p, area.curve);
    // With no current line, drawCurve ends with the curve's red pen still set.
    p.setPen(palette().text().color());
    p.drawText(QRect(0, area.curve.bottom() + line + 6, width(), line), Qt::AlignCenter,
        metrics.elidedText(classEnds(), Qt::ElideRight, width() - 8));
}

void GraficoABC::drawBarScale(QPainter &p, const QRect &plot, double largest) const
{
    const int line = p.fontMetrics().height();
    p.setPen(QPen(palette().mid().color(), 1));
    p.drawRect(plot);
    for (double part : { 0.0, 0.5, 1.0 }) {
        // The same mapping as in barRect, so the run's largest bar reaches the top line.
        const int y = plot.bottom() - int(part * plot.height());
        p.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(palette().text().color());
        p.drawText(
            QRect(0, y - line / 2, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter, whole(largest * part));
    }
}

void GraficoABC::drawRun(QPainter &p, const QRect &plot) const
{
    const QFontMetrics metrics = p.fontMetrics();
    const QColor text = palette().text().color();
    const int first = firstDrawn();
    const int count = std::min(largura, m_curva.size() - first);
    const double slot = double(plot.width()) / largura;
    // Ranks that do not fit under their bars are written under the current one only.
    const bool allRanks = metrics.horizontalAdvance(QString::number(first + count)) + 4 <= slot;
    for (int linha = first; linha < first + count; ++linha) {
        const QRectF bar = barRect(linha);
        QColor color = classColor(m_curva.classOf(linha));
        // The other bars are made translucent so that the current one stands out.
        if (linha != m_atual)
            color.setAlpha(150);
        p.fillRect(bar, color);
        if (linha == m_atual) {
            p.setPen(QPen(text, 2));
            p.drawRect(bar);
        }
        p.setPen(text);
        if (allRanks || linha == m_atual)
            p.drawText(QRectF(bar.center().x() - 40, plot.bottom() + 2, 80, metrics.height()), Qt::AlignCenter,
                QString::number(linha + 1));
    }
}

double GraficoABC::curveX(const QRect &plot, int linha) const
{
    // At least 1, so that a ranking of a single line is placed at the left edge instead of
    // dividing by zero.
    const int last = std::max(m_curva.size() - 1, 1);
    return plot.left() + double(linha) / last * plot.width();
}

// The whole ranking: each class's positions shaded in its colour, the 80% and 95% marks, the
// cumulative share sampled once per pixel, the run of bars above and the current line.
void GraficoABC::drawCurve(QPainter &p, const QRect &plot) const
{
    const int line = p.fontMetrics().height();
    const QColor text = palette().text().color();
    int first = 0;
    for (char classe : { 'A', 'B', 'C' }) {
        const int last = m_curva.lastOf(classe);
        if (last >= first) {
            QColor color = classColor(classe);
            color.setAlpha(60);
            // Bands reach half a pixel beyond their end positions and are at least one pixel wide,
            // so a class of one line among thousands still shows.
            const double from = first == 0 ? plot.left() : curveX(plot, first) - 0.5;
            p.fillRect(QRectF(from, plot.top(), std::max(curveX(plot, last) + 0.5 - from, 1.0), plot.height()), color);
            first = last + 1;
        }
    }
    p.setPen(QPen(palette().mid().color(), 1));
    p.drawRect(plot);
    for (double share : { 0.0, 0.8, 0.95, 1.0 }) {
        const int y = plot.bottom() - int(share * plot.height());
        p.setPen(QPen(palette().mid().color(), 1, share == 0.8 || share == 0.95 ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(text);
        p.drawText(QRect(plot.right() + 4, y - line / 2, width() - plot.right() - 4, line),
            Qt::AlignLeft | Qt::AlignVCenter, QString::number(qRound(share * 100)) + u'%');
    }
    p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), line), Qt::AlignLeft, QStringLiteral("1º"));
    // A ranking of one line would otherwise have "1º" written at both ends.
    if (m_curva.size() > 1)
        p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), line), Qt::AlignRight, rank(m_curva.size() - 1));
    // An empty curve keeps its frame and marks; everything below needs at least one line.
    if (m_curva.size() == 0)
        return;

    const int inicio = firstDrawn();
    const int lastDrawn = std::min(inicio + largura, m_curva.size()) - 1;
    QColor run = text;
    run.setAlpha(40);
    // The extra pixel on each side keeps the run visible when its twelve lines fall within one
    // pixel.
    p.fillRect(
        QRectF(curveX(plot, inicio) - 1, plot.top(), curveX(plot, lastDrawn) - curveX(plot, inicio) + 2, plot.height()),
        run);

    QPainterPath curve;
    const int last = m_curva.size() - 1;
    for (int x = 0; x <= plot.width(); ++x) {
        const int linha = last * x / std::max(plot.width(), 1);
        const QPointF point(plot.left() + x, plot.bottom() - m_curva.cumulativeShare(linha) * plot.height());
        if (x == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    p.setPen(QPen(QColor(200, 40, 40), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    if (m_atual >= 0) {
        const QPointF point(curveX(plot, m_atual), plot.bottom() - m_curva.cumulativeShare(m_atual) * plot.height());
        p.setPen(QPen(text, 1));
        p.drawLine(QPointF(point.x(), plot.top()), QPointF(point.x(), plot.bottom()));
        p.setBrush(text);
        p.drawEllipse(point, 3, 3);
    }
}

void GraficoABC::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || m_curva.size() == 0)
        return;
    const QPointF at = event->position();
    const Areas area = areas();
    if (area.bars.contains(at.toPoint())) {
        const double slot = double(area.bars.width()) / largura;
        // The whole slot counts, including the gaps and the space above a short bar. With slots of
        // 20 pixels, a press 50 pixels in gives int(2.5) = 2, the run's third line. Slots past the
        // ranking's end choose nothing.
        const int linha = firstDrawn() + int((at.x() - area.bars.left()) / slot);
        if (linha < m_curva.size())
            emit lineClicked(linha);
    } else if (area.curve.adjusted(-4, 0, 4, 0).contains(at.toPoint())) {
        const double part = std::clamp((at.x() - area.curve.left()) / std::max(area.curve.width(), 1), 0.0, 1.0);
        emit lineClicked(int(std::lround(part * (m_curva.size() - 1))));
    }
}
