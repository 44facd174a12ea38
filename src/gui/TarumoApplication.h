#pragma once

#include <QApplication>

#include <functional>

class QTranslator;

// The application object. Any error escaping an event handler ends only the user's current action:
// it is shown through the general error report (Dialogs::error) and the program keeps waiting for
// the user. Qt's own widgets speak Brazilian Portuguese (useBrazilianPortuguese).
class TarumoApplication : public QApplication
{
    Q_OBJECT
public:
    TarumoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Makes Qt's own widgets speak Brazilian Portuguese whatever the machine's locale: Qt's texts (the
// file chooser, the edits' context menus) from its pt_BR translation when installed, and the default
// locale (month and day names of calendars and date edits). Returns the translator installed, or
// nullptr when the translation is missing.
QTranslator *useBrazilianPortuguese(QCoreApplication &app);

// Runs `action`; an AppError or other std::exception it raises goes to the general error report
// instead of propagating. Returns true when the action ran to its end. For code paths that do not
// pass through an event handler (start-up steps, queued calls).
bool guarded(const std::function<void()> &action);

// Shows the exception being handled (inside a catch block) through the general error report.
void reportCurrentException();
