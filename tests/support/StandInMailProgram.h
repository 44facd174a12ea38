#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in "xdg-email" first on PATH while it lives: it records the arguments of its last run and
// exits with the code the test chooses.
class StandInMailProgram
{
public:
    explicit StandInMailProgram(int exitCode = 0)
        : m_oldPath(qgetenv("PATH"))
    {
        setExitCode(exitCode);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~StandInMailProgram() { qputenv("PATH", m_oldPath); }
    StandInMailProgram(const StandInMailProgram &) = delete;
    StandInMailProgram &operator=(const StandInMailProgram &) = delete;

    // The code it ends with; `stayOpen` keeps it running, as a mail program whose window the user has
    // not closed yet, until release().
    void setExitCode(int code, bool stayOpen = false)
    {
        QFile::remove(releasePath());
        QFile script(m_dir.filePath(QStringLiteral("xdg-email")));
        script.open(QIODevice::WriteOnly | QIODevice::Truncate);
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/args\"\n");
        if (stayOpen)
            script.write("while [ ! -e \"$(dirname \"$0\")/release\" ]; do sleep 0.05; done\n");
        script.write("exit " + QByteArray::number(code) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void release()
    {
        QFile file(releasePath());
        file.open(QIODevice::WriteOnly);
    }

    bool ran() const { return QFile::exists(argsPath()); }
    // The arguments of the last run, in order.
    QStringList arguments() const
    {
        QFile file(argsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList result = QString::fromUtf8(file.readAll()).split(QChar(u'\0'));
        result.removeLast(); // after the last terminator
        return result;
    }

private:
    QString argsPath() const { return m_dir.filePath(QStringLiteral("args")); }
    QString releasePath() const { return m_dir.filePath(QStringLiteral("release")); }

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};
