#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// An exception that carries the Portuguese text the user is shown; what() gives it in UTF-8.
class ShownException : public std::exception
{
public:
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

protected:
    explicit ShownException(const QString &message)
        : m_message(message)
        , m_utf8(message.toUtf8())
    {
    }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The one error type of Tarumo: something failed, and its text says what.
class AppError : public ShownException
{
public:
    explicit AppError(const QString &message)
        : ShownException(message)
    {
    }
};

// Long work that the user stopped ("Cancelar"). It is no error: a handler of AppError lets it pass,
// so a failure's recovery (a message, a retry, a fallback) never runs for a cancel. Whatever raises it
// leaves everything as it was before the work started, or says what it left changed, so a screen only
// has to show the message.
class Cancelled : public ShownException
{
public:
    Cancelled()
        : ShownException(QStringLiteral("Operação cancelada; nada foi alterado"))
    {
    }
    // For work that cannot leave everything as it was: the message says what stayed changed.
    explicit Cancelled(const QString &message)
        : ShownException(message)
    {
    }
};
