/*
 * Drives the update screen as a user would, with mouse clicks, while scripted answers stand in for
 * the person at the dialogs. A test first stores its starting rows and queues the answers in the
 * order the procedure asks for them, then clicks; the click returns once the procedure has ended,
 * so the checks can follow directly. Results are read from three places: the widgets, the log of
 * dialog calls and the tables of the data module. The screen, the dialog script and the database
 * are shared by the steps of one test.
 */
#include "UpdateFixture.h"

#include "support/ScriptedDialogs.h"
#include "update/TelaAtualiza.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{

// Without the variable the path would begin at /tests, so the test run has to set it.
QString sampleFile()
{
    return qEnvironmentVariable("TARUMO_TEST_SOURCE_DIR") + u"/tests/fixtures/atualizacao-exemplo.txt"_qs;
}

} // namespace

class TelaAtualizaTest : public UpdateFixture
{
protected:
    void SetUp() override
    {
        // The base class prepares the data module and its database, so it goes before the screen
        // is made.
        UpdateFixture::SetUp();
        m_screen = std::make_unique<TFAtualiza>();
        m_screen->show();
        // A failure here is fatal, and GoogleTest then skips the test body, so no click goes to a
        // window that is not yet on display.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        // While the procedure runs, whenever it asks something, both buttons are off.
        dialogs.onCall = [this](const ScriptedDialogs::Call &call) {
            if (call.kind == ScriptedDialogs::Kind::OpenFile || call.kind == ScriptedDialogs::Kind::Error) {
                EXPECT_FALSE(m_screen->BitBtn3->isEnabled());
                EXPECT_FALSE(m_screen->BitBtn7->isEnabled());
            }
        };
    }

    // Destroys the screen before the destructors of the dialog script and of the base fixture run,
    // so it does not outlive them.
    void TearDown() override { m_screen.reset(); }

    TFAtualiza &screen() { return *m_screen; }
    void clickUpdate() { QTest::mouseClick(screen().BitBtn3, Qt::LeftButton); }

    // Holds both the answers still to be given and the log of calls made; a test that runs several
    // rounds clears it in between.
    ScriptedDialogs dialogs;

private:
    std::unique_ptr<TFAtualiza> m_screen;
};

TEST_F(TelaAtualizaTest, ShowsABarPerTableAndAnEmptyStatusLine)
{
    const QList<QPair<QLabel *, QString>> labels = {
        { screen().Label4, u"Cidades"_qs },
        { screen().Label2, u"Clientes"_qs },
        { screen().Label3, u"Produtos"_qs },
        { screen().Label5, u"Financeiro"_qs },
        { screen().Label6, u"Histórico Vendas"_qs },
        { screen().Label7, u"Histórico Itens"_qs },
        { screen().Label8, u"Tabelas Preço"_qs },
    };
    for (const auto &[label, caption] : labels)
        EXPECT_EQ(label->text(), caption);
    EXPECT_EQ(screen().windowTitle(), u"Tarumo"_qs);
    EXPECT_TRUE(screen().Panel3->text().isEmpty());
    EXPECT_EQ(screen().BitBtn3->text(), u"Atualização de Dados"_qs);
    // The ampersand is Qt's mark for the keyboard shortcut and is part of what text() returns.
    EXPECT_EQ(screen().BitBtn7->text(), u"&Voltar"_qs);
}

