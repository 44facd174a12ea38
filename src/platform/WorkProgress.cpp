/*
 * Supplies the defaults for a screen that overrides only status(): progress is ignored, nothing
 * cancels, and a pause blocks the thread.
 */
#include "platform/WorkProgress.h"

#include "platform/Console.h"

#include <QThread>

void WorkProgress::progress(int, int, int) { }

bool WorkProgress::keepGoing()
{
    return true;
}

bool WorkProgress::pause(int milliseconds)
{
    QThread::msleep(milliseconds);
    return true;
}

void WorkProgress::printLine(const QString &line)
{
    console::printLine(line);
}
