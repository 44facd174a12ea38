/*
 * Chooses the print service in use and takes a document through it: find the default printer, have
 * the caller draw a temporary PDF, hand that over, then ask whether the queue is holding jobs.
 */
#include "platform/PrintService.h"

#include "platform/AppError.h"

#include <QDir>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace
{

PrintService *installed = nullptr;

} // namespace

PrintService &PrintService::instance()
{
    // The installed pointer is not owned, so it must be reset before its object is destroyed.
    return installed ? *installed : system();
}

void PrintService::setInstance(PrintService *service)
{
    installed = service;
}

QString PrintService::printDocument(
    const QString &title, const std::function<void(const QString &printer, const QString &path)> &write)
{
    const QString printer = defaultPrinter();
    // The file is deleted when this object leaves scope, after printPdf has returned or on an
    // exception.
    QTemporaryFile pdf(QDir::temp().filePath(u"tarumo-impressao-XXXXXX.pdf"_s));
    if (!pdf.open())
        throw AppError(u"Não foi possível preparar a impressão: %1"_s.arg(pdf.errorString()));
    // Closing keeps the file and its name, so the callback can write to it by path.
    pdf.close();
    write(printer, pdf.fileName());
    printPdf(printer, pdf.fileName(), title);
    return heldJobNotice(printer);
}

QString PrintService::heldJobNotice(const QString &printer)
{
    const PrinterStatus now = status(printer);
    if (!now.stopped)
        return {};
    QString notice = u"A impressora \"%1\" está parada. O pedido ficou na fila de impressão e só será impresso "
                     "quando a impressora for liberada no serviço de impressão."_s.arg(printer);
    if (!now.message.isEmpty())
        notice += u"\rSituação da impressora: %1"_s.arg(now.message);
    return notice;
}

QString noDefaultPrinterText()
{
    return u"Nenhuma impressora padrão está configurada. Configure uma impressora e tente de novo."_s;
}
