#include "app/InstallationSettings.h"
#include "app/Startup.h"
#include "app/UnattendedDialogs.h"
#include "gui/TarumoApplication.h"

#include <QIcon>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{

// TARUMO_EXIT_AT_MENU set: a look at the start-up that changes nothing, for checking an installed
// package. Every message box goes to standard output instead of the screen (UnattendedDialogs; the
// value "sim" answers questions "&Sim"). Once the main menu is on screen (and, on a first run, the
// parameters screen opened over it) the visible windows are listed on standard output, one
// "name<TAB>caption" a line, and the program ends at once: no window closes through its handlers, so
// no record is written.
void exitOnceTheMenuIsShown()
{
    // Queued after the menu's own first-run step, which opens the parameters screen and runs its
    // modal loop; that loop delivers this.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            for (const QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    std::printf("%s\t%s\n", window->objectName().toUtf8().constData(),
                        window->windowTitle().toUtf8().constData());
            std::fflush(stdout);
            std::_Exit(EXIT_SUCCESS);
        },
        Qt::QueuedConnection);
}

} // namespace

int main(int argc, char **argv)
{
    TarumoApplication app(argc, argv);
    // The application title. Not set as the display name, which Qt would append to every window
    // caption ("Tarumo - 2014.1 — Tarumo").
    QApplication::setApplicationName(QStringLiteral("Tarumo"));
    // The installed menu entry and icon, so the desktop shows the program's windows with them.
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.tarumo.Tarumo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("br.com.tarumo.Tarumo")));

    const bool unattended = qEnvironmentVariableIsSet("TARUMO_EXIT_AT_MENU");
    UnattendedDialogs unattendedDialogs(qEnvironmentVariable("TARUMO_EXIT_AT_MENU") == QStringLiteral("sim"));
    if (unattended)
        Dialogs::setInstance(&unattendedDialogs);

    std::optional<InstallationSettings> installation;
    if (!guarded([&installation] { installation = InstallationSettings::load(); }))
        return EXIT_FAILURE;
    Startup startup(*installation, Dialogs::instance());
    if (!startup.start())
        return startup.exitStatus();
    if (unattended)
        exitOnceTheMenuIsShown();
    return app.exec();
}
