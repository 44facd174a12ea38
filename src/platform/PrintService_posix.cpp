#include "platform/CupsPrintService.h"

#include "platform/AppError.h"

#include <QFile>
#include <QPageSize>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace
{

QString lastErrorText()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// The client library answers a service that is not running with "no default destination" or a
// file error; only a connection of its own tells the cause.
bool serviceAnswers()
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

// The reason given for a printer's state, as the user is told it: CUPS's own text for a queue stopped
// without a reason ("Paused", in English) says nothing the notice does not, and is left out.
QString givenReason(const QString &message)
{
    const QString reason = message.trimmed();
    return reason == u"Paused"_s ? QString() : reason;
}

// The "printer-state-message" of the printer at `uri`, empty when it has none or cannot be asked.
QString stateMessage(const char *uri)
{
    if (!uri)
        return {};
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"); // frees the request
    ipp_attribute_t *attribute = response ? ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT) : nullptr;
    const QString message = attribute ? givenReason(QString::fromUtf8(ippGetString(attribute, 0, nullptr))) : QString();
    ippDelete(response);
    return message;
}

[[noreturn]] void serviceStopped()
{
    throw AppError(CupsPrintService::failureText(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, QString(),
        u"%1 não responde"_s.arg(QString::fromLocal8Bit(cupsServer()))));
}

} // namespace

PrintService &PrintService::system()
{
    static CupsPrintService cups;
    return cups;
}

QString CupsPrintService::failureText(int status, const QString &printer, const QString &detail)
{
    QString cause;
    switch (status) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        cause = u"O serviço de impressão (CUPS) deste computador não está funcionando. Inicie o serviço "
                "(ou peça ajuda ao suporte) e tente de novo"_s;
        break;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        cause = u"A impressora \"%1\" não está aceitando impressões. Libere a impressora no serviço de "
                "impressão e tente de novo"_s.arg(printer);
        break;
    case IPP_STATUS_ERROR_NOT_FOUND:
        cause = u"A impressora \"%1\" não existe no serviço de impressão"_s.arg(printer);
        break;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        cause = u"Sem permissão para imprimir na impressora \"%1\""_s.arg(printer);
        break;
    default:
        cause = u"A impressora \"%1\" recusou a impressão"_s.arg(printer);
    }
    return cause + u" (%1)"_s.arg(detail);
}

QString CupsPrintService::defaultPrinter()
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest) {
        const QString name = QString::fromUtf8(dest->name);
        cupsFreeDests(1, dest);
        return name;
    }
    if (!serviceAnswers())
        serviceStopped();
    throw AppError(noDefaultPrinterText());
}

PrinterStatus CupsPrintService::statusOf(int optionCount, cups_option_t *options)
{
    const char *state = cupsGetOption("printer-state", optionCount, options);
    const char *message = cupsGetOption("printer-state-message", optionCount, options);
    return { state && std::atoi(state) == IPP_PSTATE_STOPPED, givenReason(QString::fromUtf8(message ? message : "")) };
}

PrinterStatus CupsPrintService::status(const QString &printer)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest)
        return {}; // gone since the job was taken: nothing more to say
    PrinterStatus result = statusOf(dest->num_options, dest->options);
    // The destination's options leave out the reason given when the queue was stopped ("cupsdisable
    // -r"); the printer's own attributes hold it.
    if (result.stopped && result.message.isEmpty())
        result.message = stateMessage(cupsGetOption("printer-uri-supported", dest->num_options, dest->options));
    cupsFreeDests(1, dest);
    return result;
}

bool CupsPrintService::printsOnRoll(const QString &printer)
{
    // Receipt rolls are 58 to 112 mm wide; page printers take A4 or Letter, and A5 (148 mm) at the
    // narrowest.
    constexpr qreal widestRoll = 112;
    const QPageSize paper = QPrinterInfo::printerInfo(printer).defaultPageSize();
    return paper.isValid() && paper.size(QPageSize::Millimeter).width() <= widestRoll;
}

void CupsPrintService::printPdf(const QString &printer, const QString &path, const QString &title)
{
    const int job = cupsPrintFile(
        printer.toUtf8().constData(), QFile::encodeName(path).constData(), title.toUtf8().constData(), 0, nullptr);
    if (job == 0) {
        const ipp_status_t status = cupsLastError();
        const QString detail = lastErrorText();
        if (!serviceAnswers())
            serviceStopped();
        throw AppError(failureText(status, printer, detail));
    }
}
