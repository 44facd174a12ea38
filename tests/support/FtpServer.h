#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server (pyftpdlib, see ftp_server.py) on 127.0.0.1 and a free port, serving a temporary
// root folder to one user with pyftpdlib's permission letters (read-only "elr" by default; "elrw" lets
// the user store files, "elrwfd" also rename and delete them), behaving as `behaviour` says (see
// ftp_server.py: "normal", "stall", "cut-upload", "truncate-upload", "rename-reply-lost", "no-size" and
// more, joined with "," where several apply); stopped when the object goes. Debian's own
// interpreter is used because the python3 first on PATH does not see Debian's Python packages.
class FtpServer
{
public:
    FtpServer(const QString &user, const QString &password, const QString &permissions = QStringLiteral("elr"),
        const QString &behaviour = QStringLiteral("normal"))
    {
        const QString script
            = qEnvironmentVariable("TARUMO_TEST_SOURCE_DIR") + QStringLiteral("/tests/support/ftp_server.py");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
            { script, root(), user, password, m_logDir.filePath(QStringLiteral("commands.log")), permissions,
                behaviour });
        if (!m_process.waitForStarted(10000))
            return;
        while (m_port == 0 && m_process.state() == QProcess::Running && m_process.waitForReadyRead(10000)) {
            if (m_process.canReadLine())
                m_port = m_process.readLine().trimmed().toInt();
        }
    }

    ~FtpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    FtpServer(const FtpServer &) = delete;
    FtpServer &operator=(const FtpServer &) = delete;

    bool isRunning() const { return m_port != 0; }
    int port() const { return m_port; }
    QString root() const { return m_root.path(); }

    // The commands the server received so far, one per line ("CWD pub", "RETR x.txt"); PASS without
    // its argument.
    QStringList commands() const
    {
        QFile log(m_logDir.filePath(QStringLiteral("commands.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_root;
    QTemporaryDir m_logDir;
    QProcess m_process;
    int m_port = 0;
};
