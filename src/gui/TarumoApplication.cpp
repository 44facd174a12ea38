#include "gui/TarumoApplication.h"

#include "gui/DesktopKeys.h"
#include "gui/MessageBoxDialogs.h"
#include "platform/AppError.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TarumoApplication::TarumoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    Dialogs::setDefaultInstance(&messageBoxDialogs());
    installDesktopKeys();
    useBrazilianPortuguese(*this);
}

// Message box buttons are set explicitly; the program's own numbers and dates go through the
// regional module and never through the default locale.
QTranslator *useBrazilianPortuguese(QCoreApplication &app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    auto *translator = new QTranslator(&app);
    if (!translator->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

bool TarumoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        reportCurrentException();
        return false;
    }
}

void reportCurrentException()
{
    try {
        throw;
    } catch (const AppError &error) {
        Dialogs::instance().error(error.message());
    } catch (const Cancelled &cancelled) {
        // Cancellable work runs under LongWork, which shows a cancel on the status line; one that
        // gets here anyway is told in the same box, in its own words.
        Dialogs::instance().error(cancelled.message());
    } catch (const std::exception &error) {
        Dialogs::instance().error(QString::fromLocal8Bit(error.what()));
    }
}

bool guarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const std::exception &) {
        reportCurrentException();
        return false;
    }
}
