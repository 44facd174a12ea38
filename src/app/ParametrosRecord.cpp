/*
 * Prepares, checks and stores the parameters record, working on the fields of the shared Dados
 * object. open() puts the record into editing and write() posts it; in between, typed passwords
 * wait in this object and reach their fields only in hashed or protected form. The two checks
 * differ in force: missingFields() feeds a question the user may answer with yes, while refusal()
 * stops write().
 */
#include "app/ParametrosRecord.h"

#include "app/InstallationSettings.h"
#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "platform/ExchangeFolder.h"
#include "platform/Protecao.h"
#include "platform/SalespersonCode.h"

#include <QDir>

#include <cmath>

namespace
{

// Client codes are six digits.
constexpr int highestClientNumber = 999999;

} // namespace

// The same eight asterisks for every password, so the display gives away neither its text nor its
// length.
QString ParametrosRecord::passwordPlaceholder()
{
    return QStringLiteral("********");
}

QString ParametrosRecord::defaultExchangeFolder()
{
    return exchangefolder::defaultFolder();
}

// Leaves the record in edit or append state for write() to post. The installation's values serve
// only a new record; an existing one keeps its own.
void ParametrosRecord::open(const InstallationSettings &installation)
{
    Table &parametros = *Dados->Parametros;
    // Passwords typed in an earlier opening and never written must not reach this record.
    m_newAccessPassword.reset();
    m_newFtpPassword.reset();
    m_aviso.clear();
    if (!parametros.isEmpty()) {
        parametros.first();
        parametros.edit();
        return;
    }
    parametros.append();
    Dados->ParametrosFTP->setAsString(installation.ftpServer());
    Dados->ParametrosUSUARIO->setAsString(installation.ftpUser());
    // A password the installation gives that cannot be stored must not keep the screen from opening
    // on every start: the field stays empty, the salesperson is told once, and the record written on
    // closing holds the rest.
    try {
        // Throws before it sets the field, which is why the field is still empty after the catch.
        storeFtpPassword(installation.ftpPassword());
    } catch (const AppError &) {
        m_aviso
            = QStringLiteral("A senha do FTP do arquivo de instalação (tarumo.ini) é longa demais para ser guardada "
                             "e foi deixada em branco. Digite uma senha mais curta no campo \"Senha\".");
    }
    Dados->ParametrosDIRETORIO->setAsString(defaultExchangeFolder());
    Dados->ParametrosPROXIMA_NF->setAsFloat(1);
    Dados->ParametrosALTERA_PRECO->setAsString(QStringLiteral("False"));
}

// Follows the order of the list, which the question then shows. PROXIMA_NF is missing when its
// number is 0, the others when nothing but blanks is left.
QList<ParametrosRecord::NeededField> ParametrosRecord::missingFields()
{
    const QList<NeededField> needed = {
        { QStringLiteral("VENDEDOR"), QStringLiteral("Código Vendedor"),
            QStringLiteral("dá o nome dos arquivos de transmissão e de atualização") },
        { QStringLiteral("PROXIMA_NF"), QStringLiteral("Próximo Cliente"),
            QStringLiteral("dá o código dos clientes incluídos, a partir de 1") },
        { QStringLiteral("DIRETORIO"), QStringLiteral("Diretório Arquivos"),
            QStringLiteral("pasta dos arquivos de transmissão e de atualização") },
        { QStringLiteral("FTP"), QStringLiteral("Servidor FTP"),
            QStringLiteral("para transmitir as vendas e baixar a atualização") },
    };
    QList<NeededField> missing;
    for (const NeededField &candidate : needed) {
        const Field &field = *Dados->Parametros->fieldByName(candidate.field);
        const bool empty = candidate.field == QLatin1String("PROXIMA_NF") ? field.asFloat() == 0
                                                                          : field.asString().trimmed().isEmpty();
        if (empty)
            missing << candidate;
    }
    return missing;
}

