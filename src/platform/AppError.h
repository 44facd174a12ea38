#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type of Tarumo: it carries the Portuguese text the user is shown.
class AppError : public std::exception
{
public:
    explicit AppError(const QString &message)
        : m_message(message)
        , m_utf8(message.toUtf8())
    {
    }
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Long work that the user stopped ("Cancelar"). Whatever raises it leaves everything as it was
// before the work started, or says what it left changed, so a screen only has to show the message.
class Cancelled : public AppError
{
public:
    Cancelled()
        : AppError(QStringLiteral("Operação cancelada; nada foi alterado"))
    {
    }
    // For work that cannot leave everything as it was: the message says what stayed changed.
    explicit Cancelled(const QString &message)
        : AppError(message)
    {
    }
};
