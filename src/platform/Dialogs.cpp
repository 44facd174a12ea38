/*
 * Keeps two global pointers, neither owned, and hands out the installed dialogs before the default
 * ones; two helpers fit message texts for display.
 */
#include "platform/Dialogs.h"

#include "platform/AppError.h"

#include <QLatin1Char>

namespace
{

Dialogs *installed = nullptr;
Dialogs *defaultDialogs = nullptr;

} // namespace

Dialogs &Dialogs::instance()
{
    if (installed)
        return *installed;
    if (!defaultDialogs)
        throw AppError(QStringLiteral("Nenhuma caixa de diálogo disponível."));
    return *defaultDialogs;
}

void Dialogs::setInstance(Dialogs *dialogs)
{
    installed = dialogs;
}

void Dialogs::setDefaultInstance(Dialogs *dialogs)
{
    defaultDialogs = dialogs;
}

QString errorReportText(const QString &text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('.')))
        return text;
    return text + QLatin1Char('.');
}

QString displayedMessage(const QString &text)
{
    QString shown = text;
    // Pairs go first: were lone returns replaced before them, "\r\n" would become two line breaks
    // instead of one.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
