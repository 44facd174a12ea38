#pragma once

#include "platform/MailClient.h"

#include <QStringList>

// The hand-over through the freedesktop "xdg-email" command, found on PATH and run with an argument
// list (never through a shell). The address travels inside a "mailto:" URI with every special
// character percent-encoded, so what the user typed can never be read as an option. The command
// cannot tell a message the user discarded from one sent: exit code 0 means the mail program has it;
// the command missing, crashing or ending with any other code is a failure, named by its code.
class XdgEmail : public MailClient
{
public:
    explicit XdgEmail(QString program = QStringLiteral("xdg-email"));
    void send(const MailMessage &message, Done done) override;

    // The argument list `send` runs the program with.
    static QStringList arguments(const MailMessage &message);
    // The failure told for exit code `code` of the command (empty for 0).
    static QString failureText(int code, const MailMessage &message);

private:
    QString m_program;
};
