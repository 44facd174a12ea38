#pragma once

#include <QString>

#include <functional>
#include <memory>

// The FTP client the program talks to the head office's server with: active data connections (the
// client listens and the server connects back), binary transfers. Each operation that fails raises
// AppError with a message in Portuguese that names the cause first and the technical detail after
// it, so a caller tells a refused login, a refused folder and a failed transfer apart by the
// operation that raised it.
//
// No call waits for ever: connecting, each reply and each transfer end with an error when nothing
// arrives for the time limit. While a call waits, the waiter (when set) runs every few milliseconds
// on the caller's thread, so a screen keeps painting and can offer "Cancelar"; the network work runs
// meanwhile on a thread of its own and the caller's thread only returns once it ended.
//
// The password is handed to the FTP layer as a login option, never written into a URL, a message or
// a log. Folder and file names are sent exactly as given (one CWD with the whole folder); control
// characters in them are refused, so a name cannot smuggle a command onto the connection.
class FtpClient
{
public:
    // Runs while a call waits; returns false to cancel the call, which then raises Cancelled.
    using Waiter = std::function<bool()>;

    static constexpr int defaultTimeLimit = 30; // seconds without progress

    FtpClient(const QString &host, int port, const QString &user, const QString &password);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    void setTimeLimit(int seconds) { m_timeLimit = seconds; }
    void setWaiter(Waiter waiter) { m_waiter = std::move(waiter); }

    // Opens the control connection and logs in. On failure the client stays disconnected.
    void connect();
    bool isConnected() const { return m_connected; }

    // Changes the server folder (relative to the login folder unless it starts with "/").
    void changeDir(const QString &folder);

    // Fetches `remoteName` from the current server folder into the file `localPath`, replacing a file
    // of that name only once the new one is whole on the disk. A failure leaves the local folder as
    // it was.
    void download(const QString &remoteName, const QString &localPath);

    // True when the current server folder holds a file `remoteName`, as far as the server tells (its
    // reply to SIZE); false when it does not, or cannot say.
    bool exists(const QString &remoteName);

    // Sends the file `localPath` whole into the current server folder as `remoteName`. It travels
    // under a temporary name and takes `remoteName` only once the server confirmed all of it, so the
    // head office never sees a partial file under that name; a failed transfer removes the temporary
    // file where the server allows it. A file `remoteName` already on the server is never replaced:
    // the upload is refused before anything is sent.
    void upload(const QString &localPath, const QString &remoteName);

    // The name a file travels under until it arrived whole: neither starts like the exchange files nor
    // ends in ".txt", so a reader of the folder does not take it for one.
    static QString temporaryName(const QString &remoteName);

    // Says goodbye and closes the control connection; harmless when not connected. The goodbye is a
    // courtesy: a server that does not answer it holds the caller for a few seconds only.
    void disconnect();

private:
    struct Handle;

    void requireConnection() const;
    QByteArray url(const QString &fileName) const;
    void perform(const QByteArray &url, const QString &subject, bool noBody);
    int run();
    QString failureMessage(int result, long reply, const QString &subject) const;
    void removeQuietly(const QString &remoteName);
    void close(bool pumping);

    QString m_host;
    int m_port;
    QString m_user;
    QString m_password;
    QString m_folder;
    bool m_connected = false;
    int m_timeLimit = defaultTimeLimit;
    int m_lastResult = 0;
    Waiter m_waiter;
    std::unique_ptr<Handle> m_handle;
};
