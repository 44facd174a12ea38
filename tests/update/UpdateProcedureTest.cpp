#include "UpdateFixture.h"

#include "data/SentClients.h"
#include "platform/AppError.h"
#include "platform/Protecao.h"
#include "platform/Regional.h"
#include "support/FtpServer.h"
#include "support/ScriptedDialogs.h"
#include "update/Atualizador.h"
#include "update/UpdateProcedure.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace
{

const QString user = u"tarumo"_qs;
const QString password = u"s3gr3d0!"_qs;

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<ausente>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Records the status lines and the standard-output lines of the procedure.
class RecordingUi : public WorkProgress
{
public:
    QStringList statuses;
    QStringList printed;

    void status(const QString &text) override { statuses << text; }
    void printLine(const QString &line) override { printed << line; }
};

const QStringList connecting = { u"Conectando no Servidor"_qs, u"Conectado..."_qs };
const QStringList refused = { u"Conectando no Servidor"_qs, u"Erro de Conexão"_qs };

// The statuses without the download's progress ("Baixando Arquivo - 1.234 de 5.678 bytes (21%)"),
// whose number depends on the speed of the transfer.
QStringList steps(const QStringList &statuses)
{
    QStringList result;
    for (const QString &status : statuses)
        if (!status.startsWith(u"Baixando Arquivo - "_qs))
            result << status;
    return result;
}
const QStringList importing = { u"Abrindo Arquivo..."_qs, u"Lendo Arquivo..."_qs, QString() };

} // namespace

class UpdateProcedureTest : public UpdateFixture
{
protected:
    void SetUp() override
    {
        UpdateFixture::SetUp();
        qputenv("TARUMO_KEY_DIR", path(u"chave"_qs).toUtf8());
        ASSERT_TRUE(m_server.isRunning());
        m_local = path(u"local"_qs) + u'/';
        QDir().mkpath(m_local);
        setSettings(u"000123"_qs, QString(), password);
    }

    void setSettings(const QString &vendedor, const QString &serverFolder, const QString &secret, int port = 0)
    {
        Table *p = d().Parametros;
        p->first();
        if (p->isEmpty())
            p->append();
        else
            p->edit();
        d().ParametrosFTP->setAsString(u"127.0.0.1"_qs);
        d().ParametrosUSUARIO->setAsString(user);
        d().ParametrosSENHA->setAsString(protecao::protectSecret(secret));
        d().ParametrosDIRETORIO->setAsString(m_local);
        d().ParametrosDIRETORIO_FTP->setAsString(serverFolder);
        d().ParametrosVENDEDOR->setAsString(vendedor);
        p->post();
        m_port = port ? port : m_server.port();
    }

    // Runs the procedure as the screen does, answering "Baixar Atualização da Internet?" with
    // `download` and the question about untransmitted clients, when given, with `replaceClients`;
    // nullopt when it raised an error, kept in `m_error`.
    std::optional<bool> run(bool download = true, std::optional<bool> replaceClients = std::nullopt)
    {
        m_dialogs.answerQuestion(download);
        if (replaceClients)
            m_dialogs.answerQuestion(*replaceClients);
        Atualizador atualizador(d(), &m_ui);
        UpdateProcedure procedure(
            d(), m_ui, m_dialogs, [&](const QString &file) { atualizador.importFile(file, &m_dialogs); }, m_port);
        try {
            return procedure.run();
        } catch (const AppError &error) {
            m_error = error.message();
            return std::nullopt;
        }
    }

    void putOnServer(const QString &relativePath)
    {
        writeBytes(QDir(m_server.root()).filePath(relativePath), contents(sampleFile()));
    }

    QStringList serverCommands(const QString &verb) const
    {
        QStringList found;
        for (const QString &command : m_server.commands())
            if (command.startsWith(verb + u' ') || command == verb)
                found << command;
        return found;
    }

