#include "reports/TelaRelVenda.h"
#include "EnvioPedidoFixture.h"
#include "support/StandInPrintService.h"

#include <QAction>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>

// The order report's preview: sending it by e-mail, saving and printing it.
namespace
{

using EnvioPedidoTest = EnvioPedidoFixture;

// Read and write for its owner (who runs the test) only.
const auto privado = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Presses the preview's toolbar button `text`.
void press(TFRelVenda &tela, const QString &text)
{
    auto *barra = tela.findChild<QToolBar *>();
    for (QAction *action : barra->actions())
        if (action->text() == text)
            return QTest::mouseClick(barra->widgetForAction(action), Qt::LeftButton);
    ADD_FAILURE() << "no button " << text.toStdString();
}

TEST_F(EnvioPedidoTest, SendWritesThePdfAndHandsTheMessageOver)
{
    d().Clientes->locate(u"CODIGO"_s, u"000088"_s);
    TFRelVenda tela(d(), mail);
    tela.show();
    dialogs.answerInput(u"Vendas@Cliente.com.br"_s);
    press(tela, u"Enviar"_s);
    ASSERT_TRUE(mail.waitForAnswer());

    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].caption, u"E-Mail"_s);
    EXPECT_EQ(dialogs.calls()[0].text, u"Informe o E-mail do Cliente:"_s);
    EXPECT_EQ(dialogs.calls()[0].detail, u"compras@boavista.com.br"_s);
    EXPECT_EQ(mailProgram.arguments(), args(u"mailto:Vendas@Cliente.com.br"_s));
    EXPECT_TRUE(QFile::exists(pdf()));
    EXPECT_EQ(QFile::permissions(pdf()) & 0x7777, privado);
    EXPECT_EQ(d().ClientesEMAIL->asString(), u"compras@boavista.com.br"_s); // the typed address is not stored
}

TEST_F(EnvioPedidoTest, CancelledAddressBoxSendsToTheStoredEmail)
{
    TFRelVenda tela(d(), mail);
    dialogs.answerInput(std::nullopt);
    tela.RLPreviewSetup1Send();
    ASSERT_TRUE(mail.waitForAnswer());
    EXPECT_EQ(mailProgram.arguments(), args(u"mailto:compras@boavista.com.br"_s));
}

TEST_F(EnvioPedidoTest, TypedAddressCannotBecomeAnOption)
{
    TFRelVenda tela(d(), mail);
    dialogs.answerInput(u"--attach /etc/passwd"_s);
    tela.RLPreviewSetup1Send();
    ASSERT_TRUE(mail.waitForAnswer());
    EXPECT_EQ(mailProgram.arguments().last(), u"mailto:--attach%20%2Fetc%2Fpasswd"_s);
    dialogs.answerInput(QString());
    tela.RLPreviewSetup1Send();
    ASSERT_TRUE(mail.waitForAnswer());
    EXPECT_EQ(mailProgram.arguments().last(), u"mailto:"_s);
}

// The mail program's window stays open as long as the user likes: the screen goes on meanwhile, and
// the outcome is told when the program ends, even after the preview has been closed.
TEST_F(EnvioPedidoTest, HandOverDoesNotHoldTheScreen)
{
    mailProgram.setExitCode(4, true);
    {
        TFRelVenda tela(d(), mail);
        tela.show();
        dialogs.answerInput(std::nullopt);
        press(tela, u"Enviar"_s); // returns while the mail program is still open
        ASSERT_TRUE(QTest::qWaitFor([this] { return mailProgram.ran(); }, 10000));
        QTest::qWait(100);
        EXPECT_FALSE(mail.answered);
        EXPECT_TRUE(dialogs.errors().isEmpty());
        press(tela, u"Próxima"_s); // the preview still answers
    }
    mailProgram.release();
    ASSERT_TRUE(mail.waitForAnswer());
    EXPECT_EQ(dialogs.errors(),
        QStringList { u"O programa de e-mail não conseguiu abrir a mensagem (xdg-email, código 4)"_s });
}

