#pragma once

#include "platform/AppError.h"
#include "platform/PrintService.h"
#include "platform/TextPrinter.h"

#include <QList>

// A default printer for tests: installs itself while it lives and keeps every job it is given.
class CapturePrinter : public TextPrinter
{
public:
    CapturePrinter() { TextPrinter::setInstance(this); }
    ~CapturePrinter() override { TextPrinter::setInstance(nullptr); }
    CapturePrinter(const CapturePrinter &) = delete;
    CapturePrinter &operator=(const CapturePrinter &) = delete;

    void ensureReady() override
    {
        if (!available)
            throw AppError(noDefaultPrinterText());
    }
    void print(const PrintJob &job) override { jobs.append(job); }

    bool available = true;
    QList<PrintJob> jobs;
};
