#include "statistics/GraficoABC.h"

#include "platform/Regional.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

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

QString percent(double share)
{
    return regional::formatFloat(QStringLiteral("##0.0"), share * 100) + u'%';
}

} // namespace

GraficoABC::GraficoABC(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(340, 300);
}

void GraficoABC::setCurve(CurvaABC curva)
{
    m_curva = std::move(curva);
    update();
}

void GraficoABC::setCurrent(int linha, const QString &descricao)
{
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
    const QString nome = m_descricao.trimmed().isEmpty() ? QStringLiteral("(sem nome)") : m_descricao.trimmed();
    return QStringLiteral("%1º %2\n%3 do total, %4 acumulado, classe %5")
        .arg(m_atual + 1)
        .arg(nome, percent(m_curva.share(m_atual)), percent(m_curva.cumulativeShare(m_atual)),
            QString(QChar::fromLatin1(m_curva.classOf(m_atual))));
}

QString GraficoABC::classCounts() const
{
    int count[3] = { 0, 0, 0 };
    for (int linha = 0; linha < m_curva.size(); ++linha)
        ++count[m_curva.classOf(linha) - 'A'];
    return QStringLiteral("Classe A (80% do total): %1 linhas   B: %2   C: %3")
        .arg(QString::number(count[0]), QString::number(count[1]), QString::number(count[2]));
}

QSize GraficoABC::sizeHint() const
{
    return { 400, 360 };
}

double GraficoABC::largestInRun() const
{
    const int first = firstDrawn();
    double largest = 0.01;
    for (int linha = first; linha < std::min(first + largura, m_curva.size()); ++linha)
        largest = std::max(largest, m_curva.value(linha));
    return largest;
}

// Bars against the amounts on the left scale, which fits the bars shown so that the small totals at
// the tail stay visible; the cumulative share against the percentages on the right.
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

    const double largest = largestInRun();
    const int left = metrics.horizontalAdvance(regional::formatFloat(QStringLiteral("###,##0"), largest)) + 12;
    const int right = metrics.horizontalAdvance(QStringLiteral("100%")) + 12;
    const QRect plot(left, 3 * line, width() - left - right, height() - 7 * line);
    if (plot.width() < 40 || plot.height() < 40)
        return;
    drawScales(p, plot, largest);
    drawRun(p, plot, largest);

    p.setPen(palette().text().color());
    const QString legend[] = { QStringLiteral("Barras: total R$ de cada posição   Linha: % acumulado"), classCounts() };
    for (int i = 0; i < 2; ++i)
        p.drawText(QRect(0, plot.bottom() + line + 4 + i * line, width(), line), Qt::AlignCenter,
            metrics.elidedText(legend[i], Qt::ElideRight, width() - 8));
}

void GraficoABC::drawScales(QPainter &p, const QRect &plot, double largest) const
{
    const int line = p.fontMetrics().height();
    const QColor text = palette().text().color();
    p.setPen(QPen(palette().mid().color(), 1));
    p.drawRect(plot);
    for (double share : { 0.0, 0.5, 0.8, 0.95, 1.0 }) {
        const int y = plot.bottom() - int(share * plot.height());
        p.setPen(QPen(palette().mid().color(), 1, share == 0.8 || share == 0.95 ? Qt::DashLine : Qt::DotLine));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(text);
        p.drawText(QRect(plot.right() + 4, y - line / 2, width() - plot.right() - 4, line),
            Qt::AlignLeft | Qt::AlignVCenter, QString::number(qRound(share * 100)) + u'%');
    }
    for (double part : { 0.0, 0.5, 1.0 }) {
        const int y = plot.bottom() - int(part * plot.height());
        p.drawText(QRect(0, y - line / 2, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
            regional::formatFloat(QStringLiteral("###,##0"), largest * part));
    }
}

void GraficoABC::drawRun(QPainter &p, const QRect &plot, double largest) const
{
    const QFontMetrics metrics = p.fontMetrics();
    const QColor text = palette().text().color();
    const int first = firstDrawn();
    const int count = std::min(largura, m_curva.size() - first);
    const double slot = double(plot.width()) / largura;
    // Ranks that do not fit under their bars are written under the current one only.
    const bool allRanks = metrics.horizontalAdvance(QString::number(first + count)) + 4 <= slot;
    QPainterPath curve;
    for (int i = 0; i < count; ++i) {
        const int linha = first + i;
        const double x = plot.left() + slot * i;
        const double height = std::max(0.0, m_curva.value(linha) / largest) * plot.height();
        const QRectF bar(x + slot * 0.15, plot.bottom() - height, slot * 0.7, height);
        QColor color = classColor(m_curva.classOf(linha));
        if (linha != m_atual)
            color.setAlpha(150);
        p.fillRect(bar, color);
        if (linha == m_atual) {
            p.setPen(QPen(text, 2));
            p.drawRect(bar);
        }
        p.setPen(text);
        if (allRanks || linha == m_atual)
            p.drawText(QRectF(x + slot / 2 - 40, plot.bottom() + 2, 80, metrics.height()), Qt::AlignCenter,
                QString::number(linha + 1));
        const QPointF point(x + slot / 2, plot.bottom() - m_curva.cumulativeShare(linha) * plot.height());
        if (i == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    p.setPen(QPen(QColor(200, 40, 40), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}
