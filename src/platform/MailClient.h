#pragma once

#include <QString>

#include <functional>
#include <memory>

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

    // The system's own hand-over, from the file of this system (MailClient_posix.cpp: XdgEmail).
    static std::unique_ptr<MailClient> system();
};
