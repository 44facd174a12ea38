/*
 * Splits one order into A4 pages and draws them on the paint device it is given. The constructor
 * takes over the order's data and paginates at once, so the page count is known before anything is
 * drawn. render scales the painter from report units to the device's resolution and has paintPage
 * draw each page; paintPage moves the origin down band by band, so each band method draws from its
 * own top left corner. writePdf runs the same render into memory and writes the result to disk in
 * one go.
 */
#include "reports/RelatorioPedidos.h"

#include "platform/AppError.h"
#include "platform/CheckedFile.h"
#include "platform/Regional.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace
{

// Report units: pixels at 96 per inch. A4 is 794 x 1123 of them.
constexpr qreal unidadesPorPolegada = 96;
constexpr int margem = 38;
constexpr int alturaPagina = 1123;
// The band heights must agree with what the draw methods paint, or bands overlap: the last heading
// box ends at 186 + 23 = 209, and the closing frame, 128 high, leaves 4 of its 132 units free.
constexpr int alturaCabecalho = 209;
constexpr int alturaDetalhe = 18;
constexpr int alturaFechamento = 132;
constexpr int espacoBandas = alturaPagina - 2 * margem;
// Gives 46: the bands have 1123 - 76 = 1047 units, the heading leaves 838 of them, and 838 / 18
// rounds down to 46. The closing band is not counted here; paginate finds room for it.
constexpr int itensPorPagina = (espacoBandas - alturaCabecalho) / alturaDetalhe;

enum class Estilo { Normal, Negrito, NegritoItalico };

QFont reportFont(const QString &familia, int pixels, Estilo estilo = Estilo::Normal)
{
    QFont font(familia);
    // Verdana and Arial are often missing on Linux: fall back to a sans-serif face of similar width.
    font.setStyleHint(QFont::SansSerif);
    // The size is in pixels, which are report units under the painter's scale. A size in points
    // would already follow the device's resolution and then be scaled a second time.
    font.setPixelSize(pixels);
    font.setBold(estilo != Estilo::Normal);
    font.setItalic(estilo == Estilo::NegritoItalico);
    return font;
}

QFont verdana(int pixels, Estilo estilo = Estilo::Normal)
{
    return reportFont(u"Verdana"_s, pixels, estilo);
}

// A text box at (x, y). With a width the box is fixed and clips a longer text; without one it grows
// with its text.
void drawTextBox(QPainter &painter, const QFont &font, int x, int y, const QString &value, int largura = 0,
    Qt::Alignment alinhamento = Qt::AlignLeft)
{
    painter.setFont(font);
    const qreal altura = QFontMetricsF(font).height();
    if (largura == 0) {
        painter.drawText(QRectF(x, y, 10000, altura), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip), value);
        return;
    }
    // save and restore keep the clip from cutting the texts drawn after this one; IntersectClip
    // respects a clip the painter already has.
    painter.save();
    const QRectF caixa(x, y, largura, altura);
    painter.setClipRect(caixa, Qt::IntersectClip);
    painter.drawText(caixa, int(alinhamento | Qt::AlignTop), value);
    painter.restore();
}

// A right-aligned number in a box of fixed width. Cutting a digit would change the amount read, so
// a number wider than its box is narrowed to fit it instead of being clipped.
void drawNumber(QPainter &painter, const QFont &font, int x, int y, const QString &value, int largura)
{
    const QFontMetricsF metrics(font);
    const qreal natural = metrics.horizontalAdvance(value);
    if (natural <= largura) {
        drawTextBox(painter, font, x, y, value, largura, Qt::AlignRight);
        return;
    }
    // Only the width is scaled, so the digits keep their height: a text 80 wide in a box of 64 is
    // drawn at 0.8 of its width. The origin moves to the box first, because scaling would
    // otherwise shift x as well.
    painter.save();
    painter.setFont(font);
    painter.translate(x, y);
    painter.scale(largura / natural, 1);
    painter.drawText(QRectF(0, 0, natural, metrics.height()), int(Qt::AlignLeft | Qt::AlignTop), value);
    painter.restore();
}

void drawLabel(QPainter &painter, int x, int y, const QString &value, int pixels = 12)
{
    drawTextBox(painter, verdana(pixels, Estilo::Negrito), x, y, value);
}

