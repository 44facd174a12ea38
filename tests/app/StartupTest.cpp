#include "AppFixture.h"
#include "ModalDriver.h"
#include "support/ScriptedDialogs.h"

#include "app/PasswordEdit.h"
#include "app/Startup.h"
#include "app/TelaAcesso.h"
#include "app/TelaParametros.h"
#include "app/TelaPrincipal.h"
#include "gui/DBEdit.h"
#include "platform/CheckedFile.h"
#include "platform/DatabaseLock.h"
#include "platform/Protecao.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Start-up as the program runs it: Startup builds the data module itself.
class StartupTest : public InstallationFixture
{
protected:
    // A previous run left this parameters record.
    void seedParametros(std::initializer_list<std::pair<const char *, QString>> values)
    {
        TDados dados(installation().databasePath());
        storeParametros(values);
    }

    ScriptedDialogs m_dialogs;
};

TEST_F(StartupTest, FirstRunOpensTheParametersOverTheMenuAndTheNextStartDoesNot)
{
    std::optional<Startup> startup(std::in_place, installation(), m_dialogs);
    bool parametrosShown = false;
    auto driver = whenModal<TFParametros>([&](TFParametros &screen) {
        parametrosShown = true;
        EXPECT_TRUE(startup->mainMenu()->isVisible());
        EXPECT_EQ(screen.DBEdit10->text(), QDir::homePath() + QStringLiteral("/Tarumo/"));
        EXPECT_EQ(screen.DBEdit5->text(), QStringLiteral("ftp.matriz.com.br"));
        EXPECT_EQ(screen.DBEdit6->text(), QStringLiteral("vendas"));
        EXPECT_EQ(screen.DBEdit9->text(), QStringLiteral("********")); // the default, never shown
        EXPECT_EQ(screen.DBEdit9->echoMode(), QLineEdit::Password);
        EXPECT_EQ(screen.DBEdit8->text(), QString());
        EXPECT_EQ(screen.DBEdit3->text(), QStringLiteral("1"));
        for (DBEdit *empty : { screen.DBEdit7, screen.DBEdit2, screen.DBEdit1, screen.DBEdit4 })
            EXPECT_EQ(empty->text(), QString()) << empty->objectName().toStdString();
        // Without the salesperson's code the screen says what it is for; "&Não" goes back to it.
        m_dialogs.answerQuestion(false);
        screen.close();
        EXPECT_TRUE(screen.isVisible());
        EXPECT_TRUE(m_dialogs.questions().last().contains(QStringLiteral("Código Vendedor")));
        EXPECT_EQ(m_dialogs.calls().last().detail, u"&Não"_qs);
        EXPECT_EQ(QApplication::focusWidget(), screen.DBEdit1);
        QTest::keyClicks(screen.DBEdit1, QStringLiteral("000123"));
        screen.close(); // the close box writes the record as "&OK" does
    });
    m_dialogs.answerQuestion(true); // the configured database does not exist yet: create it
    ASSERT_TRUE(startup->start());
    settle();
    EXPECT_TRUE(parametrosShown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Dados->Parametros->recordCount(), 1);
    EXPECT_EQ(parameter("ALTERA_PRECO"), QStringLiteral("False"));
    EXPECT_EQ(protecao::unprotectSecret(parameter("SENHA")), QStringLiteral("padrao123"));
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(parameter("VENDEDOR"), QStringLiteral("000123"));
    EXPECT_EQ(parameter("PROXIMA_NF"), QStringLiteral("1"));
    EXPECT_EQ(m_dialogs.calls().first().text,
        u"O banco de dados '%1' não existe. Criar um banco de dados novo?"_qs.arg(installation().databasePath()));
    EXPECT_EQ(m_dialogs.calls().first().detail, u"&Não"_qs); // Enter answers No

    auto guard = forbidModal<TFParametros>();
    startup.emplace(installation(), m_dialogs);
    ASSERT_TRUE(startup->start());
    settle();
    EXPECT_TRUE(startup->mainMenu()->isVisible());
}

TEST_F(StartupTest, AMissingConfiguredDatabaseIsNotCreatedWithoutConsent)
{
    writeSettings("[database]\npath=unidade-ausente/tarumo.db\n");
    m_dialogs.answerQuestion(false);
    Startup startup(installation(), m_dialogs);
    EXPECT_FALSE(startup.start());
    EXPECT_EQ(startup.mainMenu(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(installation().databasePath()));
    EXPECT_EQ(m_dialogs.questions().size(), 1);
}

TEST_F(StartupTest, ADatabaseThatCannotBeOpenedShowsTheEngineMessageAndEnds)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("pasta.db"));
    writeSettings("[database]\npath=pasta.db\n");
    Startup startup(installation(), m_dialogs);
    EXPECT_FALSE(startup.start());
    EXPECT_EQ(startup.mainMenu(), nullptr);
    ASSERT_EQ(m_dialogs.errors().size(), 1);
    EXPECT_FALSE(m_dialogs.errors().first().isEmpty());
}

