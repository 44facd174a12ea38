#pragma once

#include "platform/WorkProgress.h"

#include <QList>
#include <QObject>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

// The busy state every long-work screen shares (the update, the transmission, the statistics).
// While work runs, the screen's own controls are off and its window refuses to close; every report
// of the work processes pending window events, so the window paints and moves; and the "Cancelar"
// button, shown only meanwhile, asks the work to stop. The status text goes to the screen's status
// label, when it has one.
class LongWork : public QObject, public WorkProgress
{
public:
    LongWork(QWidget &window, QLabel *statusLabel, QPushButton &cancel, QList<QWidget *> controls);

    bool isRunning() const { return m_running; }

    // Where progress(part, done, total) goes: the screen's bars or gauge.
    void setProgressView(std::function<void(int part, int done, int total)> view) { m_progressView = std::move(view); }

    // Runs `work` in the busy state. Returns true when it ran to its end; false when the user
    // cancelled it (the work raised Cancelled: the status line says so, no error box) or when it
    // failed, which the general error report shows while the screen is still busy.
    bool run(const std::function<void()> &work);

    // WorkProgress
    void status(const QString &text) override;
    void progress(int part, int done, int total) override;
    bool keepGoing() override;
    bool pause(int milliseconds) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    QLabel *m_status;
    QPushButton &m_cancel;
    QList<QWidget *> m_controls;
    std::function<void(int part, int done, int total)> m_progressView;
    bool m_running = false;
    bool m_cancelled = false;
};

// The "Cancelar" button of a long-work screen, hidden until work runs.
QPushButton *makeCancelButton(QWidget *parent);
