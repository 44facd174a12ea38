/*
 * Runs the mail command and blocks the calling thread until it ends, returning its exit code; a
 * failed start, a crash and a missing mail program all come back as userAbort.
 */
#include "platform/MailClient.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// xdg-email's exit code when no mail program is available.
constexpr int noMailProgram = 3;

} // namespace

XdgEmail::XdgEmail(QString program)
    : m_program(std::move(program))
{
}

QStringList XdgEmail::arguments(const MailMessage &message)
{
    // Percent-encoding keeps "@" but turns a "+" in the address into "%2B".
    return { u"--utf8"_s, u"--subject"_s, message.subject, u"--body"_s, message.body, u"--attach"_s,
        message.attachmentPath, u"mailto:"_s + QString::fromLatin1(QUrl::toPercentEncoding(message.to, "@")) };
}

int XdgEmail::send(const MailMessage &message)
{
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments(message));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // The -1 lifts the default limit of 30 seconds on waiting for the end.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return userAbort;
    if (process.exitStatus() != QProcess::NormalExit)
        return userAbort;
    const int code = process.exitCode();
    return code == noMailProgram ? userAbort : code;
}
