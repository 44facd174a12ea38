#pragma once

#include <QString>

// One e-mail handed to the user's mail program: a single "To" address, subject, one-line body and
// one attached file (its display name is the file's own name).
struct MailMessage {
    QString to;
    QString subject;
    QString body;
    QString attachmentPath;
};

// The user's mail program, which shows the message for a last check before it goes out.
class MailClient
{
public:
    // Outcomes of a hand-over: handed over, cancelled by the user or no mail program; any other
    // value is an error code of the mail program.
    static constexpr int handedOver = 0;
    static constexpr int userAbort = 1;

    virtual ~MailClient() = default;
    virtual int send(const MailMessage &message) = 0;
};

// The hand-over through the freedesktop "xdg-email" command, found on PATH and run with an argument
// list (never through a shell). The address travels inside a "mailto:" URI with every special
// character percent-encoded, so what the user typed can never be read as an option. Exit codes:
// 0 handed over; the command missing or unable to start, or reporting that no mail program is set
// up (its code 3), count as userAbort; any other exit code is returned as the error code.
class XdgEmail : public MailClient
{
public:
    explicit XdgEmail(QString program = QStringLiteral("xdg-email"));
    int send(const MailMessage &message) override;

    // The argument list `send` runs the program with.
    static QStringList arguments(const MailMessage &message);

private:
    QString m_program;
};