    static QString sampleFile()
    {
        return qEnvironmentVariable("TARUMO_TEST_SOURCE_DIR") + u"/tests/fixtures/atualizacao-exemplo.txt"_qs;
    }

    // Serves the sample file as the update from a server behaving as `behaviour` says.
    int serverBehaving(std::unique_ptr<FtpServer> &server, const QString &behaviour)
    {
        server = std::make_unique<FtpServer>(user, password, u"elr"_qs, behaviour);
        writeBytes(QDir(server->root()).filePath(u"Atualizacao000123.txt"_qs), contents(sampleFile()));
        return server->port();
    }

    QStringList localFiles() const { return QDir(m_local).entryList(QDir::Files | QDir::Hidden); }

    FtpServer m_server { user, password };
    ScriptedDialogs m_dialogs;
    RecordingUi m_ui;
    QString m_local;
    QString m_error;
    int m_port = 0;
};

TEST_F(UpdateProcedureTest, DownloadsFromTheLoginFolderAndImports)
{
    putOnServer(u"Atualizacao000123.txt"_qs);
    writeBytes(m_local + u"Atualizacao000123.txt"_qs, "arquivo antigo");

    EXPECT_EQ(run(), true);
    EXPECT_EQ(m_dialogs.questions(), QStringList { u"Baixar Atualização da Internet?"_qs });
    EXPECT_EQ(steps(m_ui.statuses), connecting + QStringList { u"Baixando Arquivo"_qs } + importing);
    // The bytes that arrived, and their share of the whole.
    const QString size = regional::formatFloat(u"###,##0"_qs, double(contents(sampleFile()).size()));
    EXPECT_TRUE(m_ui.statuses.contains(u"Baixando Arquivo - %1 de %1 bytes (100%)"_qs.arg(size)))
        << qPrintable(m_ui.statuses.join(u" | "));
    EXPECT_EQ(localFiles(), QStringList { u"Atualizacao000123.txt"_qs });
    EXPECT_EQ(contents(m_local + u"Atualizacao000123.txt"_qs), contents(sampleFile()));
    EXPECT_EQ(count(u"clientes"_qs), 5);
    EXPECT_TRUE(m_ui.printed.isEmpty());
    // No change of folder, an active data connection, a binary transfer.
    EXPECT_TRUE(serverCommands(u"CWD"_qs).isEmpty()) << qPrintable(m_server.commands().join(u", "));
    EXPECT_EQ(serverCommands(u"EPRT"_qs).size() + serverCommands(u"PORT"_qs).size(), 1);
    EXPECT_TRUE(serverCommands(u"PASV"_qs).isEmpty() && serverCommands(u"EPSV"_qs).isEmpty());
    EXPECT_EQ(serverCommands(u"TYPE"_qs), QStringList { u"TYPE I"_qs });
    EXPECT_EQ(serverCommands(u"RETR"_qs), QStringList { u"RETR Atualizacao000123.txt"_qs });
}

TEST_F(UpdateProcedureTest, DownloadsFromTheServerFolder)
{
    setSettings(u"000123"_qs, u"pub/tarumo"_qs, password);
    putOnServer(u"pub/tarumo/Atualizacao000123.txt"_qs);
    EXPECT_EQ(run(), true);
    // One change to the folder as set (the client may first return to the login folder, "/").
    const QStringList changes = serverCommands(u"CWD"_qs);
    EXPECT_EQ(changes.filter(u"tarumo"_qs), QStringList { u"CWD pub/tarumo"_qs });
    EXPECT_EQ(changes.last(), u"CWD pub/tarumo"_qs);
    EXPECT_EQ(count(u"produtos"_qs), 13);
}

TEST_F(UpdateProcedureTest, EmptySalespersonCodeNamesTheFileAtualizacaoTxt)
{
    setSettings(QString(), QString(), password);
    putOnServer(u"Atualizacao.txt"_qs);
    EXPECT_EQ(run(), true);
    EXPECT_EQ(contents(m_local + u"Atualizacao.txt"_qs), contents(sampleFile()));
    EXPECT_EQ(serverCommands(u"RETR"_qs), QStringList { u"RETR Atualizacao.txt"_qs });
}

