#pragma once

#include <QString>

#include <memory>

// The FTP client the program talks to the head office's server with: active data connections (the
// client listens and the server connects back), binary transfers, no time-out of its own. Each
// operation that fails raises AppError with a message in Portuguese, so a caller tells a refused
// login, a refused folder and a failed transfer apart by the operation that raised it.
//
// The password is handed to the FTP layer as a login option, never written into a URL, a message or
// a log. Folder and file names are sent exactly as given (one CWD with the whole folder); control
// characters in them are refused, so a name cannot smuggle a command onto the connection.
class FtpClient
{
public:
    FtpClient(const QString &host, int port, const QString &user, const QString &password);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Opens the control connection and logs in. On failure the client stays disconnected.
    void connect();
    bool isConnected() const { return m_connected; }

    // Changes the server folder (relative to the login folder unless it starts with "/").
    void changeDir(const QString &folder);

    // Fetches `remoteName` from the current server folder into the new file `localPath`; refuses when
    // that file already exists. A failure leaves no local file.
    void download(const QString &remoteName, const QString &localPath);

    // Sends the file `localPath` whole into the current server folder as `remoteName` (STOR, not
    // appending), replacing a file of that name when the server allows it.
    void upload(const QString &localPath, const QString &remoteName);

    // Closes the control connection; harmless when not connected.
    void disconnect();

private:
    struct Handle;

    void requireConnection() const;
    QByteArray url(const QString &fileName) const;
    void perform(const QByteArray &url, const QString &subject, bool noBody);

    QString m_host;
    int m_port;
    QString m_user;
    QString m_password;
    QString m_folder;
    bool m_connected = false;
    std::unique_ptr<Handle> m_handle;
};
