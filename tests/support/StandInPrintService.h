#pragma once

#include "platform/AppError.h"
#include "platform/CupsPrintService.h"

#include <QFile>
#include <QList>

#include <cups/ipp.h>

// A print service for tests: installs itself while it lives, keeps a copy of every PDF it is handed,
// and answers as CUPS does when its service is stopped, its queue rejects jobs ("cupsreject") or holds
// them ("cupsdisable"). Its printer is a receipt printer on a roll unless the test says otherwise.
class StandInPrintService : public PrintService
{
public:
    struct Job {
        QString printer;
        QString title;
        QByteArray pdf;
    };

    StandInPrintService() { PrintService::setInstance(this); }
    ~StandInPrintService() override { PrintService::setInstance(nullptr); }
    StandInPrintService(const StandInPrintService &) = delete;
    StandInPrintService &operator=(const StandInPrintService &) = delete;

    QString defaultPrinter() override
    {
        if (stopped)
            throw AppError(CupsPrintService::failureText(
                IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, QString(), QStringLiteral("localhost não responde")));
        return printer;
    }

    void printPdf(const QString &name, const QString &path, const QString &title) override
    {
        if (rejecting)
            throw AppError(CupsPrintService::failureText(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, name,
                QStringLiteral("The printer or class is not accepting jobs.")));
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        jobs.append({ name, title, file.readAll() });
    }

    PrinterStatus status(const QString &) override { return queue; }
    bool printsOnRoll(const QString &) override { return roll; }

    QString printer = QStringLiteral("Balcao");
    bool stopped = false;
    bool rejecting = false;
    PrinterStatus queue;
    bool roll = true;
    QList<Job> jobs;
};
