#include "platform/FtpClient.h"

#include "platform/AppError.h"
#include "platform/CheckedFile.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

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

// Replies a request without a body reports (a file's size) are not wanted anywhere.
size_t discard(char *, size_t size, size_t count, void *)
{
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

// A name sent inside a command of its own (RNFR, RNTO, DELE) rather than in the URL: a line end in it
// would start another command.
QByteArray commandArgument(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw AppError(QStringLiteral("O nome '%1' não pode ser enviado ao servidor FTP").arg(name));
    return name.toUtf8();
}

// Commands for CURLOPT_QUOTE and CURLOPT_POSTQUOTE, freed with the object.
class CommandList
{
public:
    CommandList(std::initializer_list<QByteArray> commands)
    {
        for (const QByteArray &command : commands)
            m_list = curl_slist_append(m_list, command.constData());
    }
    ~CommandList() { curl_slist_free_all(m_list); }
    CommandList(const CommandList &) = delete;
    CommandList &operator=(const CommandList &) = delete;
    curl_slist *get() const { return m_list; }

private:
    curl_slist *m_list = nullptr;
};

constexpr auto pumpInterval = std::chrono::milliseconds(20);
constexpr auto goodbyeLimit = std::chrono::seconds(3);

} // namespace

// The libcurl handle, and the sockets it opened: shutting them down ends whatever call is waiting
// on them at once, which is how a cancel or an unanswered goodbye stops a call on the network thread.
struct FtpClient::Handle {
    Handle()
    {
        initCurlOnce();
        curl = curl_easy_init();
        if (!curl)
            throw AppError(QStringLiteral("Não foi possível iniciar o cliente FTP."));
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    }
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }

    void stop()
    {
        cancelled = true;
        const std::lock_guard lock(mutex);
        for (curl_socket_t socket : sockets)
            ::shutdown(socket, SHUT_RDWR);
    }

    static curl_socket_t openSocket(void *handle, curlsocktype, curl_sockaddr *address)
    {
        auto &self = *static_cast<Handle *>(handle);
        const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (socket != CURL_SOCKET_BAD) {
            const std::lock_guard lock(self.mutex);
            self.sockets.insert(socket);
            if (self.cancelled)
                ::shutdown(socket, SHUT_RDWR);
        }
        return socket;
    }

    static int closeSocket(void *handle, curl_socket_t socket)
    {
        auto &self = *static_cast<Handle *>(handle);
        const std::lock_guard lock(self.mutex);
        self.sockets.erase(socket);
        return ::close(socket);
    }

    static int progress(void *handle, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Handle *>(handle)->cancelled ? 1 : 0;
    }

    CURL *curl = nullptr;
    std::atomic<bool> cancelled = false;
    std::mutex mutex;
    std::set<curl_socket_t> sockets;
};

FtpClient::FtpClient(const QString &host, int port, const QString &user, const QString &password)
    : m_host(host)
    , m_port(port)
    , m_user(user)
    , m_password(password)
{
}

FtpClient::~FtpClient()
{
    close(false);
}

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
    // No progress for the time limit ends a call: no connection, no reply to a command, the server
    // not connecting back for the data, or no byte moving during a transfer.
    const long limit = m_timeLimit;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limit);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, limit);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, limit * 1000);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limit);
    m_folder.clear();
    try {
        perform(url(QString()), QString(), true);
    } catch (const AppError &) {
        close(true);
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
    // The file appears only once it arrived whole and is on the disk: a broken transfer or a full
    // disk leaves no partial file behind.
    CheckedFile file(localPath);
    DownloadTarget target { &file, {} };
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
    const auto detach = qScopeGuard([curl] {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    });
    try {
        perform(url(remoteName), remoteName, false);
    } catch (const Cancelled &) {
        throw;
    } catch (const AppError &) {
        if (!target.failure.isEmpty())
            throw AppError(target.failure);
        throw;
    }
    file.commit();
}

bool FtpClient::exists(const QString &remoteName)
{
    requireConnection();
    try {
        perform(url(remoteName), remoteName, true);
    } catch (const Cancelled &) {
        throw;
    } catch (const AppError &) {
        long reply = 0;
        curl_easy_getinfo(m_handle->curl, CURLINFO_RESPONSE_CODE, &reply);
        if (reply == 550)
            return false;
        throw;
    }
    // The file's size (SIZE, reply 213) is what tells that it is there. A server without SIZE cannot
    // say; the caller's own record of the names it sent is then what keeps a file from being replaced.
    curl_off_t size = -1;
    curl_easy_getinfo(m_handle->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return size >= 0;
}

QString FtpClient::temporaryName(const QString &remoteName)
{
    return QStringLiteral("enviando_") + remoteName + QStringLiteral(".tmp");
}

void FtpClient::upload(const QString &localPath, const QString &remoteName)
{
    requireConnection();
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível abrir o arquivo '%1': %2").arg(localPath, file.errorString()));
    const QString partial = temporaryName(remoteName);
    const CommandList rename { "RNFR " + commandArgument(partial), "RNTO " + commandArgument(remoteName) };
    if (exists(remoteName))
        throw AppError(
            QStringLiteral("O servidor FTP já tem um arquivo '%1': ele não foi substituído").arg(remoteName));
    const auto store = [&] {
        CURL *curl = m_handle->curl;
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, static_cast<QIODevice *>(&file));
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, rename.get());
        const auto detach = qScopeGuard([curl] {
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, nullptr);
            curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
            curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
        });
        perform(url(partial), remoteName, false);
    };
    try {
        store();
    } catch (const Cancelled &) {
        throw;
    } catch (const AppError &) {
        if (file.error() != QFileDevice::NoError)
            throw AppError(
                QStringLiteral("Não foi possível ler o arquivo '%1': %2").arg(localPath, file.errorString()));
        removeQuietly(partial);
        throw;
    }
}