// A refused login is written to standard output; without a server folder the transfer then fails.
TEST_F(UpdateProcedureTest, RefusedLoginEndsInAConnectionError)
{
    setSettings(u"000123"_qs, QString(), u"errada"_qs);
    putOnServer(u"Atualizacao000123.txt"_qs);
    writeBytes(m_local + u"Atualizacao000123.txt"_qs, "arquivo antigo");

    EXPECT_EQ(run(), false);
    ASSERT_EQ(m_ui.printed.size(), 1);
    EXPECT_TRUE(m_ui.printed.first().contains(u"recusou"_qs)) << qPrintable(m_ui.printed.first());
    EXPECT_FALSE(m_ui.printed.first().contains(u"errada"_qs));
    EXPECT_EQ(m_ui.statuses, refused);
    // The salesperson sees why: the refused login.
    EXPECT_EQ(m_dialogs.messages(),
        QStringList {
            u"Não foi possível baixar o arquivo de atualização.\r"_qs + errorReportText(m_ui.printed.first()) });
    EXPECT_EQ(
        contents(m_local + u"Atualizacao000123.txt"_qs), QByteArray("arquivo antigo")); // kept until a new one is whole
    EXPECT_EQ(count(u"importa"_qs), 0);
}

// With a server folder set, the refused login is what the salesperson hears, not the folder change
// that could not follow it.
TEST_F(UpdateProcedureTest, RefusedLoginWithAServerFolderNamesTheRefusal)
{
    setSettings(u"000123"_qs, u"pub"_qs, u"errada"_qs);
    writeBytes(m_local + u"Atualizacao000123.txt"_qs, "arquivo antigo");
    EXPECT_EQ(run(), false);
    ASSERT_EQ(m_ui.printed.size(), 1);
    EXPECT_EQ(m_dialogs.messages(),
        QStringList {
            u"Não foi possível baixar o arquivo de atualização.\r"_qs + errorReportText(m_ui.printed.first()) });
    EXPECT_EQ(m_ui.statuses, refused);
    EXPECT_EQ(
        contents(m_local + u"Atualizacao000123.txt"_qs), QByteArray("arquivo antigo")); // kept until a new one is whole
}

TEST_F(UpdateProcedureTest, MissingServerFolderGoesToTheErrorReport)
{
    setSettings(u"000123"_qs, u"nao/existe"_qs, password);
    writeBytes(m_local + u"Atualizacao000123.txt"_qs, "arquivo antigo");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(m_error.contains(u"nao/existe"_qs)) << qPrintable(m_error);
    EXPECT_EQ(m_ui.statuses, connecting);
    EXPECT_TRUE(m_ui.printed.isEmpty());
    EXPECT_EQ(
        contents(m_local + u"Atualizacao000123.txt"_qs), QByteArray("arquivo antigo")); // kept until a new one is whole
}

TEST_F(UpdateProcedureTest, MissingRemoteFileEndsInAConnectionError)
{
    add(d().Cidades, { { "CIDADE", u"ARAXÁ"_qs } });
    EXPECT_EQ(run(), false);
    EXPECT_EQ(steps(m_ui.statuses), connecting + QStringList({ u"Baixando Arquivo"_qs, u"Erro de Conexão"_qs }));
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_TRUE(m_dialogs.messages().first().contains(u"Atualizacao000123.txt"_qs))
        << qPrintable(m_dialogs.messages().first());
    EXPECT_EQ(count(u"cidades"_qs), 1);
}

