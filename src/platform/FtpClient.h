#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

#include <functional>
#include <memory>

class QIODevice;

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
    // How much of a download has arrived: `done` bytes of `total` (0 when the size is not known).
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // What size() answers besides a size in bytes.
    static constexpr qint64 absent = -1; // the server has no file of that name
    static constexpr qint64 sizeUnknown = -2; // the server holds it but tells no size

    static constexpr int defaultTimeLimit = 30; // seconds without progress

    FtpClient(const QString &host, int port, const QString &user, const QString &password);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    void setTimeLimit(int seconds) { m_timeLimit = seconds; }
    void setWaiter(Waiter waiter) { m_waiter = std::move(waiter); }
    // Told while a download runs, with the waiter.
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Opens the control connection and logs in. On failure the client stays disconnected.
    void connect();
    bool isConnected() const { return m_connected; }

    // Changes the server folder (relative to the login folder unless it starts with "/").
    void changeDir(const QString &folder);

    // Fetches `remoteName` from the current server folder into the file `localPath`, replacing a file
    // of that name only once the new one is whole on the disk. A failure leaves the local folder as
    // it was. What arrived is measured against the size the server tells (SIZE, or its listing where
    // SIZE is refused): a shorter or longer file is a failed download, even when the server said the
    // transfer was complete. Returns false when the server told no size at all, so that nobody can
    // say the file arrived whole.
    bool download(const QString &remoteName, const QString &localPath);

    // The size in bytes of the file `remoteName` in the current server folder, from its reply to SIZE
    // or, where SIZE is refused, from the folder's listing; `absent` when there is no such file,
    // `sizeUnknown` when the server lists it without a size it is possible to read.
    qint64 size(const QString &remoteName);

    // The names in the current server folder (NLST).
    QStringList names();

    // Deletes the file `remoteName` from the current server folder.
    void remove(const QString &remoteName);

    // Sends the file `localPath` whole into the current server folder as `remoteName`. It travels
    // under a temporary name and takes `remoteName` only once the server confirmed all of it and
    // holds exactly the local size, so the head office never sees a partial file under that name; a
    // failed transfer removes the temporary file where the server allows it. A file `remoteName`
    // already on the server is never replaced: the upload is refused before anything is sent.
    //
    // `whole`, when given, runs once the server holds the whole file under the temporary name, with
    // its size, just before the rename: the caller records there what it is about to hand over, and
    // an error it raises stops the upload. From then on the call cannot be cancelled: the rename runs
    // to its reply or its time limit, since a cancel could no longer say whether the file arrived.
    void upload(
        const QString &localPath, const QString &remoteName, const std::function<void(qint64 bytes)> &whole = {});

    // Removes, quietly, what uploads of names starting with `namePrefix` left under their temporary
    // names (a cut transfer, a cancel, a server that stopped answering). Other names, among them those
    // other programs are still sending, stay.
    void removeTemporaries(const QString &namePrefix);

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
    void runCommands(std::initializer_list<QByteArray> commands, const QString &subject);
    QByteArray fetch(const QByteArray &url, const QString &subject, bool namesOnly);
    qint64 listedSize(const QString &remoteName);
    void store(QIODevice &file, const QString &temporary, const QString &remoteName);
    void checkStoredSize(const QString &temporary, qint64 expected, const QString &remoteName);
    int run();
    long lastReply() const;
    QString failureMessage(int result, long reply, const QString &subject) const;
    QString serverCause(long reply, const QString &subject) const;
    QString clientCause(int result, const QString &subject) const;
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
    bool m_cancellable = true;
    qint64 m_expected = -1; // size of the running download, for its progress; -1 when none runs
    Waiter m_waiter;
    Progress m_progress;
    std::unique_ptr<Handle> m_handle;
};
