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

void GraficoABC::setCurva(CurvaABC curva)
{
    m_curva = std::move(curva);
    update();
}

void GraficoABC::setAtual(int linha, const QString &descricao)
{
    m_atual = linha >= 0 && linha < m_curva.size() ? linha : -1;
    m_descricao = descricao;
    update();
}

int GraficoABC::inicio() const
{
    return m_curva.inicioJanela(std::max(m_atual, 0), largura);
}

QString GraficoABC::legenda() const
{
    if (m_atual < 0)
        return QStringLiteral("Sem vendas no período");
    return QStringLiteral("%1º %2: %3 do total, %4 acumulado (classe %5)")
        .arg(m_atual + 1)
        .arg(m_descricao.isEmpty() ? QStringLiteral("(sem nome)") : m_descricao)
        .arg(percent(m_curva.acumulado(m_atual) - (m_atual > 0 ? m_curva.acumulado(m_atual - 1) : 0.0)))
        .arg(percent(m_curva.acumulado(m_atual)))
        .arg(QChar::fromLatin1(m_curva.classe(m_atual)));
}

QSize GraficoABC::sizeHint() const
{
    return { 400, 360 };
}

void GraficoABC::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QFontMetrics metrics(font());
    const int line = metrics.height();

    QRect caption(8, 4, width() - 16, 2 * line + 4);
    p.setPen(palette().text().color());
    p.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, legenda());

    const int left = metrics.horizontalAdvance(QStringLiteral("100%")) + 12;
    const int right = left;
    const QRect plot(left, caption.bottom() + line, width() - left - right, height() - caption.bottom() - 3 * line - 8);
    if (plot.width() < 40 || plot.height() < 40)
        return;

    // The share scale on both sides, with the 80% and 95% marks that part the classes.
    p.setPen(QPen(palette().mid().color(), 1));
    p.drawRect(plot);
    for (double share : { 0.0, 0.5, 0.8, 0.95, 1.0 }) {
        const int y = plot.bottom() - int(share * plot.height());
        p.setPen(QPen(palette().mid().color(), 1, share == 0.8 || share == 0.95 ? Qt::DashLine : Qt::DotLine));
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(palette().text().color());
        p.drawText(QRect(0, y - line / 2, left - 4, line), Qt::AlignRight | Qt::AlignVCenter,
            QString::number(qRound(share * 100)) + u'%');
    }

    const int first = inicio();
    const int count = std::min(largura, m_curva.size() - first);
    if (count <= 0)
        return;
    const double slot = double(plot.width()) / largura;
    const double largest = std::max(m_curva.maior(), 1e-9);
    QPainterPath curve;
    for (int i = 0; i < count; ++i) {
        const int linha = first + i;
        const double x = plot.left() + slot * i;
        const double barHeight = std::max(0.0, m_curva.valor(linha) / largest) * plot.height();
        QColor color = classColor(m_curva.classe(linha));
        if (linha != m_atual)
            color.setAlpha(150);
        p.fillRect(QRectF(x + slot * 0.15, plot.bottom() - barHeight, slot * 0.7, barHeight), color);
        if (linha == m_atual) {
            p.setPen(QPen(palette().text().color(), 2));
            p.drawRect(QRectF(x + slot * 0.15, plot.bottom() - barHeight, slot * 0.7, barHeight));
        }
        p.setPen(palette().text().color());
        p.drawText(QRectF(x, plot.bottom() + 2, slot, line), Qt::AlignCenter, QString::number(linha + 1));
        const QPointF point(x + slot / 2, plot.bottom() - m_curva.acumulado(linha) * plot.height());
        if (i == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    p.setPen(QPen(QColor(200, 40, 40), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    const QString legend = QStringLiteral("Barras: total de cada posição   Linha: participação acumulada");
    p.setPen(palette().text().color());
    p.drawText(QRect(0, plot.bottom() + line + 4, width(), line), Qt::AlignCenter, legend);
}
