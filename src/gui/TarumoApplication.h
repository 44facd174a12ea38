#pragma once

#include <QApplication>

#include <functional>

// The application object. Any error escaping an event handler ends only the user's current action:
// it is shown through the general error report (Dialogs::error) and the program keeps waiting for
// the user. Qt's own texts are installed in Brazilian Portuguese when the translation is available.
class TarumoApplication : public QApplication
{
    Q_OBJECT
public:
    TarumoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs `action`; an AppError or other std::exception it raises goes to the general error report
// instead of propagating. Returns true when the action ran to its end. For code paths that do not
// pass through an event handler (start-up steps, queued calls).
bool guarded(const std::function<void()> &action);

// Shows the exception being handled (inside a catch block) through the general error report.
void reportCurrentException();