TEST_F(UpdateProcedureTest, ServerDownIsReportedOnStandardOutput)
{
    int closedPort = 0;
    {
        FtpServer stopped(user, password);
        closedPort = stopped.port();
    }
    setSettings(u"000123"_qs, QString(), password, closedPort);
    EXPECT_EQ(run(), false);
    ASSERT_EQ(m_ui.printed.size(), 1);
    EXPECT_TRUE(m_ui.printed.first().startsWith(u"Não foi possível conectar ao servidor FTP '127.0.0.1'"_qs))
        << qPrintable(m_ui.printed.first());
    EXPECT_EQ(m_ui.statuses.last(), u"Erro de Conexão"_qs);
    EXPECT_EQ(m_dialogs.messages(),
        QStringList {
            u"Não foi possível baixar o arquivo de atualização.\r"_qs + errorReportText(m_ui.printed.first()) });
}

TEST_F(UpdateProcedureTest, LocalFileInsteadOfTheDownload)
{
    m_dialogs.answerOpenFile(QString());
    EXPECT_EQ(run(false), false);
    EXPECT_EQ(m_dialogs.texts(ScriptedDialogs::Kind::OpenFile).size(), 1);
    EXPECT_TRUE(m_ui.statuses.isEmpty());
    EXPECT_EQ(count(u"importa"_qs), 0);

    m_dialogs.answerOpenFile(path(u"digitado.txt"_qs));
    EXPECT_EQ(run(false), false);
    EXPECT_EQ(m_dialogs.messages(), QStringList { u"Não Há Arquivo de Atualização!"_qs });

    m_dialogs.answerOpenFile(sampleFile());
    EXPECT_EQ(run(false), true);
    EXPECT_EQ(m_ui.statuses, importing);
    EXPECT_EQ(count(u"clientes"_qs), 5);
    EXPECT_TRUE(m_server.commands().isEmpty());
}

// Clients created or changed here and not yet transmitted are only replaced when the salesperson
// says so; the question's default is "&Não".
TEST_F(UpdateProcedureTest, AsksBeforeReplacingUntransmittedClients)
{
    add(d().Clientes, { { "CODIGO", u"900001"_qs }, { "PRECO", u"+"_qs } });
    add(d().Clientes, { { "CODIGO", u"900002"_qs }, { "PRECO", u"A"_qs } });
    add(d().Clientes, { { "CODIGO", u"900003"_qs }, { "PRECO", u"N"_qs } });
    const QString question = u"Há 2 clientes novos ou alterados ainda não transmitidos. Eles serão substituídos "
                             u"pela atualização. Continuar?"_qs;

    m_dialogs.answerOpenFile(sampleFile());
    EXPECT_EQ(run(false, false), false);
    EXPECT_EQ(m_dialogs.questions(), QStringList({ u"Baixar Atualização da Internet?"_qs, question }));
    EXPECT_EQ(m_dialogs.calls().last().detail, u"&Não"_qs);
    EXPECT_EQ(count(u"clientes"_qs), 3);
    EXPECT_EQ(count(u"importa"_qs), 0);

    m_dialogs.answerOpenFile(sampleFile());
    EXPECT_EQ(run(false, true), true);
    EXPECT_EQ(count(u"clientes"_qs), 5);

    // One client is one.
    add(d().Clientes, { { "CODIGO", u"900004"_qs }, { "PRECO", u"+"_qs } });
    m_dialogs.clear();
    m_dialogs.answerOpenFile(sampleFile());
    EXPECT_EQ(run(false, false), false);
    EXPECT_EQ(m_dialogs.questions().last(),
        u"Há 1 cliente novo ou alterado ainda não transmitido. Ele será substituído pela atualização. Continuar?"_qs);
    m_dialogs.answerOpenFile(sampleFile());
    EXPECT_EQ(run(false, true), true);

    // With every client as received, nothing is asked.
    m_dialogs.clear();
    m_dialogs.answerOpenFile(sampleFile());
    EXPECT_EQ(run(false), true);
    EXPECT_EQ(m_dialogs.questions().size(), 1);
}