TEST_F(TelaAtualizaTest, NoAndAFileImportsItAndCloses)
{
    // What the status line shows whenever the screen repaints during the update.
    QStringList shown;
    QTimer watch;
    // Samples the status line and drops repeats in a row, so the list holds the sequence of texts
    // and not one entry per tick.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (shown.isEmpty() || shown.last() != screen().Panel3->text())
            shown << screen().Panel3->text();
    });
    // A zero interval fires each time the event loop has handled its pending events. The timer
    // must start before the click, because the click blocks until the update ends.
    watch.start(0);
    dialogs.answerQuestion(false);
    dialogs.answerOpenFile(sampleFile());
    clickUpdate();
    watch.stop();
    EXPECT_TRUE(shown.contains(u"Lendo Arquivo... 300 linhas"_qs)) << qPrintable(shown.join(u" | "));
    EXPECT_TRUE(shown.contains(u"Gravando os Dados..."_qs)) << qPrintable(shown.join(u" | "));

    EXPECT_EQ(dialogs.questions(), QStringList { u"Baixar Atualização da Internet?"_qs });
    // Fatal on a mismatch, because the next check indexes the second call.
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls()[1].detail, u"|"_qs); // no preset folder, no file-type filter
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_EQ(screen().result(), QDialog::Accepted);
    EXPECT_FALSE(screen().isVisible());
    EXPECT_EQ(count(u"clientes"_qs), 5);
    // The expected records add up to 283, fewer than the 300 lines of the status text, so the line
    // count is not the sum of the bars.
    const QList<QPair<QProgressBar *, int>> bars = {
        { screen().ProgressBar3, 5 },
        { screen().ProgressBar1, 5 },
        { screen().ProgressBar2, 13 },
        { screen().ProgressBar4, 27 },
        { screen().ProgressBar5, 27 },
        { screen().ProgressBar6, 203 },
        { screen().ProgressBar7, 3 },
    };
    for (const auto &[bar, records] : bars) {
        // The maximum is checked along with the value: only the two together show that the bar is
        // full.
        EXPECT_EQ(bar->maximum(), records) << qPrintable(bar->objectName());
        EXPECT_EQ(bar->value(), records) << qPrintable(bar->objectName());
    }
    EXPECT_TRUE(screen().Panel3->text().isEmpty());
}

TEST_F(TelaAtualizaTest, NoAndCancelChangesNothing)
{
    // One stored city makes an unwanted clearing of the table visible as a count of 0.
    add(d().Cidades, { { "CIDADE", u"ARAXÁ"_qs } });
    dialogs.answerQuestion(false);
    // An empty path stands for a cancelled file dialog.
    dialogs.answerOpenFile(QString());
    clickUpdate();

    EXPECT_TRUE(screen().isVisible());
    EXPECT_TRUE(screen().BitBtn3->isEnabled());
    EXPECT_TRUE(screen().BitBtn7->isEnabled());
    EXPECT_EQ(count(u"cidades"_qs), 1);
    EXPECT_EQ(count(u"importa"_qs), 0);
    EXPECT_TRUE(screen().Panel3->text().isEmpty());
}

// An invalid value goes to the error report, which tells where it stands in the file; the screen
// stays open, nothing has changed, and no bar stands full for a table that was not replaced.
TEST_F(TelaAtualizaTest, BadFileIsReportedAndChangesNothing)
{
    add(d().Cidades, { { "CIDADE", u"ARAXÁ"_qs } });
    // Three good records come before the bad one, so the test also shows that those are not
    // applied. In the fourth, the number fills body columns 1-10 and record() adds 22 blanks to
    // bring the date to column 33.
    const QString file = writeFile({ record(u"PAR"_qs, { { 1, u"000123"_qs } }),
        record(u"CID"_qs, { { 1, u"BAURU"_qs } }), record(u"CLI"_qs, { { 1, u"000001"_qs } }),
        record(u"CTA"_qs, { { 1, u"        10"_qs }, { 33, u"32/01/2014"_qs } }) });
    dialogs.answerQuestion(false);
    dialogs.answerOpenFile(file);
    clickUpdate();

    EXPECT_EQ(dialogs.errors(),
        QStringList { u"'32/01/2014' não é uma data válida.\rCampo DAT_NOTA do registro CTA na linha 4 do "
                      u"arquivo.\rNenhum dado foi alterado."_qs });
    EXPECT_TRUE(screen().isVisible());
    EXPECT_TRUE(screen().BitBtn3->isEnabled());
    // The count would be 1 either way, since the file also brings one city, BAURU; only the name
    // tells the old row from the new.
    EXPECT_EQ(column(d().Cidades, "CIDADE"), QStringList { u"ARAXÁ"_qs });
    EXPECT_EQ(count(u"importa"_qs), 0);
    for (QProgressBar *bar : screen().findChildren<QProgressBar *>())
        EXPECT_EQ(bar->value(), 0) << qPrintable(bar->objectName());
    EXPECT_TRUE(screen().Panel3->text().isEmpty());
}

