#include "app/Startup.h"

#include "app/TelaPrincipal.h"
#include "data/DadosTabelas.h"
#include "gui/TarumoApplication.h"
#include "platform/DatabaseLock.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

Startup::Startup(const InstallationSettings &installation)
    : m_installation(installation)
{
}

Startup::~Startup()
{
    m_menu.reset();
    m_dados.reset();
}

// A configured database that is missing (a mistyped path, a drive not mounted) is not silently
// replaced by an empty one while the salesperson's orders sit elsewhere.
bool Startup::confirmNewDatabase() const
{
    const QString path = m_installation.databasePath();
    if (!m_installation.databasePathConfigured() || QFileInfo::exists(path))
        return true;
    return Dialogs::instance().question(
        QStringLiteral("O banco de dados '%1' não existe. Criar um banco de dados novo?")
            .arg(QDir::toNativeSeparators(path)),
        Dialogs::Default::No);
}

// One running copy per database: two copies would number their new orders alike and each keep
// showing records the other has changed.
bool Startup::lockDatabase()
{
    const QString path = m_installation.databasePath();
    if (!guarded([this, &path] { m_lock = DatabaseLock::acquire(path); }))
        return false;
    if (m_lock)
        return true;
    Dialogs::instance().message(
        QStringLiteral("O Tarumo já está aberto com o banco de dados '%1'. Use a janela que já está aberta "
                       "(ela pode estar atrás de outras janelas); esta cópia será fechada.")
            .arg(QDir::toNativeSeparators(path)));
    return false;
}

bool Startup::start()
{
    if (!confirmNewDatabase() || !lockDatabase())
        return false;
    if (!guarded([this] { m_dados = std::make_unique<TDados>(m_installation.databasePath()); }))
        return false;
    m_menu = std::make_unique<TFPrincipal>(m_installation);
    if (!m_menu->accessGranted())
        return false;
    m_menu->show();
    return true;
}
