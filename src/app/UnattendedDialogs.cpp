/*
 * Each override reports its box through print() and returns at once, so the caller goes on without
 * waiting for anyone. The only state is the answer flag given at construction, and question()
 * alone reads it.
 */
#include "app/UnattendedDialogs.h"

#include <cstdio>

namespace
{

void print(const QString &caption, const QString &text)
{
    std::printf("%s\t%s\n", caption.toUtf8().constData(), displayedMessage(text).toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

void UnattendedDialogs::message(const QString &text)
{
    print(QStringLiteral("Tarumo"), text);
}

bool UnattendedDialogs::question(const QString &text, Default defaultButton)
{
    print(QStringLiteral("Aviso"), text);
    // The flag outranks the default button; without it, only a default of Yes yields true.
    return m_answerYes || defaultButton == Default::Yes;
}

std::optional<QString> UnattendedDialogs::inputBox(const QString &caption, const QString &prompt, const QString &)
{
    print(caption, prompt);
    // No value at all, which a caller can tell from an empty text.
    return std::nullopt;
}

QString UnattendedDialogs::openFile(const QString &caption, const QString &, const QString &)
{
    print(caption, QString());
    return {};
}

QString UnattendedDialogs::saveFile(const QString &caption, const QString &, const QString &, QString *)
{
    print(caption, QString());
    return {};
}

void UnattendedDialogs::error(const QString &text)
{
    print(QStringLiteral("Tarumo"), errorReportText(text));
}
