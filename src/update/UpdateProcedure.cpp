#include "update/UpdateProcedure.h"

#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/ExchangeFolder.h"
#include "platform/FtpClient.h"
#include "platform/Protecao.h"
#include "platform/SalespersonCode.h"
#include "update/UpdateFileCheck.h"

#include <QFile>
#include <QFileInfo>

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
    return QStringLiteral("Atualizacao") + salespersoncode::fileNamePart(vendedor) + QStringLiteral(".txt");
}

UpdateProcedure::UpdateProcedure(TDados &dados, WorkProgress &ui, Apply apply, int port)
    : m_dados(dados)
    , m_ui(ui)
    , m_apply(std::move(apply))
    , m_port(port)
    , m_timeLimit(FtpClient::defaultTimeLimit)
{
}

bool UpdateProcedure::run()
{
    Dialogs &dialogs = Dialogs::instance();
    const bool fromServer = dialogs.question(QStringLiteral("Baixar Atualização da Internet?"));
    // An empty path: the dialog was cancelled or the transfer failed, and nothing changes. The
    // open-file dialog has no file-type filter and no preset folder.
    const QString path = fromServer ? download() : dialogs.openFile(QStringLiteral("Abrir"), QString(), QString());
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        dialogs.message(QStringLiteral("Não Há Arquivo de Atualização!"));
        return false;
    }
    checkUpdateFile(m_dados, path);
    if (!confirmReplacingUntransmittedClients())
        return false;
    m_apply(path);
    return true;
}

// Clients created ("+") or changed ("A") here and not yet sent to the head office are replaced by
// the file's clients like every other; the salesperson decides whether to lose them.
bool UpdateProcedure::confirmReplacingUntransmittedClients()
{
    const auto select
        = m_dados.database().prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (?,?)")
                                         .arg(storedTableName(TDados::declaration(QStringLiteral("Clientes"))->file),
                                             quotedName(QStringLiteral("PRECO"))));
    select->bindAll({ QStringLiteral("+"), QStringLiteral("A") });
    select->step();
    const qint64 untransmitted = select->columnInt64(0);
    if (untransmitted == 0)
        return true;
    const QString text = untransmitted == 1
        ? QStringLiteral("Há 1 cliente novo ou alterado ainda não transmitido. Ele será substituído pela "
                         "atualização. Continuar?")
        : QStringLiteral("Há %1 clientes novos ou alterados ainda não transmitidos. Eles serão substituídos pela "
                         "atualização. Continuar?")
              .arg(untransmitted);
    return Dialogs::instance().question(text, Dialogs::Default::No);
}

// Fetches the file into the local folder and returns its path; empty when the transfer failed. A
// refused login does not stop the procedure: the server folder or the transfer then fails. The
// salesperson is shown the first cause (the refused login rather than the missing connection that
// follows from it), which also goes to standard output.
QString UpdateProcedure::download()
{
    const UpdateSettings settings = UpdateSettings::fromParametros(m_dados);
    // Refused before anything is contacted or deleted when the code cannot stand in a file name.
    const QString fileName = settings.fileName();
    FtpClient ftp(settings.host, m_port, settings.user, settings.password);
    ftp.setTimeLimit(m_timeLimit);
    ftp.setWaiter([this] { return m_ui.keepGoing(); });
    m_ui.status(QStringLiteral("Conectando no Servidor"));
    QString cause;
    try {
        ftp.connect();
    } catch (const Cancelled &) {
        throw;
    } catch (const AppError &error) {
        cause = error.message();
        m_ui.printLine(cause);
    }
    m_ui.status(QStringLiteral("Conectado..."));

    exchangefolder::prepare(settings.diretorio);
    const QString path = exchangefolder::filePath(settings.diretorio, fileName);
    if (!settings.diretorioFtp.isEmpty()) {
        try {
            ftp.changeDir(settings.diretorioFtp);
        } catch (const Cancelled &) {
            throw;
        } catch (const AppError &error) {
            throw AppError(cause.isEmpty() ? error.message() : errorReportText(error.message()) + u'\r' + cause);
        }
    }

    m_ui.status(QStringLiteral("Baixando Arquivo"));
    try {
        ftp.download(fileName, path);
    } catch (const Cancelled &) {
        throw;
    } catch (const AppError &error) {
        m_ui.status(QStringLiteral("Erro de Conexão"));
        ftp.disconnect();
        Dialogs::instance().message(QStringLiteral("Não foi possível baixar o arquivo de atualização.\r")
            + errorReportText(cause.isEmpty() ? error.message() : cause));
        return QString();
    }
    ftp.disconnect();
    return path;
}
