#pragma once

#include "platform/PrintService.h"

typedef struct cups_option_s cups_option_t;

// CUPS through its client library, on the server the system names (CUPS_SERVER, client.conf).
class CupsPrintService : public PrintService
{
public:
    QString defaultPrinter() override;
    void printPdf(const QString &printer, const QString &path, const QString &title) override;
    PrinterStatus status(const QString &printer) override;
    bool printsOnRoll(const QString &printer) override;

    // The status a destination's options tell ("printer-state", "printer-state-message").
    static PrinterStatus statusOf(int optionCount, cups_option_t *options);

    // What the user is told when CUPS answered `status` (an IPP status code) with the text `detail`.
    static QString failureText(int status, const QString &printer, const QString &detail);
};
