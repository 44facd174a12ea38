#include "gui/MessageBoxDialogs.h"
#include "gui/TarumoApplication.h"
#include "platform/AppError.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

// A full stop is added unless the text already ends in one or is empty. Other closing marks don't
// count, so "Exclusão Não Permitida!" becomes "Exclusão Não Permitida!.".
TEST(Dialogs, ErrorReportAddsTheFinalFullStop)
{
    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        { "Senha Inválida", "Senha Inválida." },
        { "Tabela não encontrada: Clientes.DB", "Tabela não encontrada: Clientes.DB." },
        { "Arquivo vazio.", "Arquivo vazio." },
        { "Exclusão Não Permitida!", "Exclusão Não Permitida!." },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorReportText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(Dialogs, CarriageReturnsBreakLines)
{
    EXPECT_EQ(displayedMessage(QStringLiteral("Cliente com débitos\rVencidos")),
        QStringLiteral("Cliente com débitos\nVencidos"));
    // A carriage return followed by a line feed counts as one break; replacing the return alone
    // would give "a\n\nb", with an empty line between.
    EXPECT_EQ(displayedMessage(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
}

TEST(Dialogs, GuardedReportsErrorsAndSaysWhetherTheActionEnded)
{
    ScriptedDialogs dialogs;
    // Constructing the scripted object is enough to make it the current Dialogs instance, which is
    // where guarded sends its reports.
    EXPECT_EQ(&Dialogs::instance(), &dialogs);
    EXPECT_TRUE(guarded([] {}));
    // Both the program's own AppError and a standard exception are caught, their text goes to
    // error(), and the result is false. An action that returns normally gives true and reports
    // nothing.
    EXPECT_FALSE(guarded([] { throw AppError(QStringLiteral("Registro bloqueado")); }));
    EXPECT_FALSE(guarded([] { throw std::runtime_error("falha de disco"); }));
    EXPECT_EQ(
        dialogs.errors(), (QStringList { QStringLiteral("Registro bloqueado"), QStringLiteral("falha de disco") }));
}

TEST(Dialogs, ScriptedDialogsAnswerInOrderAndFlagSurprises)
{
    {
        // The inner block ends this object's life before the failure checks below create their
        // own, so just one scripted instance exists at a time.
        ScriptedDialogs dialogs;
        dialogs.answerQuestion(true);
        dialogs.answerQuestion(false);
        dialogs.answerInput(QStringLiteral("000123"));
        dialogs.answerInput(std::nullopt);
        dialogs.answerOpenFile(QStringLiteral("/tmp/a.txt"));
        Dialogs &ask = Dialogs::instance();
        EXPECT_TRUE(ask.question(QStringLiteral("Confirma Exclusão do Pedido ?")));
        EXPECT_FALSE(ask.question(QStringLiteral("Outra ?")));
        EXPECT_EQ(ask.inputBox(QStringLiteral("Tarumo"), QStringLiteral("Código"), {}), QStringLiteral("000123"));
        EXPECT_EQ(ask.inputBox(QStringLiteral("Tarumo"), QStringLiteral("Código"), {}), std::nullopt);
        EXPECT_EQ(ask.openFile(QStringLiteral("Abrir"), QStringLiteral("/tmp"), {}), QStringLiteral("/tmp/a.txt"));
        ask.message(QStringLiteral("Senha Inválida!"));
        // Six calls were made: two questions, two input boxes, one file chooser and one message.
        // They are logged in call order, so index 2 is the first input box.
        ASSERT_EQ(dialogs.calls().size(), 6);
        EXPECT_EQ(dialogs.calls()[2].caption, QStringLiteral("Tarumo"));
        EXPECT_EQ(dialogs.messages(), QStringList { QStringLiteral("Senha Inválida!") });
    }
    // The macro passes when the statement raises exactly one non-fatal failure containing the
    // given text. An unscripted question must therefore both flag itself and answer false, since a
    // true answer would raise a second failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            EXPECT_FALSE(Dialogs::instance().question(QStringLiteral("Confirma ?")));
        },
        "unexpected question");
    // The unused answer is reported when the object is destroyed, so it has to be created inside
    // the statement for the macro to catch the failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.answerQuestion(true);
        },
        "answers left unused");
}

