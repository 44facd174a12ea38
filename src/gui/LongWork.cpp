/*
 * Runs work on the calling thread and keeps the window responsive by processing events whenever
 * the work calls status(), keepGoing() or pause(). Cancelling is cooperative: the button only sets
 * m_cancelled, which keepGoing() and pause() return as false, and the work itself has to stop.
 * run() sets up the busy state and a scope guard takes it down on every way out.
 */
#include "gui/LongWork.h"

#include "gui/Buttons.h"
#include "gui/TarumoApplication.h"
#include "platform/AppError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

LongWork::LongWork(QWidget &window, QLabel *statusLabel, QPushButton &cancel, QList<QWidget *> controls)
    : QObject(&window)
    , m_window(window)
    , m_status(statusLabel)
    , m_cancel(cancel)
    , m_controls(std::move(controls))
{
    m_window.installEventFilter(this);
    m_cancel.hide();
    connect(&m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        // Off after the first click, so the request is made once per run; run() enables it again.
        m_cancel.setEnabled(false);
        status(QStringLiteral("Cancelando..."));
    });
}

bool LongWork::run(const std::function<void()> &work)
{
    // Events processed during the work could start a second run from within the first; it is
    // refused.
    if (m_running)
        return false;
    m_running = true;
    m_cancelled = false;
    QList<QWidget *> disabled;
    // Only controls that are enabled now are remembered, so one that was already off stays off
    // after the run.
    for (QWidget *control : m_controls)
        if (control->isEnabled()) {
            control->setEnabled(false);
            disabled << control;
        }
    if (m_status)
        m_status->clear(); // what the last run ended with does not belong to this one
    m_cancel.setEnabled(true);
    m_cancel.show();
    // Declared outside the try block, so it fires after the catch handlers, and the controls stay
    // off while an error is being reported.
    const auto release = qScopeGuard([&] {
        m_cancel.hide();
        for (QWidget *control : disabled)
            control->setEnabled(true);
        m_running = false;
    });
    try {
        work();
    } catch (const Cancelled &cancelled) {
        status(cancelled.message());
        return false;
    } catch (...) {
        reportCurrentException();
        return false;
    }
    return true;
}

void LongWork::status(const QString &text)
{
    if (m_status)
        m_status->setText(text);
    keepGoing();
}

void LongWork::progress(int part, int done, int total)
{
    if (m_progressView)
        m_progressView(part, done, total);
}

bool LongWork::keepGoing()
{
    // Pending clicks are handled first, so a click on the cancel button already counts in the
    // value returned here.
    QApplication::processEvents();
    return !m_cancelled;
}

bool LongWork::pause(int milliseconds)
{
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    // A click ends the wait early instead of letting the full time pass.
    const auto connection = connect(&m_cancel, &QPushButton::clicked, &wait, &QEventLoop::quit);
    // A cancellation made before the pause has no further click to end the loop, so the wait is
    // skipped.
    if (!m_cancelled)
        wait.exec();
    disconnect(connection);
    return !m_cancelled;
}

// The window cannot be closed while work runs: the work holds the screen's tables and connection.
bool LongWork::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Close && m_running) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QPushButton *makeCancelButton(QWidget *parent)
{
    QPushButton *button = makeButton(IconKind::Cancel, QStringLiteral("Cancelar"), parent);
    button->setObjectName(QStringLiteral("Cancelar"));
    // Otherwise Enter elsewhere in a dialog could press this button as the automatic default.
    button->setAutoDefault(false);
    return button;
}