// The code stored in the settings is checked again where it becomes a file name: one that could
// leave the exchange folder stops the download before anything is contacted or deleted.
TEST_F(UpdateProcedureTest, SalespersonCodeIsCheckedWhereItBecomesAFileName)
{
    const QString outside = m_local + u"../Atualizacao.txt"_qs;
    writeBytes(outside, "fora da pasta");
    d().database().exec(u"UPDATE parametros SET vendedor='/../x'"_qs);
    d().database().touch(u"parametros"_qs);
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(m_error.contains(u"não pode fazer parte de um nome de arquivo"_qs)) << qPrintable(m_error);
    EXPECT_TRUE(m_server.commands().isEmpty());
    EXPECT_TRUE(m_ui.statuses.isEmpty());
    EXPECT_EQ(contents(outside), QByteArray("fora da pasta"));
}

TEST_F(UpdateProcedureTest, ShortSalespersonCodeCarriesNoBlanksIntoTheFileName)
{
    UpdateSettings settings;
    for (const QString &code : { u"123"_qs, u"123   "_qs })
        EXPECT_EQ((settings.vendedor = code, settings.fileName()), u"Atualizacao123.txt"_qs);
}

// The sales export of the same folder is refused before anything changes; an update that carries no
// record of a type is a real update and empties that table.
TEST_F(UpdateProcedureTest, SalesFileIsRefusedAndAnUpdateWithoutATypeIsApplied)
{
    m_dialogs.answerOpenFile(sampleFile());
    ASSERT_EQ(run(false), true);
    const QString sales = m_local + u"VENDAS000123_05032014_1407.txt"_qs;
    writeBytes(sales, "PED000001 05/03/2014 000500\r\nITE000001     1000077\r\nCLI000500NOVO CLIENTE\r\n");
    m_dialogs.answerOpenFile(sales);
    EXPECT_EQ(run(false), std::nullopt);
    EXPECT_TRUE(m_error.contains(u"é um arquivo de vendas (tem pedidos), não um arquivo de atualização"_qs))
        << qPrintable(m_error);
    EXPECT_TRUE(m_error.endsWith(u"Nenhum dado foi alterado."_qs)) << qPrintable(m_error);
    EXPECT_EQ(count(u"clientes"_qs), 5);
    EXPECT_EQ(count(u"produtos"_qs), 13);

    const QString withoutProducts = m_local + u"SemProdutos.txt"_qs;
    writeBytes(withoutProducts, contents(sampleFile()).replace("\r\nPRO", "\r\nXXX"));
    m_dialogs.answerOpenFile(withoutProducts);
    EXPECT_EQ(run(false), true);
    EXPECT_EQ(count(u"clientes"_qs), 5);
    EXPECT_EQ(count(u"produtos"_qs), 0);
}