void drawField(QPainter &painter, int x, int y, const QString &value, int largura = 0)
{
    drawTextBox(painter, verdana(11, Estilo::Negrito), x, y, value, largura);
}

} // namespace

RelatorioPedidos::RelatorioPedidos(DadosRelatorio dados)
    : m_dados(std::move(dados))
{
    paginate();
}

void RelatorioPedidos::paginate()
{
    const int total = int(m_dados.itens.size());
    int primeiro = 0;
    // The body runs at least once, so an order without items still gets a page for its heading and
    // closing band. 100 items give pages of 46, 46 and 8.
    do {
        const int quantos = std::min(itensPorPagina, total - primeiro);
        m_paginas.append({ primeiro, quantos, false });
        primeiro += quantos;
    } while (primeiro < total);
    // The last page holds the closing band with up to 39 items: 209 + 39 * 18 + 132 = 1043 of 1047
    // units. With 40 it would take 1061, so the band moves to a page of its own, which has a
    // heading and no items.
    const int usado = alturaCabecalho + m_paginas.last().quantos * alturaDetalhe;
    if (usado + alturaFechamento > espacoBandas)
        m_paginas.append({ total, 0, false });
    m_paginas.last().fechamento = true;
}

void RelatorioPedidos::render(QPagedPaintDevice &device) const
{
    // The layout is set before the painter begins, so that it already applies to the first page.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(u"Não foi possível preparar a impressão do pedido."_s);
    // At 300 dots per inch the factor is 300 / 96 = 3.125. Each axis has its own, as a device's
    // two resolutions may differ.
    const qreal escalaX = device.logicalDpiX() / unidadesPorPolegada;
    const qreal escalaY = device.logicalDpiY() / unidadesPorPolegada;
    for (int page = 0; page < pageCount(); ++page) {
        // begin has already opened the first page, so a new one is started only before the later
        // ones; doing it after each page would leave a blank sheet at the end.
        if (page > 0)
            device.newPage();
        painter.save();
        painter.scale(escalaX, escalaY);
        paintPage(painter, page);
        painter.restore();
    }
    painter.end();
}

void RelatorioPedidos::paintPage(QPainter &painter, int page) const
{
    // `page` must lie between 0 and pageCount() - 1; at() does not accept an index outside the
    // list.
    const Pagina &pagina = m_paginas.at(page);
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.translate(margem, margem);
    drawHeading(painter);
    painter.translate(0, alturaCabecalho);
    for (int i = 0; i < pagina.quantos; ++i) {
        drawDetail(painter, m_dados.itens.at(pagina.primeiro + i));
        // After the last item the origin stands just below it, which is where drawClosing expects
        // its own top edge.
        painter.translate(0, alturaDetalhe);
    }
    if (pagina.fechamento)
        drawClosing(painter);
    painter.restore();
}

