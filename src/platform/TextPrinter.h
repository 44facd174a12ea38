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

// The refusal given when no default printer is configured.
inline QString noDefaultPrinterText()
{
    return QStringLiteral("Nenhuma impressora padrão está configurada. Configure uma impressora e tente de novo.");
}

// The system's default printer, seen as a sink of plain-text print jobs. Tests install a capture.
class TextPrinter
{
public:
    virtual ~TextPrinter() = default;

    // Whether a default printer is configured; nothing should be printed when there is none.
    virtual bool hasDefaultPrinter() = 0;
    // Prints one job on the default printer; a job longer than a page continues on the next page.
    // Raises AppError when the printer refuses the job.
    virtual void print(const PrintJob &job) = 0;

    // The installed printer: a test's own when one is installed, otherwise the system's default
    // printer (defined by the printing library, tarumo_platform_print).
    static TextPrinter &instance();
    // Installs `printer` (not owned); nullptr restores the system's.
    static void setInstance(TextPrinter *printer);
};
