#pragma once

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

    bool hasDefaultPrinter() override { return available; }
    void print(const PrintJob &job) override { jobs.append(job); }

    bool available = true;
    QList<PrintJob> jobs;
};
