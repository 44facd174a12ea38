#pragma once

#include <QString>

// What long work (a transmission, an update, a ranking) tells the screen that runs it, and how the
// screen answers. Each call lets the window paint and take input for a moment, so it stays movable
// and its "Cancelar" can be pressed; the work stops where it can leave everything as it was.
class WorkProgress
{
public:
    virtual ~WorkProgress() = default;

    // The status line names the current step.
    virtual void status(const QString &text) = 0;
    // How far `part` of the work (a table, a pass) has come: `done` of `total`.
    virtual void progress(int part, int done, int total);
    // Lets the window paint; false once the user asked to cancel.
    virtual bool keepGoing();
    // Waits `milliseconds` with the window painting; false when the user cancelled meanwhile.
    virtual bool pause(int milliseconds);
    // One line on standard output.
    virtual void printLine(const QString &line);
};