// Every way of leaving the access dialog without the right password ends the program.
TEST_F(StartupTest, LeavingTheAccessDialogEndsTheProgram)
{
    seedParametros({ { "SENHA_ACESSO", protecao::hashAccessPassword(QStringLiteral("SEGREDO")) } });
    const std::function<void(TFAcesso &)> ways[] = {
        [](TFAcesso &dialog) { QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton); },
        [](TFAcesso &dialog) { QTest::keyClick(dialog.Senha, Qt::Key_Escape); },
        [](TFAcesso &dialog) { dialog.close(); },
        [](TFAcesso &dialog) { // a wrong password, then giving up
            QTest::keyClicks(dialog.Senha, QStringLiteral("errada"));
            QTest::keyClick(dialog.Senha, Qt::Key_Return);
            dialog.close();
        },
    };
    for (const auto &way : ways) {
        auto driver = whenModal<TFAcesso>(way);
        Startup startup(installation(), m_dialogs);
        EXPECT_FALSE(startup.start());
        EXPECT_FALSE(startup.mainMenu()->isVisible());
        settle(20);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(StartupTest, RightPasswordOpensTheMenu)
{
    seedParametros({ { "SENHA_ACESSO", protecao::hashAccessPassword(QStringLiteral("SEGREDO")) },
        { "VENDEDOR", QStringLiteral("000123") } });
    auto driver = whenModal<TFAcesso>([](TFAcesso &dialog) {
        QTest::keyClicks(dialog.Senha, QStringLiteral("SEGREDO"));
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    auto noFirstRun = forbidModal<TFParametros>();
    Startup startup(installation(), m_dialogs);
    ASSERT_TRUE(startup.start());
    settle();
    EXPECT_TRUE(startup.mainMenu()->isVisible());
}

// What a copy killed while writing the sales export left in the exchange folder (a hidden temporary
// file of many megabytes) is removed at the next start; a temporary file still being written, and
// every other file, stay.
TEST_F(StartupTest, TheTemporaryFileOfAKilledExportIsRemovedAtStart)
{
    const QString troca = m_dir.filePath(QStringLiteral("troca"));
    ASSERT_TRUE(QDir().mkpath(troca));
    seedParametros({ { "DIRETORIO", troca + u'/' } });
    const QString export_ = troca + QStringLiteral("/VENDAS000001_17122026_1000.txt");
    const pid_t writer = ::fork();
    if (writer == 0) { // a copy writing the export when it is killed
        CheckedFile file(export_);
        file.write(QByteArray(1 << 20, 'x'));
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = QDir(troca).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    QFile abandoned(troca + u'/' + left.first());
    ASSERT_TRUE(abandoned.open(QIODevice::ReadWrite));
    ASSERT_TRUE(abandoned.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    abandoned.close();
    const QStringList kept { QStringLiteral(".VENDAS000001_17122026_1001.txt.Ab3dE9"), // being written now
        QStringLiteral(".planilha.txt.Ab3dE9"), QStringLiteral("VENDAS000001_16122026_0900.txt") };
    for (const QString &name : kept) {
        QFile other(troca + u'/' + name);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        if (!name.contains(QStringLiteral("1001"))) {
            ASSERT_TRUE(
                other.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    }

    Startup startup(installation(), m_dialogs);
    ASSERT_TRUE(startup.start());
    QStringList expected = kept;
    expected.sort();
    QStringList found = QDir(troca).entryList(QDir::Files | QDir::Hidden);
    found.sort();
    EXPECT_EQ(found, expected);
}

// The program and the test are two running copies: the second start on the database says so and
// ends without opening it; once the first copy is killed, nothing of it blocks the next start.
TEST_F(StartupTest, OneRunningCopyPerDatabase)
{
    seedParametros({ { "VENDEDOR", QStringLiteral("000123") } });
    const QString database = installation().databasePath();
    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(TARUMO_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    // The database's log appears when the first copy has opened it, after taking the lock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(database + QStringLiteral("-wal")); }, 60000));

    {
        Startup second(installation(), m_dialogs);
        EXPECT_FALSE(second.start());
        EXPECT_EQ(second.mainMenu(), nullptr);
        EXPECT_EQ(m_dialogs.messages(),
            QStringList { QStringLiteral("O Tarumo já está aberto com o banco de dados '%1'. Use a janela que já está "
                                         "aberta (ela pode estar atrás de outras janelas); esta cópia será fechada.")
                              .arg(database) });
        EXPECT_EQ(Dados, nullptr);
    }
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    m_dialogs.clear();
    Startup next(installation(), m_dialogs);
    ASSERT_TRUE(next.start());
    EXPECT_TRUE(next.mainMenu()->isVisible());
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
    // While it runs, the lock is held against any other copy.
    EXPECT_EQ(DatabaseLock::acquire(database), nullptr);
}

} // namespace
