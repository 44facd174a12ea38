#pragma once

#include "app/InstallationSettings.h"

#include <memory>

class DatabaseLock;
class Dialogs;
class TDados;
class TFPrincipal;

// The start of the program: the data module on the installation's database, then the main menu with
// its access check, shown. It owns both for the whole run; the menu goes first when it ends, the
// data module (which closes the tables) last. What it asks and tells the user before the menu is up
// goes through `dialogs`.
class Startup
{
public:
    Startup(const InstallationSettings &installation, Dialogs &dialogs);
    ~Startup();

    // False when the program has to end at once: a configured database is missing and the user did
    // not want a new one, another copy of the program has the database open (the user is told so),
    // the database file was refused or could not be opened (the reason has been shown) or the access
    // dialog was closed without the right password.
    bool start();
    // The program's exit status after start() returned false: 0 when the user chose to end (no new
    // database, no password), 1 when the start failed and the user was told why.
    int exitStatus() const { return m_failed ? 1 : 0; }

    TFPrincipal *mainMenu() const { return m_menu.get(); }

private:
    bool confirmNewDatabase() const;
    void prepareDatabaseFile() const;
    bool lockDatabase();

    InstallationSettings m_installation;
    Dialogs &m_dialogs;
    // Held for the whole run; declared before the data module so that it is released after the
    // database has been closed.
    std::unique_ptr<DatabaseLock> m_lock;
    std::unique_ptr<TDados> m_dados;
    std::unique_ptr<TFPrincipal> m_menu;
    bool m_failed = false;
};
