#include "update/UpdateProcedure.h"

#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "platform/Console.h"
#include "platform/FtpClient.h"
#include "platform/Protecao.h"

#include <QFile>
#include <QFileInfo>

void UpdateUi::printLine(const QString &line)
{
    console::printLine(line);
}

UpdateSettings UpdateSettings::fromParametros(TDados &dados)
{
    UpdateSettings settings;
    settings.host = dados.ParametrosFTP->asString();
    settings.user = dados.ParametrosUSUARIO->asString();
    settings.password = protecao::unprotectSecret(dados.ParametrosSENHA->asString());
    settings.diretorio = dados.ParametrosDIRETORIO->asString();
    settings.diretorioFtp = dados.ParametrosDIRETORIO_FTP->asString();
    settings.vendedor = dados.ParametrosVENDEDOR->asString();
    return settings;
}

QString UpdateSettings::fileName() const
{
    return QStringLiteral("Atualizacao") + vendedor + QStringLiteral(".txt");
}

UpdateProcedure::UpdateProcedure(TDados &dados, UpdateUi &ui, Apply apply, int port)
    : m_dados(dados)
    , m_ui(ui)
    , m_apply(std::move(apply))
    , m_port(port)
{
}

bool UpdateProcedure::run()
{
    const bool fromServer = m_ui.question(QStringLiteral("Baixar Atualização da Internet?"));
    // An empty path: the dialog was cancelled or the transfer failed, and nothing changes.
    const QString path = fromServer ? download() : m_ui.openFile();
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        m_ui.message(QStringLiteral("Não Há Arquivo de Atualização!"));
        return false;
    }
    m_apply(path);
    return true;
}

// Fetches the file into the local folder and returns its path; empty when the transfer failed. A
// refused login does not stop the procedure: the server folder or the transfer then fails, and that
// failure is what the salesperson sees.
QString UpdateProcedure::download()
{
    const UpdateSettings settings = UpdateSettings::fromParametros(m_dados);
    FtpClient ftp(settings.host, m_port, settings.user, settings.password);
    m_ui.status(QStringLiteral("Conectando no Servidor"));
    try {
        ftp.connect();
    } catch (const AppError &error) {
        m_ui.printLine(error.message());
    }
    m_ui.status(QStringLiteral("Conectado..."));

    const QString path = settings.diretorio + settings.fileName();
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw AppError(QStringLiteral("Não foi possível apagar o arquivo '%1'").arg(path));
    if (!settings.diretorioFtp.isEmpty())
        ftp.changeDir(settings.diretorioFtp);

    m_ui.status(QStringLiteral("Baixando Arquivo"));
    try {
        ftp.download(settings.fileName(), path);
    } catch (const AppError &) {
        m_ui.status(QStringLiteral("Erro de Conexão"));
        ftp.disconnect();
        return QString();
    }
    ftp.disconnect();
    return path;
}