void RelatorioPedidos::drawHeading(QPainter &painter) const
{
    const DadosRelatorio &d = m_dados;
    painter.drawRect(0, 0, 713, 63);
    drawTextBox(painter, reportFont(u"Arial"_s, 16, Estilo::NegritoItalico), 8, 6, d.empresa, 698, Qt::AlignHCenter);
    drawTextBox(painter, verdana(9), 584, 3, regional::dateToStr(d.preparadoEm.date()));
    drawTextBox(painter, verdana(9), 656, 3, regional::timeToStr(d.preparadoEm.time()));
    drawLabel(painter, 8, 40, u"Número Pedido:"_s);
    drawLabel(painter, 122, 40, d.pedido);
    drawLabel(painter, 210, 41, u"Data do Pedido:"_s);
    drawLabel(painter, 322, 41, regional::dateToStr(d.dataPedido));
    drawLabel(painter, 450, 41, u"Vendedor:"_s);
    drawTextBox(painter, verdana(12, Estilo::Negrito), 529, 41, d.vendedor, 178);

    painter.drawRect(0, 66, 713, 117);
    drawLabel(painter, 8, 74, u"Cliente:"_s);
    drawField(painter, 99, 74, d.clienteCodigo);
    drawField(painter, 163, 74, d.clienteNome);
    drawLabel(painter, 8, 96, u"Endereço:"_s);
    // The width stops a long address at 99 + 422 = 521, short of the "Bairro:" label at 529.
    drawField(painter, 99, 96, d.endereco, 422);
    drawLabel(painter, 529, 96, u"Bairro:"_s);
    drawField(painter, 583, 96, d.bairro, 122);
    drawLabel(painter, 8, 113, u"Cidade:"_s);
    drawField(painter, 99, 113, d.cidade);
    drawLabel(painter, 400, 113, u"UF:"_s);
    drawField(painter, 431, 113, d.uf);
    drawLabel(painter, 544, 113, u"CEP:"_s);
    drawField(painter, 583, 113, d.cep);
    drawLabel(painter, 8, 130, u"CPF/CNPJ:"_s);
    drawField(painter, 99, 129, d.cnpj);
    drawLabel(painter, 397, 130, u"I.E.:"_s);
    drawField(painter, 431, 130, d.inscricao);
    drawLabel(painter, 8, 147, u"Telefone:"_s);
    drawField(painter, 99, 147, d.fone);
    drawLabel(painter, 395, 147, u"Fax:"_s);
    drawField(painter, 431, 147, d.fax);

    painter.drawRect(0, 186, 713, 23);
    const QFont titulos = verdana(9, Estilo::Negrito);
    const std::pair<int, QString> colunas[] = { { 4, u"Produto"_s }, { 62, u"Descrição"_s }, { 490, u"Quant."_s },
        { 550, u"Vlr.Unit."_s }, { 627, u"Vlr.Total"_s }, { 685, u"Tbl."_s } };
    for (const auto &[x, titulo] : colunas)
        drawTextBox(painter, titulos, x, 191, titulo);
}

void RelatorioPedidos::drawDetail(QPainter &painter, const ItemRelatorio &item) const
{
    const QFont font = verdana(9);
    drawTextBox(painter, font, 4, 2, item.produto, 55);
    drawTextBox(painter, font, 61, 2, item.descricao, 388);
    // The three number boxes end at 528, 595 and 673, each before the next column starts (531,
    // 599, 685), so changing an x or a width means checking its neighbour.
    drawNumber(painter, font, 464, 2, reportQuantity(item.quantidade), 64);
    drawNumber(painter, font, 531, 2, reportAmount(item.unitario), 64);
    drawNumber(painter, font, 599, 2, reportAmount(item.total), 74);
    drawTextBox(painter, font, 685, 2, item.tabela, 19);
}

void RelatorioPedidos::drawClosing(QPainter &painter) const
{
    const DadosRelatorio &d = m_dados;
    painter.drawRect(0, 0, 713, 128);
    drawLabel(painter, 5, 3, u"Forma de Pagamento:"_s, 11);
    drawTextBox(painter, verdana(9), 5, 17, d.formaPagamento, 221);
    drawLabel(painter, 229, 3, u"Tipo de Pagamento:"_s, 11);
    drawTextBox(painter, verdana(9), 229, 17, d.tipoPagamento, 221);
    drawLabel(painter, 456, 3, u"Valor Desconto:"_s, 13);
    // The box ends at 583 + 90 = 673, as does the items' total column (599 + 74), so discount and
    // total line up under the amounts above them.
    drawNumber(painter, verdana(12, Estilo::Negrito), 583, 4, reportAmount(d.desconto), 90);
    drawLabel(painter, 455, 21, u"Total do Pedido:"_s, 13);
    drawNumber(painter, verdana(12, Estilo::Negrito), 583, 22, reportAmount(d.total), 90);
    drawLabel(painter, 5, 31, u"Observações:"_s, 11);
    for (int i = 0; i < d.observacoes.size(); ++i)
        drawTextBox(painter, verdana(9), 5, 45 + 13 * i, d.observacoes.at(i), 316);
    painter.drawLine(448, 72, 698, 72);
    drawTextBox(painter, verdana(12, Estilo::Negrito), 449, 76, u"Cliente"_s, 248, Qt::AlignHCenter);
}

void RelatorioPedidos::writePdf(const QString &path) const
{
    // An order's PDF is small: it is drawn in memory and then written whole, checked to the last byte.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read, so the data passed on is
        // the finished document.
        QPdfWriter writer(&pdf);
        writer.setResolution(300);
        writer.setTitle(u"Pedido "_s + m_dados.pedido);
        writer.setCreator(u"Tarumo"_s);
        render(writer);
    }
    CheckedFile::writeAll(path, pdf.data());
}
