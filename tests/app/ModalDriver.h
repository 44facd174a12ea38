#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Drives a modal window from inside its own event loop: once a modal window of type `Window` is up,
// `action` runs on it (typing, clicking, closing) as a user would. With a timeout, gives up after it,
// fails the test and closes whatever modal window is up, so that a missing step never hangs the run.
// The returned timer stops polling when it goes away.
template <class Window> std::unique_ptr<QTimer> pollModal(std::function<void(Window &)> action, int timeoutMs)
{
    auto timer = std::make_unique<QTimer>();
    QTimer *poll = timer.get();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, action, clock, timeoutMs] {
        if (auto *window = qobject_cast<Window *>(QApplication::activeModalWidget())) {
            poll->stop();
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window))
                ADD_FAILURE() << Window::staticMetaObject.className() << " did not become the active window";
            action(*window);
            return;
        }
        if (timeoutMs > 0 && clock->hasExpired(timeoutMs)) {
            poll->stop();
            ADD_FAILURE() << "no modal " << Window::staticMetaObject.className() << " appeared";
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
    poll->start(10);
    return timer;
}

template <class Window> std::unique_ptr<QTimer> whenModal(std::function<void(Window &)> action)
{
    return pollModal<Window>(std::move(action), 5000);
}

// Fails the test (and closes the window) if a modal `Window` comes up while the timer lives.
template <class Window> std::unique_ptr<QTimer> forbidModal()
{
    return pollModal<Window>(
        [](Window &window) {
            ADD_FAILURE() << "unexpected modal " << Window::staticMetaObject.className();
            window.close();
        },
        0);
}

// Lets queued calls and timers run for a while (a modal window that should not appear would).
inline void settle(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(ms))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}
