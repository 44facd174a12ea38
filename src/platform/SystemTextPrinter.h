#pragma once

#include "platform/TextPrinter.h"

class QPagedPaintDevice;

// Prints text jobs on the default printer of the print service in Courier New 8 pt (Qt falls back
// to a metric-compatible fixed-pitch font where it is missing), one print job per call: each job is
// laid on the printer's page as a PDF and handed to the service, which must accept it.
class SystemTextPrinter : public TextPrinter
{
public:
    void ensureReady() override;
    bool printsOnRoll() override;
    QString print(const PrintJob &job) override;

    // Lays `lines` on the pages of `device`, top to bottom, starting a page when one is full.
    // Returns false when the device could not be opened for painting.
    static bool paint(QPagedPaintDevice &device, const QStringList &lines);
};
