#pragma once

#include <QString>

#include <functional>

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
    // Told once the mail program has answered: an empty text when it took the message, otherwise
    // what went wrong, in words for the user.
    using Done = std::function<void(const QString &failure)>;

    virtual ~MailClient() = default;
    // Starts the hand-over and returns at once: the mail program may keep its window open for as long
    // as the user likes. `done` runs later on this thread, from the event loop, even when whoever
    // called has gone away in between.
    virtual void send(const MailMessage &message, Done done) = 0;
};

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
