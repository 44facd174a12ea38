#pragma once

#include <QString>
#include <QStringList>

// One print job of plain text: the title the printer queue shows and its lines, printed as written
// in a fixed-pitch font.
struct PrintJob {
    QString title;
    QStringList lines;

    friend bool operator==(const PrintJob &, const PrintJob &) = default;
};

// The system's default printer, seen as a sink of plain-text print jobs. Tests install a capture.
class TextPrinter
{
public:
    virtual ~TextPrinter() = default;

    // Raises AppError saying why nothing can be printed (no print service, no default printer);
    // returns when jobs can be handed over.
    virtual void ensureReady() = 0;
    // Whether the default printer prints on a paper roll and cuts off each job by itself; a page
    // printer starts every job on a sheet of its own.
    virtual bool printsOnRoll() = 0;
    // Prints one job on the default printer; a job longer than a page continues on the next page.
    // Raises AppError naming the cause when the job is not taken. Returns what the user is told when
    // the printer holds the job in its queue instead of printing it (stopped), empty when it prints.
    virtual QString print(const PrintJob &job) = 0;

    // The installed printer: a test's own when one is installed, otherwise the system's default
    // printer (defined by the printing library, tarumo_platform_print).
    static TextPrinter &instance();
    // Installs `printer` (not owned); nullptr restores the system's.
    static void setInstance(TextPrinter *printer);
};