QString ParametrosRecord::missingFieldsQuestion(const QList<NeededField> &missing)
{
    QString text = QStringLiteral("O programa precisa destes campos, que estão vazios:");
    for (const NeededField &field : missing)
        text += QStringLiteral("\r- %1: %2").arg(field.caption, field.neededFor);
    return text + QStringLiteral("\rDeixar assim mesmo?");
}

// Looks at the stored field alone, so a password just typed counts only after write().
QString ParametrosRecord::accessPasswordDisplay() const
{
    return Dados->ParametrosSENHA_ACESSO->asString().isEmpty() ? QString() : passwordPlaceholder();
}

QString ParametrosRecord::ftpPasswordDisplay() const
{
    return Dados->ParametrosSENHA->asString().isEmpty() ? QString() : passwordPlaceholder();
}

// Keeps the text until write(). An empty text is a value too and clears the password, while no
// call at all keeps the stored one.
void ParametrosRecord::setNewAccessPassword(const QString &typed)
{
    m_newAccessPassword = typed;
}

void ParametrosRecord::setNewFtpPassword(const QString &typed)
{
    m_newFtpPassword = typed;
}

std::optional<ParametrosRecord::Refusal> ParametrosRecord::refusal()
{
    const QString vendedor = Dados->ParametrosVENDEDOR->asString();
    if (const QString why = salespersoncode::whyNotUsable(vendedor); !why.isEmpty())
        return Refusal { QStringLiteral("VENDEDOR"),
            QStringLiteral("O \"Código Vendedor\" \"%1\" %2: ele faz parte do nome dos arquivos de transmissão e de "
                           "atualização.")
                .arg(vendedor, why) };
    const double next = Dados->ParametrosPROXIMA_NF->asFloat();
    // Turns down -1, 12.5 and 1000000 but lets 0 through, which missingFields() reports as empty.
    if (next < 0 || next != std::floor(next) || next > highestClientNumber)
        return Refusal { QStringLiteral("PROXIMA_NF"),
            QStringLiteral("O \"Próximo Cliente\" (%1) deve ser um número inteiro de 1 a %2: é o código do próximo "
                           "cliente incluído.")
                .arg(Dados->ParametrosPROXIMA_NF->asString())
                .arg(highestClientNumber) };
    return std::nullopt;
}

void ParametrosRecord::write()
{
    // Comes before any field is changed, so a refused write() leaves the typed passwords pending.
    if (const auto refused = refusal())
        throw AppError(refused->text);
    protectAccessPassword();
    // When this throws, the record is not posted. The access password is already hashed in its
    // field by then, and the next write() recognises the hash and leaves it alone.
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
    // With nothing typed, a stored plain password is hashed as it stands, without a change of
    // case. One already hashed is skipped, since a hash of the hash would no longer match the
    // password.
    const QString stored = field.asString();
    if (!stored.isEmpty() && !protecao::isHashedAccessPassword(stored))
        field.setAsString(protecao::hashAccessPassword(stored));
}

void ParametrosRecord::protectFtpPassword()
{
    if (m_newFtpPassword) {
        // The reset follows the storing: if that throws, the typed password stays pending and the
        // next write() tries it again.
        storeFtpPassword(*m_newFtpPassword);
        m_newFtpPassword.reset();
        return;
    }
    // A stored value not yet protected is converted here; an empty one stays empty in
    // storeFtpPassword().
    const QString stored = Dados->ParametrosSENHA->asString();
    if (!protecao::isProtected(stored))
        storeFtpPassword(stored);
}

// The protected form is longer than the password; one that would not fit the field whole would be
// cut and could never be read back, so it is refused instead.
void ParametrosRecord::storeFtpPassword(const QString &clear)
{
    Field &field = *Dados->ParametrosSENHA;
    const QString protectedForm = clear.isEmpty() ? QString() : protecao::protectSecret(clear);
    // Compares the length after protection, not the typed one; a form exactly as long as the field
    // still fits.
    if (protectedForm.size() > field.size())
        throw AppError(QStringLiteral("A senha do FTP é longa demais para ser guardada. Use uma senha mais curta."));
    field.setAsString(protectedForm);
}
