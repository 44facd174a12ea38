/*
 * Checks that an exception thrown inside an event handler or a slot ends as an error message to
 * the user, with the event loop still running. main builds one TarumoApplication on the offscreen
 * platform, and the tests run under it. The two failure tests create a ScriptedDialogs before
 * anything can throw and afterwards compare the texts it collected.
 */
#include "gui/TarumoApplication.h"
#include "platform/AppError.h"
#include "support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// An object whose handler fails, as a screen's handler does when the engine refuses an operation.
class Failing : public QObject
{
public:
    // Numbers above QEvent::User are left to programs, so these two types can't collide with Qt's
    // own events.
    static inline const QEvent::Type appErrorEvent = QEvent::Type(QEvent::User + 1);
    static inline const QEvent::Type stdErrorEvent = QEvent::Type(QEvent::User + 2);

    // Types other than the two go on to QObject, which handles timers, deferred deletion and the
    // rest.
    bool event(QEvent *event) override
    {
        if (event->type() == appErrorEvent)
            throw AppError(QStringLiteral("Não é possível realizar esta operação em um arquivo vazio"));
        if (event->type() == stdErrorEvent)
            throw std::runtime_error("sem memória");
        return QObject::event(event);
    }
};

} // namespace

TEST(TarumoApplication, AnErrorInAHandlerIsReportedAndTheProgramGoesOn)
{
    ScriptedDialogs dialogs;
    Failing failing;

    // sendEvent delivers before it returns, so this failure is reported first. The event lives on
    // the stack; the posted one below needs new, because the queue deletes it.
    QEvent sent(Failing::appErrorEvent);
    EXPECT_FALSE(QCoreApplication::sendEvent(&failing, &sent));
    QCoreApplication::postEvent(&failing, new QEvent(Failing::stdErrorEvent));
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(later) << "events after the failing one are still delivered";
    EXPECT_EQ(dialogs.errors(),
        (QStringList { QStringLiteral("Não é possível realizar esta operação em um arquivo vazio"),
            QStringLiteral("sem memória") }));
}

TEST(TarumoApplication, AFailingButtonKeepsWorking)
{
    ScriptedDialogs dialogs;
    QPushButton button(QStringLiteral("&Gravar"));
    int clicks = 0;
    // The counter rises before it is tested, so the first click throws and the second one gets
    // through.
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1)
            throw AppError(QStringLiteral("Arquivo não está em modo de edição ou inserção"));
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // The exception leaves in the middle of the release handling, which must not leave the button
    // drawn as pressed.
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(dialogs.errors(), QStringList { QStringLiteral("Arquivo não está em modo de edição ou inserção") });
}

TEST(TarumoApplication, QtTextsAreInPortuguese)
{
    // No translator is installed here, so the text depends on the application object built in
    // main.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Desfazer"));
}

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TarumoApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