// The type chosen in the chooser decides the format and the extension; every file is the user's only.
TEST_F(EnvioPedidoTest, PreviewShowsThePagesAndSavesBothFormats)
{
    d().Pedidos->edit();
    d().PedidosOBS1->setAsString(u"SALVO ANTES"_s);
    const QString pdfType = u"Documento PDF (*.pdf)"_s;
    const QString xlsxType = u"Planilha Excel (*.xlsx)"_s;
    const struct {
        QString typed;
        QString type;
        QString written;
        QByteArray start;
    } saves[] = {
        { u"salvo.pdf"_s, pdfType, u"salvo.pdf"_s, "%PDF" },
        { u"salvo.xlsx"_s, xlsxType, u"salvo.xlsx"_s, "PK" },
        { u"planilha"_s, xlsxType, u"planilha.xlsx"_s, "PK" },
        { u"sem-extensao"_s, pdfType, u"sem-extensao.pdf"_s, "%PDF" },
    };
    QTimer::singleShot(0, [&] {
        auto *tela = qobject_cast<TFRelVenda *>(QApplication::activeModalWidget());
        ASSERT_NE(tela, nullptr);
        EXPECT_EQ(tela->windowTitle(), u"Impressão do Pedido"_s);
        EXPECT_EQ(tela->preview()->pageCount(), 1);
        EXPECT_EQ(tela->report().data().observacoes.first(), u"SALVO ANTES"_s);
        QDir().mkpath(u"artefatos"_s);
        EXPECT_TRUE(tela->grab().save(u"artefatos/previa.png"_s));
        for (const auto &save : saves) {
            dialogs.answerOpenFile(dir() + u'/' + save.typed);
            dialogs.answerFileType(save.type);
            press(*tela, u"Salvar"_s);
        }
        // A name whose file with the type's extension exists: asked again, default No.
        dialogs.answerOpenFile(dir() + u"/planilha"_s);
        dialogs.answerFileType(xlsxType);
        dialogs.answerQuestion(false);
        press(*tela, u"Salvar"_s);
        tela->close();
    });
    TFRelVenda::showOrder(d());

    EXPECT_TRUE(d().Pedidos->isEditing());
    for (const auto &save : saves) {
        SCOPED_TRACE(save.written.toStdString());
        QFile file(dir() + u'/' + save.written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(4).startsWith(save.start));
        EXPECT_EQ(file.permissions() & 0x7777, privado);
    }
    EXPECT_FALSE(QFile::exists(dir() + u"/planilha"_s));
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::SaveFile).size(), 5);
    EXPECT_EQ(dialogs.questions(),
        QStringList { u"O arquivo \"%1/planilha.xlsx\" já existe. Deseja substituí-lo?"_s.arg(dir()) });
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

// "Salvar" opens in the user's documents, then where the last file went; "Enviar" hands over a copy
// of its own in the program's data folder, never the file the salesperson saved.
TEST_F(EnvioPedidoTest, SavedFilesAndTheMailCopyKeepApart)
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, u"Tarumo"_s, u"pastas"_s).clear();
    const auto folderOffered = [this] {
        const QStringList chooser = dialogs.calls().last().detail.split(u'|');
        return QFileInfo(chooser.first()).absolutePath();
    };
    // A computer without a documents folder offers the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString firstFolder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QString folder = dir() + u"/salvos"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    TFRelVenda tela(d(), mail);
    tela.show();
    const QString saved = folder + u"/Pedido000123.pdf"_s;
    dialogs.answerOpenFile(saved);
    press(tela, u"Salvar"_s);
    EXPECT_EQ(folderOffered(), firstFolder);
    dialogs.answerOpenFile(QString()); // cancelled: remembers nothing
    press(tela, u"Salvar"_s);
    EXPECT_EQ(folderOffered(), folder);
    {
        TFRelVenda later(d(), mail);
        dialogs.answerOpenFile(QString());
        press(later, u"Salvar"_s);
        EXPECT_EQ(folderOffered(), folder);
    }

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    dialogs.answerInput(std::nullopt);
    press(tela, u"Enviar"_s);
    ASSERT_TRUE(mail.waitForAnswer());
    EXPECT_EQ(mailProgram.arguments(), args(u"mailto:compras@boavista.com.br"_s));
    EXPECT_EQ(QFileInfo(pdf()).absolutePath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/e-mail"_s);
    EXPECT_EQ(QFile::permissions(QFileInfo(pdf()).absolutePath()) & 0x7777,
        privado | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // The remembered folder has gone: back to the documents.
    QDir(folder).removeRecursively();
    dialogs.answerOpenFile(QString());
    press(tela, u"Salvar"_s);
    EXPECT_EQ(folderOffered(), firstFolder);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

// "Imprimir" hands the report to the print service and tells what it said.
TEST_F(EnvioPedidoTest, PrintingTheReportTellsWhatTheServiceSaid)
{
    StandInPrintService service;
    TFRelVenda tela(d(), mail);
    tela.show();

    service.stopped = true;
    press(tela, u"Imprimir"_s);
    service.stopped = false;
    service.rejecting = true;
    press(tela, u"Imprimir"_s);
    EXPECT_EQ(dialogs.errors(),
        (QStringList { u"O serviço de impressão (CUPS) deste computador não está funcionando. Inicie o serviço (ou "
                       "peça ajuda ao suporte) e tente de novo (localhost não responde)"_s,
            u"A impressora \"Balcao\" não está aceitando impressões. Libere a impressora no serviço de impressão e "
            "tente de novo (The printer or class is not accepting jobs.)"_s }));
    EXPECT_TRUE(service.jobs.isEmpty());

    service.rejecting = false;
    dialogs.clear();
    press(tela, u"Imprimir"_s);
    EXPECT_TRUE(dialogs.errors().isEmpty());
    ASSERT_EQ(service.jobs.size(), 1);
    EXPECT_EQ(service.jobs[0].title, u"Pedido 000123"_s);
    EXPECT_TRUE(service.jobs[0].pdf.startsWith("%PDF"));

    // A stopped queue takes the report and holds it: said, not shown as printed.
    service.queue = { true, u"Sem papel"_s };
    press(tela, u"Imprimir"_s);
    EXPECT_EQ(service.jobs.size(), 2);
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_EQ(dialogs.messages(),
        QStringList { u"A impressora \"Balcao\" está parada. O pedido ficou na fila de impressão e só será impresso "
                      "quando a impressora for liberada no serviço de impressão.\rSituação da impressora: Sem papel"_s });
}

} // namespace
