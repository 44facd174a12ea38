#pragma once

#include "platform/AppError.h"
#include "platform/PrintService.h"
#include "platform/TextPrinter.h"

#include <QList>

// A default printer for tests: installs itself while it lives and keeps every job it is given. It is a
// receipt printer on a roll unless the test says otherwise, and tells `heldNotice` for every job.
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
    bool printsOnRoll() override { return roll; }
    QString print(const PrintJob &job) override
    {
        jobs.append(job);
        return heldNotice;
    }

    bool available = true;
    bool roll = true;
    QString heldNotice;
    QList<PrintJob> jobs;
};
