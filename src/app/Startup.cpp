#include "app/Startup.h"

#include "app/TelaPrincipal.h"
#include "data/DadosTabelas.h"
#include "gui/TarumoApplication.h"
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

bool Startup::start()
{
    if (!confirmNewDatabase())
        return false;
    if (!guarded([this] { m_dados = std::make_unique<TDados>(m_installation.databasePath()); }))
        return false;
    m_menu = std::make_unique<TFPrincipal>(m_installation);
    if (!m_menu->accessGranted())
        return false;
    m_menu->show();
    return true;
}
