#include "app/Startup.h"

#include "app/TelaPrincipal.h"
#include "data/DadosTabelas.h"
#include "gui/TarumoApplication.h"

Startup::Startup(const InstallationSettings &installation)
    : m_installation(installation)
{
}

Startup::~Startup()
{
    m_menu.reset();
    m_dados.reset();
}

bool Startup::start()
{
    if (!guarded([this] { m_dados = std::make_unique<TDados>(m_installation.databasePath()); }))
        return false;
    m_menu = std::make_unique<TFPrincipal>(m_installation);
    if (!m_menu->accessGranted())
        return false;
    m_menu->show();
    return true;
}
