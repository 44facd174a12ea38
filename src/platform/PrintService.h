#pragma once

#include <QString>

#include <functional>

// What the print service tells of a printer's queue.
struct PrinterStatus {
    // The queue takes jobs but holds them instead of printing (stopped with "cupsdisable", or paused).
    bool stopped = false;
    // The service's own words on the printer's state ("Sem papel"), when it has any.
    QString message;
};

// The system's print service (CUPS on POSIX systems: CupsPrintService) as a queue of print jobs in
// PDF. Every job is handed over and its acceptance checked: a queue that refuses jobs, or a service
// that is not running, is an error the user sees, never a silent loss; a queue that takes jobs but
// holds them is told to the user as well. Tests install a stand-in.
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
    // The state of `printer`'s queue now.
    virtual PrinterStatus status(const QString &printer) = 0;
    // Whether `printer` prints on a paper roll (a receipt printer, whose default paper is narrower than
    // any sheet the program prints on), which cuts off each job by itself; a page printer starts every
    // job on a sheet of its own.
    virtual bool printsOnRoll(const QString &printer) = 0;

    // One job on the default printer: `write` draws it into a scratch PDF at `path` (laid out for the
    // printer `printer`), which is then handed over as `title`. Raises AppError as the calls above do.
    // Returns what the user is told when the printer holds the job in its queue (heldJobNotice), empty
    // when it prints.
    QString printDocument(
        const QString &title, const std::function<void(const QString &printer, const QString &path)> &write);
    // Empty when `printer` prints what it is given; otherwise the notice that what was just handed over
    // waits in its queue until the printer is started again.
    QString heldJobNotice(const QString &printer);

    // The installed service: a test's own when one is installed, otherwise the system's.
    static PrintService &instance();
    // Installs `service` (not owned); nullptr restores the system's.
    static void setInstance(PrintService *service);

private:
    // The system's own service, from the file of this system (PrintService_posix.cpp).
    static PrintService &system();
};

// The refusal given when no default printer is configured.
QString noDefaultPrinterText();