namespace
{

// Runs `act` on the modal dialog once it is up, as the user would answer it.
void whenDialogShows(std::function<void(QWidget *)> act)
{
    // The call that opens a dialog doesn't return until it closes, but its event loop still runs
    // timers. This one looks for a modal widget every 5 ms, so it must be started before that
    // call.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            // Stopping comes before act, because act may run an event loop of its own, as the file
            // chooser test does while waiting, and a live timer would then enter the handler again
            // for the same dialog. The timer is inside its own signal here, hence deleteLater
            // rather than delete.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(5);
}

QStringList buttonTexts(QMessageBox *box)
{
    QStringList texts;
    for (QAbstractButton *button : box->buttons())
        texts << button->text();
    // Button order differs between platforms and styles; sorting gives one fixed order, such as
    // "&Não" before "&Sim".
    texts.sort();
    return texts;
}

// The label must match exactly, including the & that marks the shortcut letter: "Sim" would not
// find "&Sim".
void clickButton(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == text)
            button->click();
}

} // namespace

TEST(Dialogs, RealBoxesHaveTheProgramsCaptionsAndButtons)
{
    Dialogs &real = messageBoxDialogs();
    QString seen;
    whenDialogShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // A fatal assertion returns from the function it stands in, here the lambda and not the
        // test, and it compiles because the lambda returns void.
        ASSERT_NE(box, nullptr);
        // Title, text and buttons are joined into one string while the box is still open, so a
        // single comparison after the call covers them.
        seen = box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|')
            + buttonTexts(box).join(QLatin1Char(','));
        clickButton(box, QStringLiteral("OK"));
    });
    real.message(QStringLiteral("Cliente com débitos\rVencidos"));
    EXPECT_EQ(seen, QStringLiteral("Tarumo|Cliente com débitos\nVencidos|OK"));

    whenDialogShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        seen = box->windowTitle() + QLatin1Char('|') + box->text();
        clickButton(box, QStringLiteral("OK"));
    });
    real.error(QStringLiteral("Tabela não encontrada"));
    EXPECT_EQ(seen, QStringLiteral("Tarumo|Tabela não encontrada."));

    // One pass answers yes and the other no, so a question that returned a fixed value would fail
    // one of them.
    for (const bool yes : { true, false }) {
        whenDialogShows([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            seen = box->windowTitle() + QLatin1Char('|') + buttonTexts(box).join(QLatin1Char(','));
            clickButton(box, yes ? QStringLiteral("&Sim") : QStringLiteral("&Não"));
        });
        EXPECT_EQ(real.question(QStringLiteral("Confirma Exclusão do Pedido ?")), yes);
        EXPECT_EQ(seen, QStringLiteral("Aviso|&Não,&Sim"));
    }
}

// Each box shows its caption whole beside the close box, however short its text, and offers neither
// minimise nor maximise.
TEST(Dialogs, RealBoxesShowTheirCaptionWholeAndOnlyACloseBox)
{
    Dialogs &real = messageBoxDialogs();
    // CustomizeWindowHint switches off the default title bar buttons, so the close button has to
    // be asked for explicitly and the other two must be absent.
    const auto hasOnlyACloseBox = [](QWidget *w) {
        const Qt::WindowFlags flags = w->windowFlags();
        return (flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowCloseButtonHint)
            && !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    };
    int width = 0;
    int captionWidth = 0;
    bool closeBoxOnly = false;
    whenDialogShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        // The size is taken before the click, while the box is shown and laid out. The caption is
        // measured in bold, the wider case, since the box's own font may be lighter than the one
        // in the title bar.
        width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        closeBoxOnly = hasOnlyACloseBox(box);
        clickButton(box, QStringLiteral("OK"));
    });
    real.message(QStringLiteral("Senha Inválida!"));
    EXPECT_GE(width, captionWidth + 150);
    EXPECT_TRUE(closeBoxOnly);

    whenDialogShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        width = box->width();
        closeBoxOnly = hasOnlyACloseBox(box);
        clickButton(box, QStringLiteral("&Não"));
    });
    real.question(QStringLiteral("Ok?"));
    // captionWidth still holds the measurement from the message box. The text "Ok?" is short
    // enough that the contents alone would not be expected to make the box this wide.
    EXPECT_GE(width, captionWidth + 150);
    EXPECT_TRUE(closeBoxOnly);

    for (const bool input : { true, false }) {
        // Cleared on each pass, so that the true left by an earlier dialog can't stand in for a
        // handler that never ran.
        closeBoxOnly = false;
        whenDialogShows([&](QWidget *w) {
            closeBoxOnly = hasOnlyACloseBox(w);
            qobject_cast<QDialog *>(w)->reject();
        });
        if (input)
            real.inputBox(QStringLiteral("Pedido"), QStringLiteral("Número:"), QString());
        else
            real.openFile(QStringLiteral("Arquivo"), QDir::tempPath(), QString());
        EXPECT_TRUE(closeBoxOnly) << input;
    }
}

