#include "platform/FtpClient.h"

#include "platform/AppError.h"
#include "platform/CheckedFile.h"
#include "platform/FtpClientCalls.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>

namespace
{

void initCurlOnce()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw AppError(QStringLiteral("Não foi possível iniciar o cliente FTP."));
}

// Where a download goes, how much of it was written, and why writing it failed: the callback
// cannot throw through libcurl.
struct DownloadTarget {
    CheckedFile *file;
    qint64 written = 0;
    QString failure;
};

size_t writeToFile(char *data, size_t size, size_t count, void *target)
{
    auto &download = *static_cast<DownloadTarget *>(target);
    try {
        download.file->write(QByteArrayView(data, qsizetype(size * count)));
        download.written += qint64(size * count);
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

size_t writeToBuffer(char *data, size_t size, size_t count, void *buffer)
{
    static_cast<QByteArray *>(buffer)->append(data, qsizetype(size * count));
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

// The size in a line of a folder listing naming `name`: the Unix form ("-rw-r--r-- 1 owner group 88495
// Mar 05 14:07 name") or the DOS form ("03-05-14  02:07PM  88495 name"). -1 when the line is not
// about that file, -2 when it is but shows no size that can be read.
qint64 sizeInListing(const QString &line, const QString &name)
{
    const QStringList fields = line.simplified().split(u' ');
    if (line.trimmed() == name)
        return -2; // a listing of names only
    if (fields.size() < 4 || !line.trimmed().endsWith(u' ' + name))
        return -1;
    if (fields.first().size() > 1 && fields.first().front() == u'-' && fields.size() >= 9) {
        bool ok = false;
        const qint64 size = fields[4].toLongLong(&ok);
        return ok ? size : -2;
    }
    bool ok = false;
    const qint64 size = fields[2].toLongLong(&ok);
    return ok ? size : -2;
}

QString incompleteDownload(const QString &remoteName, qint64 arrived, qint64 expected)
{
    return QStringLiteral("O arquivo '%1' chegou incompleto do servidor FTP: %2 de %3 bytes")
        .arg(remoteName)
        .arg(arrived)
        .arg(expected);
}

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
            os::shutDownSocket(socket);
    }

    static curl_socket_t openSocket(void *handle, curlsocktype, curl_sockaddr *address)
    {
        auto &self = *static_cast<Handle *>(handle);
        const curl_socket_t socket = os::openSocket(*address);
        if (socket != CURL_SOCKET_BAD) {
            const std::lock_guard lock(self.mutex);
            self.sockets.insert(socket);
            if (self.cancelled)
                os::shutDownSocket(socket);
        }
        return socket;
    }

    static int closeSocket(void *handle, curl_socket_t socket)
    {
        auto &self = *static_cast<Handle *>(handle);
        const std::lock_guard lock(self.mutex);
        self.sockets.erase(socket);
        return os::closeSocket(socket);
    }

    static int progress(void *handle, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
    {
        auto &self = *static_cast<Handle *>(handle);
        self.received = received;
        return self.cancelled ? 1 : 0;
    }

    CURL *curl = nullptr;
    std::atomic<bool> cancelled = false;
    std::atomic<qint64> received = 0; // bytes of the running download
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
    } catch (...) {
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
    } catch (...) {
        m_folder = previous;
        throw;
    }
}

bool FtpClient::download(const QString &remoteName, const QString &localPath)
{
    requireConnection();
    const qint64 expected = size(remoteName);
    // The file appears only once it arrived whole and is on the disk: a broken transfer or a full
    // disk leaves no partial file behind.
    CheckedFile file(localPath);
    DownloadTarget target { &file, 0, {} };
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
    m_expected = qMax(expected, qint64(0));
    const auto detach = qScopeGuard([this, curl] {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
        m_expected = -1;
    });
    try {
        perform(url(remoteName), remoteName, false);
    } catch (const AppError &) {
        if (!target.failure.isEmpty())
            throw AppError(target.failure);
        if (m_lastResult == CURLE_PARTIAL_FILE && expected >= 0)
            throw AppError(incompleteDownload(remoteName, target.written, expected));
        throw;
    }
    // A server, or something on the way, may end the data early and still report the transfer
    // complete: only the size tells.
    if (expected >= 0 && target.written != expected)
        throw AppError(incompleteDownload(remoteName, target.written, expected));
    file.commit();
    return expected >= 0;
}

qint64 FtpClient::size(const QString &remoteName)
{
    requireConnection();
    try {
        perform(url(remoteName), remoteName, true);
    } catch (const AppError &) {
        if (lastReply() == 550)
            return absent;
        throw;
    }
    curl_off_t size = -1;
    curl_easy_getinfo(m_handle->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return size >= 0 ? qint64(size) : listedSize(remoteName);
}

// A server that refuses SIZE still lists its folder.
qint64 FtpClient::listedSize(const QString &remoteName)
{
    const QString listing = QString::fromUtf8(fetch(url(QString()), remoteName, false));
    qint64 result = absent;
    for (const QString &line : listing.split(u'\n')) {
        const qint64 size = sizeInListing(line, remoteName);
        if (size != -1)
            result = size >= 0 ? size : sizeUnknown;
    }
    return result;
}

QStringList FtpClient::names()
{
    requireConnection();
    QStringList result;
    for (const QString &line : QString::fromUtf8(fetch(url(QString()), QString(), true)).split(u'\n'))
        if (!line.trimmed().isEmpty())
            result << line.trimmed();
    return result;
}

// The folder's listing: its names only (NLST) or its lines (LIST).
QByteArray FtpClient::fetch(const QByteArray &url, const QString &subject, bool namesOnly)
{
    QByteArray listing;
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
    const auto detach = qScopeGuard([curl] {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
    });
    perform(url, subject, false);
    return listing;
}

void FtpClient::remove(const QString &remoteName)
{
    requireConnection();
    runCommands({ "DELE " + commandArgument(remoteName) }, remoteName);
}

// Commands of their own (a rename, a removal), sent in the current server folder.
void FtpClient::runCommands(std::initializer_list<QByteArray> commands, const QString &subject)
{
    const CommandList list(commands);
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, list.get());
    const auto detach = qScopeGuard([curl] { curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr); });
    perform(url(QString()), subject, true);
}