// A server that cuts the update at a line end and still reports the transfer complete: the size it
// tells (SIZE, or its listing where SIZE is refused) catches the cut, and the previous file and the
// data stay; where it tells no size at all the salesperson is asked, "Não" by default.
TEST_F(UpdateProcedureTest, ACutDownloadIsNeverApplied)
{
    m_dialogs.answerOpenFile(sampleFile());
    ASSERT_EQ(run(false), true);
    for (const char *behaviour : { "truncate-download", "truncate-download,no-size" }) {
        SCOPED_TRACE(behaviour);
        std::unique_ptr<FtpServer> cutting;
        setSettings(u"000123"_qs, QString(), password, serverBehaving(cutting, QString::fromLatin1(behaviour)));
        writeBytes(m_local + u"Atualizacao000123.txt"_qs, "arquivo anterior");
        m_dialogs.clear();
        m_ui = {};
        EXPECT_EQ(run(), false);
        ASSERT_EQ(m_dialogs.messages().size(), 1);
        EXPECT_TRUE(m_dialogs.messages().first().contains(u"chegou incompleto"_qs))
            << qPrintable(m_dialogs.messages().first());
        EXPECT_EQ(m_ui.statuses.last(), u"Erro de Conexão"_qs);
        EXPECT_EQ(contents(m_local + u"Atualizacao000123.txt"_qs), QByteArray("arquivo anterior"));
        EXPECT_EQ(localFiles(), QStringList { u"Atualizacao000123.txt"_qs });
        EXPECT_EQ(count(u"produtos"_qs), 13);
    }

    std::unique_ptr<FtpServer> silent;
    setSettings(u"000123"_qs, QString(), password, serverBehaving(silent, u"truncate-download,no-size,bare-list"_qs));
    m_dialogs.clear();
    m_ui = {};
    EXPECT_EQ(run(true, false), false); // "Não", the default
    ASSERT_EQ(m_dialogs.questions().size(), 2);
    EXPECT_TRUE(m_dialogs.questions().last().startsWith(u"O servidor não informou o tamanho do arquivo"_qs));
    EXPECT_EQ(m_dialogs.calls().last().detail, u"&Não"_qs);
    EXPECT_EQ(m_ui.statuses.last(), u"Atualização Não Aplicada"_qs);
    EXPECT_EQ(contents(m_local + u"Atualizacao000123.txt"_qs), QByteArray("arquivo anterior"));
    EXPECT_EQ(localFiles(), QStringList { u"Atualizacao000123.txt"_qs });
    EXPECT_EQ(count(u"produtos"_qs), 13);
}

// A file on the server that is no update (today's sales file under the update's name) is refused
// before it takes the place of the good local file.
TEST_F(UpdateProcedureTest, ADownloadThatIsNoUpdateLeavesThePreviousFile)
{
    writeBytes(QDir(m_server.root()).filePath(u"Atualizacao000123.txt"_qs),
        "PED000001 05/03/2014 000500\r\nITE000001     1000077\r\n");
    writeBytes(m_local + u"Atualizacao000123.txt"_qs, "arquivo anterior");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(m_error.contains(u"é um arquivo de vendas"_qs)) << qPrintable(m_error);
    EXPECT_EQ(m_ui.statuses.last(), u"Atualização Não Aplicada"_qs);
    EXPECT_EQ(contents(m_local + u"Atualizacao000123.txt"_qs), QByteArray("arquivo anterior"));
    EXPECT_EQ(localFiles(), QStringList { u"Atualizacao000123.txt"_qs });
}

// Clients the head office already received as they are now are not counted as untransmitted,
// though they keep their marks until this update.
TEST_F(UpdateProcedureTest, CountsOnlyClientsNotReceivedAsTheyAreNow)
{
    add(d().Clientes, { { "CODIGO", u"900001"_qs }, { "NOME", u"BAZAR"_qs }, { "PRECO", u"+"_qs } });
    add(d().Clientes, { { "CODIGO", u"900002"_qs }, { "NOME", u"ZÉLIA"_qs }, { "PRECO", u"A"_qs } });
    sentclients::record(d().database(), sentclients::markedClients(d().database()));
    m_dialogs.answerOpenFile(sampleFile());
    EXPECT_EQ(run(false), true);
    EXPECT_EQ(m_dialogs.questions(), QStringList { u"Baixar Atualização da Internet?"_qs });

    add(d().Clientes, { { "CODIGO", u"900001"_qs }, { "NOME", u"BAZAR"_qs }, { "PRECO", u"+"_qs } });
    add(d().Clientes, { { "CODIGO", u"900002"_qs }, { "NOME", u"ZÉLIA MODAS"_qs }, { "PRECO", u"A"_qs } });
    m_dialogs.clear();
    m_dialogs.answerOpenFile(sampleFile());
    EXPECT_EQ(run(false, false), false);
    EXPECT_EQ(m_dialogs.questions().last(),
        u"Há 1 cliente novo ou alterado ainda não transmitido. Ele será substituído pela atualização. Continuar?"_qs);
}
