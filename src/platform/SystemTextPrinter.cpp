/*
 * Lays plain text lines on pages and hands the result to the print service as a PDF. print() gives
 * the service a callback that receives a printer name and a path, sets up a QPrinter for them and
 * lets paint() fill it. The process-wide choice of printer is also kept here: an installed one
 * takes precedence over the built-in one.
 */
#include "platform/SystemTextPrinter.h"

#include "platform/AppError.h"
#include "platform/PrintService.h"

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

void SystemTextPrinter::ensureReady()
{
    PrintService::instance().defaultPrinter();
}

bool SystemTextPrinter::printsOnRoll()
{
    PrintService &service = PrintService::instance();
    return service.printsOnRoll(service.defaultPrinter());
}

QString SystemTextPrinter::print(const PrintJob &job)
{
    return PrintService::instance().printDocument(job.title, [&job](const QString &name, const QString &path) {
        // The printer's own page (a ticket printer's narrow roll).
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setDocName(job.title);
        if (!paint(printer, job.lines))
            throw AppError(u"Não foi possível preparar a impressão de \"%1\"."_s.arg(job.title));
    });
}

bool SystemTextPrinter::paint(QPagedPaintDevice &device, const QStringList &lines)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Binding the 8 pt font to the device makes the metrics below come out in the device's own
    // units, the same as its height and `y`.
    painter.setFont(QFont(ticketFont(), &device));
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(painter.font());
    const qreal pageHeight = device.height();
    // `y` is a baseline, so the first line starts one ascent down; at 0 its letters would lie
    // above the page.
    qreal y = metrics.ascent();
    for (const QString &line : lines) {
        // Tested before drawing, so a page is started only when a line needs it and none is left
        // empty at the end. With height 100, ascent 8, descent 2 and spacing 10, the tenth line
        // (baseline 98) just fits and the eleventh (108) opens a new page at 8.
        if (y + metrics.descent() > pageHeight) {
            device.newPage();
            y = metrics.ascent();
        }
        painter.drawText(QPointF(0, y), line);
        y += metrics.lineSpacing();
    }
    return painter.end();
}