// Removes what a failed upload left on the server. The server may have removed it already, refuse
// it, or be gone: the upload's own failure is what the salesperson needs to hear, so this one is
// not reported. A server that stopped answering is not asked again.
void FtpClient::removeQuietly(const QString &remoteName)
{
    if (m_lastResult == CURLE_OPERATION_TIMEDOUT)
        return;
    const CommandList remove { "DELE " + commandArgument(remoteName) };
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_QUOTE, remove.get());
    const auto detach = qScopeGuard([curl] { curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr); });
    try {
        perform(url(QString()), remoteName, true);
    } catch (const Cancelled &) {
        throw;
    } catch (const AppError &) {
    }
}

void FtpClient::disconnect()
{
    close(true);
}

// Closing the handle says goodbye (QUIT) and closes the connection. It runs on the network thread
// and gets a few seconds: after that, or on a cancel, the sockets are shut and the handle closes at
// once. `pumping` lets the waiter run meanwhile; a destructor does not call back into a screen.
void FtpClient::close(bool pumping)
{
    m_connected = false;
    m_folder.clear();
    if (!m_handle)
        return;
    // The handle object stays alive here until the network thread is done with it, so a late stop()
    // never reaches a freed object.
    const std::unique_ptr<Handle> handle = std::move(m_handle);
    Handle *stopping = handle.get();
    std::future<void> closed = std::async(std::launch::async, [stopping] { curl_easy_cleanup(stopping->curl); });
    const auto deadline = std::chrono::steady_clock::now() + goodbyeLimit;
    bool stopped = false;
    while (closed.wait_for(pumpInterval) != std::future_status::ready) {
        const bool keepWaiting = !pumping || !m_waiter || m_waiter();
        if (!stopped && (!keepWaiting || std::chrono::steady_clock::now() > deadline)) {
            stopping->stop();
            stopped = true;
        }
    }
    closed.get();
    handle->curl = nullptr;
}

// Runs the request set up on the handle: on the network thread while the waiter runs here, or right
// here when there is no waiter. A cancel shuts the connection, so the request ends at once.
int FtpClient::run()
{
    CURL *curl = m_handle->curl;
    if (!m_waiter)
        return curl_easy_perform(curl);
    std::future<CURLcode> result = std::async(std::launch::async, [curl] { return curl_easy_perform(curl); });
    while (result.wait_for(pumpInterval) != std::future_status::ready) {
        if (!m_handle->cancelled && !m_waiter())
            m_handle->stop();
    }
    return result.get();
}

// Runs one request on the handle, reusing its open connection; `subject` is the folder or file the
// request is about, for the message.
void FtpClient::perform(const QByteArray &url, const QString &subject, bool noBody)
{
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, noBody ? 1L : 0L);
    m_lastResult = run();
    if (m_handle->cancelled) {
        close(false);
        throw Cancelled();
    }
    if (m_lastResult == CURLE_OK)
        return;
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    throw AppError(failureMessage(m_lastResult, reply, subject));
}

// The cause in words a salesperson understands, then the technical detail: the client's error number
// and the server's reply when it is one that reports a failure (4xx, 5xx; a 125 or 150 only says the
// transfer had started).
QString FtpClient::failureMessage(int result, long reply, const QString &subject) const
{
    QString cause;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        cause
            = QStringLiteral("Servidor FTP '%1' não encontrado: confira o nome do servidor nos parâmetros e a conexão "
                             "com a internet")
                  .arg(m_host);
        break;
    case CURLE_COULDNT_CONNECT:
        cause = QStringLiteral("Não foi possível conectar ao servidor FTP '%1' na porta %2").arg(m_host).arg(m_port);
        break;
    case CURLE_LOGIN_DENIED:
        cause = QStringLiteral("O servidor FTP '%1' recusou o usuário '%2' ou a senha").arg(m_host, m_user);
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        cause = QStringLiteral("O servidor FTP recusou o acesso a '%1'").arg(subject);
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        cause = QStringLiteral("O arquivo '%1' não foi encontrado no servidor FTP").arg(subject);
        break;
    case CURLE_UPLOAD_FAILED:
        cause = QStringLiteral("O servidor FTP recusou o arquivo '%1'").arg(subject);
        break;
    case CURLE_QUOTE_ERROR:
        cause = QStringLiteral("O servidor FTP recebeu o arquivo, mas não deixou dar a ele o nome '%1'").arg(subject);
        break;
    case CURLE_URL_MALFORMAT:
        cause = QStringLiteral("O nome '%1' não pode ser enviado ao servidor FTP").arg(subject);
        break;
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        cause = QStringLiteral("O servidor FTP não abriu a conexão de dados com este computador");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        cause = QStringLiteral("O servidor FTP '%1' parou de responder (nada chegou em %2 segundos)")
                    .arg(m_host)
                    .arg(m_timeLimit);
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        cause = subject.isEmpty()
            ? QStringLiteral("A conexão com o servidor FTP '%1' caiu").arg(m_host)
            : QStringLiteral("A conexão com o servidor FTP '%1' caiu durante a transferência de '%2'")
                  .arg(m_host, subject);
        break;
    default:
        cause = QStringLiteral("Falha na comunicação com o servidor FTP '%1'").arg(m_host);
    }
    QString detail = QStringLiteral("erro %1 do cliente FTP").arg(result);
    if (reply >= 400)
        detail += QStringLiteral(", resposta %1 do servidor").arg(reply);
    return cause + QStringLiteral(" (") + detail + u')';
}
