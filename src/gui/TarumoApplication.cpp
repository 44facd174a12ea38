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
    // Qt's own texts (context menus of edits, file chooser); message box buttons are set explicitly.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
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
