#include "app/Startup.h"

#include "app/TelaPrincipal.h"
#include "data/DadosTabelas.h"
#include "data/DatabaseFile.h"
#include "gui/TarumoApplication.h"
#include "platform/AppError.h"
#include "platform/DatabaseLock.h"
#include "platform/Dialogs.h"
#include "platform/ExchangeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Startup::Startup(const InstallationSettings &installation, Dialogs &dialogs)
    : m_installation(installation)
    , m_dialogs(dialogs)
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
    return m_dialogs.question(QStringLiteral("O banco de dados '%1' não existe. Criar um banco de dados novo?")
                                  .arg(QDir::toNativeSeparators(path)),
        Dialogs::Default::No);
}

// Decided from the file before anything touches it: a file that is refused keeps its mode and
// contents, and no lock or journal is left beside it. A missing file is made empty (with its folders,
// once the user agreed to a new database), which the data module then fills with every table.
void Startup::prepareDatabaseFile() const
{
    const QString path = m_installation.databasePath();
    if (databasefile::inspect(path) != databasefile::Contents::Missing)
        return;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Não foi possível criar a pasta '%1' do banco de dados '%2'")
                           .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path)));
    QFile file(path);
    // NewOnly: a copy started at the same moment may have made it already; it is never emptied.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !file.exists())
        throw AppError(QStringLiteral("Não foi possível criar o banco de dados '%1' (%2)")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// One running copy per database: two copies would number their new orders alike and each keep
// showing records the other has changed.
bool Startup::lockDatabase()
{
    const QString path = m_installation.databasePath();
    m_lock = DatabaseLock::acquire(path);
    if (m_lock)
        return true;
    m_dialogs.message(
        QStringLiteral("O Tarumo já está aberto com o banco de dados '%1'. Use a janela que já está aberta "
                       "(ela pode estar atrás de outras janelas); esta cópia será fechada.")
            .arg(QDir::toNativeSeparators(path)));
    return false;
}

bool Startup::start()
{
    if (!confirmNewDatabase())
        return false;
    bool locked = false;
    m_failed = !guarded([this, &locked] {
        prepareDatabaseFile();
        locked = lockDatabase();
        if (!locked)
            return;
        m_dados = std::make_unique<TDados>(m_installation.databasePath());
        if (!m_dados->Parametros->isEmpty())
            exchangefolder::removeAbandonedTemporaries(m_dados->ParametrosDIRETORIO->asString());
    });
    if (m_failed || !locked) {
        m_failed = true;
        return false;
    }
    m_menu = std::make_unique<TFPrincipal>(m_installation);
    if (!m_menu->accessGranted())
        return false;
    m_menu->show();
    return true;
}