// Another salesperson's file is applied only after a question whose default is "&Não"; a "Não"
// reports that the file was not applied, and nothing changes.
TEST_F(TelaAtualizaTest, AnotherSalespersonsFileAsksBeforeItIsApplied)
{
    add(d().Parametros, { { "VENDEDOR", u"000001"_qs }, { "NOME_VENDEDOR", u"ANTIGO"_qs } });
    add(d().Cidades, { { "CIDADE", u"ARAXÁ"_qs } });
    // The refusal goes first: it leaves the data and the open screen as they were, so the second
    // round starts from the same state.
    for (const bool yes : { false, true }) {
        // Empties the log, so that the sizes and the index 2 below count from this round.
        dialogs.clear();
        dialogs.answerQuestion(false);
        dialogs.answerOpenFile(sampleFile());
        dialogs.answerQuestion(yes);
        clickUpdate();
        ASSERT_EQ(dialogs.questions().size(), 2);
        EXPECT_TRUE(dialogs.questions().last().contains(
            u"é do vendedor 000123 - JOÃO BATISTA DE ARAÚJO, mas este computador é do vendedor 000001 - ANTIGO"_qs))
            << qPrintable(dialogs.questions().last());
        // Call 0 is the download question, 1 the file dialog and 2 this question; its detail is
        // the default button.
        EXPECT_EQ(dialogs.calls()[2].detail, u"&Não"_qs);
        if (!yes) {
            ASSERT_EQ(dialogs.errors().size(), 1);
            EXPECT_TRUE(dialogs.errors().first().endsWith(u"e não foi aplicado.\rNenhum dado foi alterado."_qs))
                << qPrintable(dialogs.errors().first());
            EXPECT_TRUE(screen().isVisible());
            EXPECT_EQ(column(d().Cidades, "CIDADE"), QStringList { u"ARAXÁ"_qs });
        }
    }
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_FALSE(screen().isVisible());
    EXPECT_EQ(count(u"cidades"_qs), 5);
    // Moves to the first record before the field is read. The update has also replaced the stored
    // salesperson, 000001, with the file's.
    d().Parametros->first();
    EXPECT_EQ(d().ParametrosVENDEDOR->asString(), u"000123"_qs);
}

// "Desfazer Última Atualização" shows once an update was applied; it asks first, with "&Não" as the
// default, and puts the data of before the update back.
TEST_F(TelaAtualizaTest, UndoPutsBackTheDataOfBeforeTheLastUpdate)
{
    add(d().Cidades, { { "CIDADE", u"ARAXÁ"_qs } });
    EXPECT_TRUE(screen().Desfazer->isHidden());
    dialogs.answerQuestion(false);
    dialogs.answerOpenFile(sampleFile());
    clickUpdate();
    ASSERT_EQ(count(u"cidades"_qs), 5);

    // The applied update closed the first screen, so the button is looked for on a newly opened
    // one.
    TFAtualiza again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.Desfazer->text(), u"Desfazer Última Atualização"_qs);
    ASSERT_TRUE(again.Desfazer->isVisible());
    dialogs.clear();
    dialogs.answerQuestion(false);
    QTest::mouseClick(again.Desfazer, Qt::LeftButton);
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_TRUE(dialogs.questions().first().startsWith(u"Desfazer a atualização de "_qs));
    EXPECT_EQ(dialogs.calls().first().detail, u"&Não"_qs);
    // Still the five imported cities: a "Não" undoes nothing.
    EXPECT_EQ(count(u"cidades"_qs), 5);

    dialogs.answerQuestion(true);
    QTest::mouseClick(again.Desfazer, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages(), QStringList { u"A última atualização foi desfeita."_qs });
    EXPECT_TRUE(dialogs.errors().isEmpty());
    // The city stored before the update is back, and the five imported ones are gone.
    EXPECT_EQ(column(d().Cidades, "CIDADE"), QStringList { u"ARAXÁ"_qs });
    EXPECT_TRUE(again.Desfazer->isHidden());
    EXPECT_TRUE(again.isVisible());
}

TEST_F(TelaAtualizaTest, VoltarClosesTheScreen)
{
    QTest::mouseClick(screen().BitBtn7, Qt::LeftButton);
    EXPECT_FALSE(screen().isVisible());
    // Leaving this way gives Rejected, whereas an applied update ends with Accepted.
    EXPECT_EQ(screen().result(), QDialog::Rejected);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}
