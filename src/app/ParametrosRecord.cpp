#include "app/ParametrosRecord.h"

#include "app/InstallationSettings.h"
#include "data/DadosTabelas.h"
#include "platform/Protecao.h"

#include <QDir>

QString ParametrosRecord::passwordPlaceholder()
{
    return QStringLiteral("********");
}

QString ParametrosRecord::defaultExchangeFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\Tarumo\\");
#else
    return QDir::homePath() + QStringLiteral("/Tarumo/");
#endif
}

void ParametrosRecord::open(const InstallationSettings &installation)
{
    Table &parametros = *Dados->Parametros;
    m_newAccessPassword.reset();
    m_newFtpPassword.reset();
    if (!parametros.isEmpty()) {
        parametros.first();
        parametros.edit();
        return;
    }
    parametros.append();
    Dados->ParametrosFTP->setAsString(installation.ftpServer());
    Dados->ParametrosUSUARIO->setAsString(installation.ftpUser());
    // Kept in the clear only in the unwritten record: write() protects it like any clear value.
    Dados->ParametrosSENHA->setAsString(installation.ftpPassword());
    Dados->ParametrosDIRETORIO->setAsString(defaultExchangeFolder());
    Dados->ParametrosALTERA_PRECO->setAsString(QStringLiteral("False"));
}

QString ParametrosRecord::accessPasswordDisplay() const
{
    return Dados->ParametrosSENHA_ACESSO->asString().isEmpty() ? QString() : passwordPlaceholder();
}

QString ParametrosRecord::ftpPasswordDisplay() const
{
    return Dados->ParametrosSENHA->asString().isEmpty() ? QString() : passwordPlaceholder();
}

void ParametrosRecord::setNewAccessPassword(const QString &typed)
{
    m_newAccessPassword = typed;
}

void ParametrosRecord::setNewFtpPassword(const QString &typed)
{
    m_newFtpPassword = typed;
}

void ParametrosRecord::write()
{
    protectAccessPassword();
    protectFtpPassword();
    Dados->Parametros->post();
}

void ParametrosRecord::protectAccessPassword()
{
    Field &field = *Dados->ParametrosSENHA_ACESSO;
    if (m_newAccessPassword) {
        // The screen takes the access password in upper case, as the access dialog's edit types it.
        const QString typed = m_newAccessPassword->toUpper();
        field.setAsString(typed.isEmpty() ? QString() : protecao::hashAccessPassword(typed));
        m_newAccessPassword.reset();
        return;
    }
    const QString stored = field.asString();
    if (!stored.isEmpty() && !protecao::isHashedAccessPassword(stored))
        field.setAsString(protecao::hashAccessPassword(stored));
}

void ParametrosRecord::protectFtpPassword()
{
    Field &field = *Dados->ParametrosSENHA;
    if (m_newFtpPassword) {
        field.setAsString(protecao::protectSecret(*m_newFtpPassword));
        m_newFtpPassword.reset();
        return;
    }
    const QString stored = field.asString();
    if (!protecao::isProtected(stored))
        field.setAsString(protecao::protectSecret(stored));
}