namespace
{
const QString temporaryStart = QStringLiteral("enviando_");
const QString temporaryEnd = QStringLiteral(".tmp");
} // namespace

QString FtpClient::temporaryName(const QString &remoteName)
{
    return temporaryStart + remoteName + temporaryEnd;
}

void FtpClient::removeTemporaries(const QString &namePrefix)
{
    requireConnection();
    try {
        for (const QString &name : names())
            if (name.startsWith(temporaryStart + namePrefix) && name.endsWith(temporaryEnd))
                remove(name);
    } catch (const AppError &) {
        // Litter that stays is removed at the next transmission; this one goes on.
    }
}

void FtpClient::upload(
    const QString &localPath, const QString &remoteName, const std::function<void(qint64 bytes)> &whole)
{
    requireConnection();
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível abrir o arquivo '%1': %2").arg(localPath, file.errorString()));
    const QString partial = temporaryName(remoteName);
    const QByteArray renameFrom = "RNFR " + commandArgument(partial);
    const QByteArray renameTo = "RNTO " + commandArgument(remoteName);
    if (size(remoteName) != absent)
        throw AppError(
            QStringLiteral("O servidor FTP já tem um arquivo '%1': ele não foi substituído").arg(remoteName));
    try {
        store(file, partial, remoteName);
        checkStoredSize(partial, file.size(), remoteName);
        if (whole)
            whole(file.size());
    } catch (const AppError &) {
        if (file.error() != QFileDevice::NoError)
            throw AppError(
                QStringLiteral("Não foi possível ler o arquivo '%1': %2").arg(localPath, file.errorString()));
        removeQuietly(partial);
        throw;
    }
    m_cancellable = false;
    const auto cancellable = qScopeGuard([this] { m_cancellable = true; });
    try {
        runCommands({ renameFrom, renameTo }, remoteName);
    } catch (...) {
        // Where the rename did not happen, the file under the temporary name can no longer take the
        // final name late either once it is gone; where it did, there is nothing to remove.
        removeQuietly(partial);
        throw;
    }
}

void FtpClient::store(QIODevice &file, const QString &temporary, const QString &remoteName)
{
    CURL *curl = m_handle->curl;
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const auto detach = qScopeGuard([curl] {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, nullptr);
        curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    });
    perform(url(temporary), remoteName, false);
}

