#pragma once

#include "platform/TextPrinter.h"

class QPagedPaintDevice;

// Prints text jobs on the system's default printer in Courier New 8 pt (Qt falls back to a
// metric-compatible fixed-pitch font where it is missing), one print job per call.
class SystemTextPrinter : public TextPrinter
{
public:
    bool hasDefaultPrinter() override;
    void print(const PrintJob &job) override;

    // Lays `lines` on the pages of `device`, top to bottom, starting a page when one is full.
    // Returns false when the device could not be opened for painting.
    static bool paint(QPagedPaintDevice &device, const QStringList &lines);
};
