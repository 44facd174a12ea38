#include "update/UpdateProcedure.h"

#include "data/DadosTabelas.h"
#include "data/SentClients.h"
#include "platform/AppError.h"
#include "platform/CheckedFile.h"
#include "platform/Dialogs.h"
#include "platform/ExchangeFolder.h"
#include "platform/FtpClient.h"
#include "platform/Protecao.h"
#include "platform/Regional.h"
#include "platform/SalespersonCode.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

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

UpdateProcedure::UpdateProcedure(TDados &dados, WorkProgress &ui, Dialogs &dialogs, Apply apply, int port)
    : m_dados(dados)
    , m_ui(ui)
    , m_dialogs(dialogs)
    , m_apply(std::move(apply))
    , m_port(port)
    , m_timeLimit(FtpClient::defaultTimeLimit)
{
}

bool UpdateProcedure::run()
{
    const bool fromServer = m_dialogs.question(QStringLiteral("Baixar Atualização da Internet?"));
    // An empty path: the dialog was cancelled or the transfer failed, and nothing changes. The
    // open-file dialog has no file-type filter and no preset folder.
    const QString path = fromServer ? download() : m_dialogs.openFile(QStringLiteral("Abrir"), QString(), QString());
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        m_dialogs.message(QStringLiteral("Não Há Arquivo de Atualização!"));
        return false;
    }
    // A download stays beside the previous file until the import has found it to be an update and
    // applied it; a refused or failed one is removed and the previous file stays.
    bool placed = false;
    const auto discard = qScopeGuard([&] {
        if (fromServer && !placed) {
            QFile::remove(path);
            m_ui.status(QStringLiteral("Atualização Não Aplicada"));
        }
    });
    if (!confirmReplacingUntransmittedClients())
        return false;
    m_apply(path);
    placed = true;
    if (fromServer)
        placeDownload(path);
    return true;
}

// The downloaded file takes the place of the previous one of its name, which stays the update file
// of the folder.
void UpdateProcedure::placeDownload(const QString &downloaded)
{
    CheckedFile::moveOver(downloaded, downloaded.chopped(downloadingSuffix().size()));
}

QString UpdateProcedure::downloadingSuffix()
{
    return QStringLiteral(".baixado");
}

// Clients created ("+") or changed ("A") here whose present data were not yet sent to the head office are replaced by
// the file's clients like every other; the salesperson decides whether to lose them.
bool UpdateProcedure::confirmReplacingUntransmittedClients()
{
    // A client keeps its mark through every transmission until an update; one the head office
    // received as it is now loses nothing.
    const qint64 untransmitted = sentclients::countUnsent(m_dados.database());
    if (untransmitted == 0)
        return true;
    const QString text = untransmitted == 1
        ? QStringLiteral("Há 1 cliente novo ou alterado ainda não transmitido. Ele será substituído pela "
                         "atualização. Continuar?")
        : QStringLiteral("Há %1 clientes novos ou alterados ainda não transmitidos. Eles serão substituídos pela "
                         "atualização. Continuar?")
              .arg(untransmitted);
    return m_dialogs.question(text, Dialogs::Default::No);
}

// Fetches the file into the local folder, beside the previous one, and returns its path; empty when
// the transfer failed or the salesperson chose not to apply a file that cannot be known whole. A
// refused connection or login ends the download with its cause, also on standard output.
QString UpdateProcedure::download()
{
    const UpdateSettings settings = UpdateSettings::fromParametros(m_dados);
    // Refused before anything is contacted or deleted when the code cannot stand in a file name.
    const QString fileName = settings.fileName();
    FtpClient ftp(settings.host, m_port, settings.user, settings.password);
    ftp.setTimeLimit(m_timeLimit);
    ftp.setWaiter([this] { return m_ui.keepGoing(); });
    QString shown;
    ftp.setProgress([&](qint64 done, qint64 total) {
        const QString text = downloadStatus(done, total);
        if (text != shown)
            m_ui.status(shown = text);
    });
    m_ui.status(QStringLiteral("Conectando no Servidor"));
    try {
        ftp.connect();
    } catch (const AppError &error) {
        m_ui.printLine(error.message());
        return failedDownload(error.message());
    }
    m_ui.status(QStringLiteral("Conectado..."));

    exchangefolder::prepare(settings.diretorio);
    const QString path = exchangefolder::filePath(settings.diretorio, fileName) + downloadingSuffix();
    if (!settings.diretorioFtp.isEmpty())
        ftp.changeDir(settings.diretorioFtp);

    m_ui.status(QStringLiteral("Baixando Arquivo"));
    bool whole = false;
    try {
        whole = ftp.download(fileName, path);
    } catch (const AppError &error) {
        ftp.disconnect();
        return failedDownload(error.message());
    }
    ftp.disconnect();
    if (!whole
        && !m_dialogs.question(
            QStringLiteral("O servidor não informou o tamanho do arquivo de atualização, e não há como saber se ele "
                           "chegou inteiro. Um arquivo incompleto apagaria parte dos dados. Aplicar assim mesmo?"),
            Dialogs::Default::No)) {
        QFile::remove(path);
        m_ui.status(QStringLiteral("Atualização Não Aplicada"));
        return QString();
    }
    return path;
}

QString UpdateProcedure::failedDownload(const QString &cause)
{
    m_ui.status(QStringLiteral("Erro de Conexão"));
    m_dialogs.message(QStringLiteral("Não foi possível baixar o arquivo de atualização.\r") + errorReportText(cause));
    return QString();
}

// "Baixando Arquivo - 1.234.567 de 9.000.000 bytes (13%)", or without the total when the server
// told none.
QString UpdateProcedure::downloadStatus(qint64 done, qint64 total)
{
    const auto bytes = [](qint64 count) { return regional::formatFloat(QStringLiteral("###,##0"), double(count)); };
    if (total <= 0)
        return QStringLiteral("Baixando Arquivo - %1 bytes").arg(bytes(done));
    return QStringLiteral("Baixando Arquivo - %1 de %2 bytes (%3%)")
        .arg(bytes(done), bytes(total))
        .arg(done * 100 / total);
}