TEST(Dialogs, RealInputBoxAndFileChooser)
{
    Dialogs &real = messageBoxDialogs();
    for (const bool accept : { true, false }) {
        whenDialogShows([&](QWidget *w) {
            auto *input = qobject_cast<QInputDialog *>(w);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->windowTitle(), QStringLiteral("Pedido"));
            EXPECT_EQ(input->labelText(), QStringLiteral("Número do pedido:"));
            EXPECT_EQ(input->textValue(), QStringLiteral("000001"));
            EXPECT_EQ(input->okButtonText(), QStringLiteral("OK"));
            EXPECT_EQ(input->cancelButtonText(), QStringLiteral("Cancela"));
            input->setTextValue(QStringLiteral("000042"));
            // The text is changed to 000042 before either ending. Accepting returns the new text,
            // while rejecting must return nullopt, neither the edited text nor the initial 000001.
            accept ? input->accept() : input->reject();
        });
        const auto answer
            = real.inputBox(QStringLiteral("Pedido"), QStringLiteral("Número do pedido:"), QStringLiteral("000001"));
        EXPECT_EQ(answer, accept ? std::optional<QString>(QStringLiteral("000042")) : std::nullopt);
    }

    // A cancelled file chooser is reported as an empty string, unlike the input box, where an
    // empty text could be a real answer and cancelling gives nullopt.
    whenDialogShows([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(
        real.openFile(QStringLiteral("Arquivo de Atualização"), QDir::tempPath(), QStringLiteral("Texto (*.txt)")),
        QString());
}

// On a machine in another language (the tests run under LC_ALL=C) the file chooser still shows
// Portuguese texts, and dates and sizes in the Brazilian form.
TEST(Dialogs, FileChooserSpeaksBrazilianPortuguese)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("Atualizacao000123.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536 bytes are one and a half times 1024, which the chooser should show as "1,50 KiB", with
    // a decimal comma.
    file.write(QByteArray(1536, 'x'));
    file.close();
    // Writing would set the modification time again, so the fixed date is applied after the data
    // has been written and closed. setFileTime needs an open file, and read-only access leaves the
    // contents alone.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(11, 5)), QFileDevice::FileModificationTime));
    file.close();

    const QLocale before;
    QTranslator *translator = useBrazilianPortuguese(*qApp);
    // The default locale and installed translators belong to the whole process, so they are put
    // back on any exit, including an early return from a failed assertion. The guard is set up
    // before the translator is checked for null for the same reason.
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(before);
        if (translator)
            QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    EXPECT_EQ(QLocale().monthName(12), QStringLiteral("dezembro"));
    ASSERT_NE(translator, nullptr) << "qtbase_pt_BR.qm missing (qt6-translations-l10n)";

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Pedidos")));
    QString date;
    QString size;
    QString fileType;
    QString folderType;
    QStringList buttons;
    whenDialogShows([&](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(chooser, nullptr);
        // This is the object name of the detail list in Qt's own file dialog; a native system
        // dialog would have no such child.
        auto *view = chooser->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel *model = view->model();
        // Qt's file system model lists a folder in the background, so the rows may not exist yet
        // when the dialog appears. The scan repeats until the file's size and the folder's type
        // have been read; columns 0 to 3 are name, size, type and date.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QString name = model->index(row, 0, root).data().toString();
                if (name == QStringLiteral("Pedidos"))
                    folderType = model->index(row, 2, root).data().toString();
                if (name == QStringLiteral("Atualizacao000123.txt")) {
                    size = model->index(row, 1, root).data().toString();
                    fileType = model->index(row, 2, root).data().toString();
                    date = model->index(row, 3, root).data().toString();
                }
            }
            return !size.isEmpty() && !folderType.isEmpty();
        }));
        for (QAbstractButton *button : chooser->findChildren<QAbstractButton *>())
            buttons << button->text();
        // Closes the chooser without a choice, so openFile returns and yields an empty string; the
        // texts gathered above are compared after that.
        chooser->reject();
    });
    EXPECT_EQ(
        messageBoxDialogs().openFile(QStringLiteral("Arquivo de Atualização"), folder.path(), QString()), QString());
    EXPECT_EQ(date, QStringLiteral("15/12/2026 11:05"));
    EXPECT_EQ(size, QStringLiteral("1,50 KiB"));
    EXPECT_EQ(fileType, QStringLiteral("Arquivo txt"));
    EXPECT_EQ(folderType, QStringLiteral("Pasta"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar"))) << buttons.join(QLatin1Char('|')).toStdString();
}
