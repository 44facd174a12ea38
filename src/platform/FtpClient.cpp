#include "platform/FtpClient.h"

#include "platform/AppError.h"
#include "platform/CheckedFile.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>
#include <curl/curl.h>

namespace
{

void initCurlOnce()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw AppError(QStringLiteral("Não foi possível iniciar o cliente FTP."));
}

// Where a download goes, and why writing it failed: the callback cannot throw through libcurl.
struct DownloadTarget {
    CheckedFile *file;
    QString failure;
};

size_t writeToFile(char *data, size_t size, size_t count, void *target)
{
    auto &download = *static_cast<DownloadTarget *>(target);
    try {
        download.file->write(QByteArrayView(data, qsizetype(size * count)));
    } catch (const AppError &error) {
        download.failure = error.message();
        return 0;
    }
    return size * count;
}

size_t readFromFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 read = static_cast<QIODevice *>(file)->read(data, qint64(size * count));
    return read < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(read);
}

// A name as one URL path segment: every character that means something in a URL ("/", "?", "#",
// "%", ";" and the like) is escaped, so the server receives the name exactly as given.
QByteArray escaped(CURL *curl, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    char *text = curl_easy_escape(curl, utf8.constData(), int(utf8.size()));
    const QByteArray result(text);
    curl_free(text);
    return result;
}

} // namespace

struct FtpClient::Handle {
    Handle()
    {
        initCurlOnce();
        curl = curl_easy_init();
        if (!curl)
            throw AppError(QStringLiteral("Não foi possível iniciar o cliente FTP."));
    }
    ~Handle() { curl_easy_cleanup(curl); }

    CURL *curl = nullptr;
};

FtpClient::FtpClient(const QString &host, int port, const QString &user, const QString &password)
    : m_host(host)
    , m_port(port)
    , m_user(user)
    , m_password(password)
{
}

FtpClient::~FtpClient() = default;

void FtpClient::requireConnection() const
{
    if (!m_connected)
        throw AppError(QStringLiteral("Não há conexão com o servidor FTP"));
}

// The URL of a file in the current server folder; an empty name stands for the folder itself. The
// host goes through QUrl, so a setting holding "/", "@" or the like cannot turn into another URL.
QByteArray FtpClient::url(const QString &fileName) const
{
    QUrl server;
    server.setScheme(QStringLiteral("ftp"));
    server.setHost(m_host, QUrl::StrictMode);
    server.setPort(m_port);
    if (m_host.isEmpty() || !server.isValid())
        throw AppError(QStringLiteral("Servidor FTP inválido: '%1'").arg(m_host));
    QByteArray result = server.toEncoded() + '/';
    if (!m_folder.isEmpty())
        result += escaped(m_handle->curl, m_folder) + '/';
    return result + escaped(m_handle->curl, fileName);
}

void FtpClient::connect()
{
    disconnect();
    m_handle = std::make_unique<Handle>();
    CURL *curl = m_handle->curl;
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    m_folder.clear();
    try {
        perform(url(QString()), QString(), true);
    } catch (const AppError &) {
        m_handle.reset();
        throw;
    }
    m_connected = true;
}

void FtpClient::changeDir(const QString &folder)
{
    requireConnection();
    const QString previous = m_folder;
    m_folder = folder;
    try {
        perform(url(QString()), folder, true);
    } catch (const AppError &) {
        m_folder = previous;
        throw;
    }
}

void FtpClient::download(const QString &remoteName, const QString &localPath)
{
    requireConnection();
    if (QFile::exists(localPath))
        throw AppError(QStringLiteral("O arquivo '%1' já existe").arg(localPath));
    // The file appears only once it arrived whole and is on the disk: a broken transfer or a full
    // disk leaves no partial file behind.
    CheckedFile file(localPath);
    DownloadTarget target { &file, {} };
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
    const auto detach = qScopeGuard([curl] {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, nullptr);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    });
    try {
        perform(url(remoteName), remoteName, false);
    } catch (const AppError &) {
        if (!target.failure.isEmpty())
            throw AppError(target.failure);
        throw;
    }
    file.commit();
}

void FtpClient::upload(const QString &localPath, const QString &remoteName)
{
    requireConnection();
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível abrir o arquivo '%1': %2").arg(localPath, file.errorString()));
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, static_cast<QIODevice *>(&file));
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const auto detach = qScopeGuard([curl] {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, nullptr);
        curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    });
    try {
        perform(url(remoteName), remoteName, false);
    } catch (const AppError &) {
        if (file.error() != QFileDevice::NoError)
            throw AppError(
                QStringLiteral("Não foi possível ler o arquivo '%1': %2").arg(localPath, file.errorString()));
        throw;
    }
}

void FtpClient::disconnect()
{
    m_handle.reset(); // closing the handle sends QUIT and closes the connection
    m_connected = false;
    m_folder.clear();
}

// Runs one request on the handle, reusing its open connection; `subject` is the folder or file the
// request is about, for the message.
void FtpClient::perform(const QByteArray &url, const QString &subject, bool noBody)
{
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, noBody ? 1L : 0L);
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        return;
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    QString message;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        message = QStringLiteral("Servidor FTP '%1' não encontrado").arg(m_host);
        break;
    case CURLE_COULDNT_CONNECT:
        message = QStringLiteral("Não foi possível conectar ao servidor FTP '%1' na porta %2").arg(m_host).arg(m_port);
        break;
    case CURLE_LOGIN_DENIED:
        message = QStringLiteral("O servidor FTP '%1' recusou o usuário '%2' ou a senha").arg(m_host, m_user);
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        message = QStringLiteral("O servidor FTP recusou o acesso a '%1'").arg(subject);
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        message = QStringLiteral("O arquivo '%1' não foi encontrado no servidor FTP").arg(subject);
        break;
    case CURLE_UPLOAD_FAILED:
        message = QStringLiteral("O servidor FTP recusou o arquivo '%1'").arg(subject);
        break;
    case CURLE_URL_MALFORMAT:
        message = QStringLiteral("O nome '%1' não pode ser enviado ao servidor FTP").arg(subject);
        break;
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        message = QStringLiteral("O servidor FTP não abriu a conexão de dados com este computador");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        message = QStringLiteral("O servidor FTP '%1' não respondeu").arg(m_host);
        break;
    default:
        message = QStringLiteral("Falha na comunicação com o servidor FTP '%1' (erro %2 do cliente FTP)")
                      .arg(m_host)
                      .arg(int(result));
    }
    if (reply > 0)
        message += QStringLiteral(" (resposta %1 do servidor)").arg(reply);
    throw AppError(message);
}
