#pragma once

#include "app/InstallationSettings.h"

#include <memory>

class DatabaseLock;
class TDados;
class TFPrincipal;

// The start of the program: the data module on the installation's database, then the main menu with
// its access check, shown. It owns both for the whole run; the menu goes first when it ends, the
// data module (which closes the tables) last.
class Startup
{
public:
    explicit Startup(const InstallationSettings &installation);
    ~Startup();

    // False when the program has to end at once: a configured database is missing and the user did
    // not want a new one, another copy of the program has the database open (the user is told so),
    // the database could not be opened (the engine's
    // message has been shown) or the access dialog was closed without the right password.
    bool start();

    TFPrincipal *mainMenu() const { return m_menu.get(); }

private:
    bool confirmNewDatabase() const;
    bool lockDatabase();

    InstallationSettings m_installation;
    // Held for the whole run; declared before the data module so that it is released after the
    // database has been closed.
    std::unique_ptr<DatabaseLock> m_lock;
    std::unique_ptr<TDados> m_dados;
    std::unique_ptr<TFPrincipal> m_menu;
};
