#include "platform/SystemTextPrinter.h"

#include "platform/AppError.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace
{

TextPrinter *installed = nullptr;

QFont ticketFont()
{
    QFont font(u"Courier New"_s, 8);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

TextPrinter &TextPrinter::instance()
{
    static SystemTextPrinter system;
    return installed ? *installed : system;
}

void TextPrinter::setInstance(TextPrinter *printer)
{
    installed = printer;
}

bool SystemTextPrinter::hasDefaultPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

void SystemTextPrinter::print(const PrintJob &job)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw AppError(noDefaultPrinterText());
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(job.title);
    if (!paint(printer, job.lines))
        throw AppError(u"A impressora \"%1\" recusou a impressão."_s.arg(info.printerName()));
}

bool SystemTextPrinter::paint(QPagedPaintDevice &device, const QStringList &lines)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setFont(QFont(ticketFont(), &device));
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font());
    const qreal pageHeight = device.height();
    qreal y = metrics.ascent();
    for (const QString &line : lines) {
        if (y + metrics.descent() > pageHeight) {
            device.newPage();
            y = metrics.ascent();
        }
        painter.drawText(QPointF(0, y), line);
        y += metrics.lineSpacing();
    }
    return painter.end();
}
