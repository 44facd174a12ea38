#include "app/InstallationSettings.h"
#include "app/Startup.h"
#include "gui/TarumoApplication.h"

int main(int argc, char **argv)
{
    TarumoApplication app(argc, argv);
    // The application title. Not set as the display name, which Qt would append to every window
    // caption ("Tarumo - 2014.1 — Tarumo").
    QApplication::setApplicationName(QStringLiteral("Tarumo"));

    Startup startup(InstallationSettings::load());
    if (!startup.start())
        return 0;
    return app.exec();
}