// The server's word that the transfer is complete is not enough: a connection cut on the way may
// still be answered with it. What it holds must be the whole file.
void FtpClient::checkStoredSize(const QString &temporary, qint64 expected, const QString &remoteName)
{
    const qint64 stored = size(temporary);
    if (stored == expected)
        return;
    if (stored == sizeUnknown)
        throw AppError(QStringLiteral("O servidor FTP não informou o tamanho do arquivo '%1' recebido: sem ele não há "
                                      "como saber se o arquivo chegou inteiro")
                           .arg(remoteName));
    if (stored == absent)
        throw AppError(QStringLiteral("O servidor FTP confirmou o arquivo '%1', mas não o guardou").arg(remoteName));
    throw AppError(QStringLiteral("O servidor FTP guardou %1 de %2 bytes do arquivo '%3': a transferência não chegou "
                                  "inteira")
                       .arg(stored)
                       .arg(expected)
                       .arg(remoteName));
}

// Removes what a failed upload left on the server. The server may have removed it already, refuse
// it, or be gone: the upload's own failure is what the salesperson needs to hear, so this one is
// not reported. A server that stopped answering is not asked again.
void FtpClient::removeQuietly(const QString &remoteName)
{
    if (m_lastResult == CURLE_OPERATION_TIMEDOUT || !m_handle)
        return;
    try {
        remove(remoteName);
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
    m_handle->received = 0;
    std::future<CURLcode> result = std::async(std::launch::async, [curl] { return curl_easy_perform(curl); });
    while (result.wait_for(pumpInterval) != std::future_status::ready) {
        if (m_progress && m_expected >= 0 && m_handle->received > 0)
            m_progress(m_handle->received, m_expected);
        // Past the point where a cancel could still leave everything as it was, the window keeps
        // painting but the call runs on.
        if (!m_waiter() && m_cancellable && !m_handle->cancelled)
            m_handle->stop();
    }
    const CURLcode code = result.get();
    if (m_progress && m_expected >= 0 && code == CURLE_OK)
        m_progress(m_handle->received, m_expected);
    return code;
}

long FtpClient::lastReply() const
{
    long reply = 0;
    curl_easy_getinfo(m_handle->curl, CURLINFO_RESPONSE_CODE, &reply);
    return reply;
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
    throw AppError(failureMessage(m_lastResult, lastReply(), subject));
}

// The cause in words a salesperson understands, then the technical detail: the client's error number
// and the server's reply when it is one that reports a failure (4xx, 5xx; a 125 or 150 only says the
// transfer had started).
QString FtpClient::failureMessage(int result, long reply, const QString &subject) const
{
    QString cause = serverCause(reply, subject);
    if (cause.isEmpty())
        cause = clientCause(result, subject);
    QString detail = QStringLiteral("erro %1 do cliente FTP").arg(result);
    if (reply >= 400)
        detail += QStringLiteral(", resposta %1 do servidor").arg(reply);
    return cause + QStringLiteral(" (") + detail + u')';
}

// A server that says why it failed is believed first: a busy or full server is a matter for the
// head office, not for the salesperson's connection.
QString FtpClient::serverCause(long reply, const QString &subject) const
{
    switch (reply) {
    case 421:
        return QStringLiteral("O servidor FTP '%1' está ocupado ou fora de serviço (recusou a conexão: há usuários "
                              "demais conectados ou ele está sendo desligado); tente de novo em alguns minutos e, "
                              "se continuar, avise a matriz")
            .arg(m_host);
    case 451:
        return QStringLiteral("O servidor FTP '%1' falhou ao gravar ou ler '%2' no próprio disco (em geral, disco "
                              "cheio na matriz); avise a matriz")
            .arg(m_host, subject);
    case 452:
    case 552:
        return QStringLiteral("O servidor FTP '%1' está sem espaço em disco para '%2'; avise a matriz")
            .arg(m_host, subject);
    case 553:
        return QStringLiteral("O servidor FTP recusou o nome de arquivo '%1'").arg(subject);
    default:
        return QString();
    }
}

// The cause the FTP library tells, in words a salesperson understands.
QString FtpClient::clientCause(int result, const QString &subject) const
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
    return cause;
}
