#pragma once

#include <QString>

#include <functional>

// The system's print service (CUPS) as a queue of print jobs in PDF. Every job is handed over and
// its acceptance checked: a queue that refuses jobs, or a service that is not running, is an error
// the user sees, never a silent loss. Tests install a stand-in.
class PrintService
{
public:
    virtual ~PrintService() = default;

    // The name of the default printer. Raises AppError when the print service does not answer or no
    // default printer is configured.
    virtual QString defaultPrinter() = 0;
    // Hands the PDF at `path` to `printer` as one job titled `title`. Raises AppError naming the cause
    // when the service does not take the job.
    virtual void printPdf(const QString &printer, const QString &path, const QString &title) = 0;

    // One job on the default printer: `write` draws it into a scratch PDF at `path` (laid out for the
    // printer `printer`), which is then handed over as `title`. Raises AppError as the calls above do.
    void printDocument(
        const QString &title, const std::function<void(const QString &printer, const QString &path)> &write);

    // The installed service: a test's own when one is installed, otherwise the system's.
    static PrintService &instance();
    // Installs `service` (not owned); nullptr restores the system's.
    static void setInstance(PrintService *service);
};

// The refusal given when no default printer is configured.
QString noDefaultPrinterText();

// CUPS through its client library, on the server the system names (CUPS_SERVER, client.conf).
class CupsPrintService : public PrintService
{
public:
    QString defaultPrinter() override;
    void printPdf(const QString &printer, const QString &path, const QString &title) override;

    // What the user is told when CUPS answered `status` (an IPP status code) with the text `detail`.
    static QString failureText(int status, const QString &printer, const QString &detail);
};
