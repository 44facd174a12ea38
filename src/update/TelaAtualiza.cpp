/*
 * Builds the update dialog and runs two jobs on one Atualizador, the import and its undo, each
 * inside m_work->run(). For an import, UpdateProcedure hands a path to the callback, importFile()
 * reports its steps through m_work, and showProgress() turns the reports into bars or status text.
 * The click handlers of both jobs and reject() do nothing while a job runs, so the dialog outlasts
 * the work that reports to it. An applied import closes the dialog, while one that was not applied
 * empties the bars and leaves it open for another try.
 */
#include "update/TelaAtualiza.h"

#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/LongWork.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// m_atualizador keeps a reference to the data module, so Dados must be set before this dialog is
// created and must outlive it.
TFAtualiza::TFAtualiza(QWidget *parent, int ftpPort)
    : QDialog(parent, dialogWindowFlags)
    , m_atualizador(*Dados)
    , m_ftpPort(ftpPort)
{
    setObjectName(QStringLiteral("FAtualiza"));
    setWindowTitle(QStringLiteral("Tarumo"));
    buildScreen();
}

TFAtualiza::~TFAtualiza() = default;

void TFAtualiza::buildScreen()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitlePanel(QStringLiteral("Atualização de Dados"), this));

    auto *bars = new QGridLayout;
    addBar(bars, Label4, "Label4", QStringLiteral("Cidades"), ProgressBar3, "ProgressBar3");
    addBar(bars, Label2, "Label2", QStringLiteral("Clientes"), ProgressBar1, "ProgressBar1");
    addBar(bars, Label3, "Label3", QStringLiteral("Produtos"), ProgressBar2, "ProgressBar2");
    addBar(bars, Label5, "Label5", QStringLiteral("Financeiro"), ProgressBar4, "ProgressBar4");
    addBar(bars, Label6, "Label6", QStringLiteral("Histórico Vendas"), ProgressBar5, "ProgressBar5");
    addBar(bars, Label7, "Label7", QStringLiteral("Histórico Itens"), ProgressBar6, "ProgressBar6");
    addBar(bars, Label8, "Label8", QStringLiteral("Tabelas Preço"), ProgressBar7, "ProgressBar7");
    layout->addLayout(bars);

    Panel3 = new QLabel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setMinimumHeight(24);
    layout->addWidget(Panel3);

    auto *buttons = new QHBoxLayout;
    Cancelar = makeCancelButton(this);
    Cancelar->setMinimumHeight(36);
    buttons->addWidget(Cancelar);
    BitBtn3 = makeButton(IconKind::Update, QStringLiteral("Atualização de Dados"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    Desfazer = new QPushButton(QStringLiteral("Desfazer Última Atualização"), this);
    Desfazer->setObjectName(QStringLiteral("Desfazer"));
    BitBtn7 = makeButton(IconKind::Exit, QStringLiteral("&Voltar"), this);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    for (QPushButton *button : { BitBtn3, Desfazer, BitBtn7 }) {
        // Push buttons in a QDialog are auto-default, so without this Enter could start an import
        // or an undo by accident.
        button->setAutoDefault(false);
        button->setMinimumHeight(36);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(Desfazer, &QPushButton::clicked, this, [this] { DesfazerClick(); });
    setMinimumWidth(480);
    // Has to come after the widgets are created: their pointers are read here, and Cancelar is
    // dereferenced.
    m_work = new LongWork(*this, Panel3, *Cancelar, { BitBtn3, Desfazer, BitBtn7 });
    m_work->setProgressView([this](int part, int done, int total) { showProgress(UpdateStep(part), done, total); });
    m_atualizador.setProgress(m_work);
    showUndo();
}

// The button shows only while there is an update to undo.
void TFAtualiza::showUndo()
{
    Desfazer->setVisible(m_atualizador.canUndo());
}

void TFAtualiza::addBar(QGridLayout *layout, QLabel *&label, const char *labelName, const QString &caption,
    QProgressBar *&bar, const char *barName)
{
    const int row = layout->rowCount();
    label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(labelName));
    bar = new QProgressBar(this);
    bar->setObjectName(QString::fromLatin1(barName));
    // Qt draws a range of 0 to 0 as a busy indicator, so an idle bar gets 0 to 1 with value 0 and
    // looks empty.
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setTextVisible(false);
    layout->addWidget(label, row, 0);
    layout->addWidget(bar, row, 1);
}

// The price-table bar follows the items, not their headers. Steps such as Formas and Tipos get
// nullptr and leave the screen unchanged.
QProgressBar *TFAtualiza::barOf(UpdateStep step) const
{
    switch (step) {
    case UpdateStep::Cidades:
        return ProgressBar3;
    case UpdateStep::Clientes:
        return ProgressBar1;
    case UpdateStep::Produtos:
        return ProgressBar2;
    case UpdateStep::Financeiro:
        return ProgressBar4;
    case UpdateStep::Historico:
        return ProgressBar5;
    case UpdateStep::HistoricoItens:
        return ProgressBar6;
    case UpdateStep::TabelasItens:
        return ProgressBar7;
    default:
        return nullptr;
    }
}

// Each bar's maximum is the number of records of its type, so a full bar means the type is done; a
// type without records keeps an empty bar. Reading the file and the closing step have no bar: the
// status line counts the lines read, then says the data are being written, so a long file never
// looks stuck. The import lets the screen repaint (and take "Cancelar") after each report.
void TFAtualiza::showProgress(UpdateStep step, int done, int total)
{
    if (QProgressBar *bar = barOf(step)) {
        // The report that opens a step sets the range, so without a done = 0 the bar would keep
        // its old maximum. With total 500, done 125 fills a quarter; with total 0 the range is 0
        // to 1 and the value stays 0.
        if (done == 0)
            bar->setRange(0, std::max(total, 1));
        bar->setValue(total > 0 ? done : 0);
    } else if (step == UpdateStep::Leitura && done > 0) {
        Panel3->setText(
            QStringLiteral("Lendo Arquivo... %1 linhas").arg(regional::formatFloat(QStringLiteral("###,##0"), done)));
    } else if (step == UpdateStep::Indices && done == 0) {
        Panel3->setText(QStringLiteral("Gravando os Dados..."));
    }
}

// After an update that changed nothing, no bar may claim a table was replaced.
void TFAtualiza::resetProgress()
{
    for (QProgressBar *bar :
        { ProgressBar1, ProgressBar2, ProgressBar3, ProgressBar4, ProgressBar5, ProgressBar6, ProgressBar7 }) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }
}

void TFAtualiza::BitBtn3Click()
{
    if (m_work->isRunning())
        return;
    // Stays false when an exception leaves the lambda before the assignment, so a failed import
    // takes the same path as one not made. It is read right after run(), which must therefore
    // return only once the work is over.
    bool applied = false;
    m_work->run([&] {
        Dialogs &dialogs = Dialogs::instance();
        UpdateProcedure procedure(
            *Dados, *m_work, dialogs, [&](const QString &path) { m_atualizador.importFile(path, &dialogs); },
            m_ftpPort);
        applied = procedure.run();
    });
    if (!applied) {
        resetProgress();
        showUndo();
        return;
    }
    Panel3->clear();
    for (const QString &aviso : m_atualizador.notices())
        Dialogs::instance().message(aviso);
    accept();
}

void TFAtualiza::DesfazerClick()
{
    if (m_work->isRunning() || !m_atualizador.canUndo())
        return;
    // No is the default answer, so a stray Enter undoes nothing.
    if (!Dialogs::instance().question(m_atualizador.undoQuestion(), Dialogs::Default::No))
        return;
    const bool undone = m_work->run([this] { m_atualizador.undoLastUpdate(); });
    // Runs whether or not the undo succeeded, and before the message, so the button already
    // matches the data while the message is open.
    showUndo();
    if (undone)
        Dialogs::instance().message(QStringLiteral("A última atualização foi desfeita."));
}

void TFAtualiza::BitBtn7Click()
{
    reject();
}

// Esc and the window's close button also arrive here in a QDialog, so this one test covers every
// way of dismissing the dialog during a job.
void TFAtualiza::reject()
{
    if (!m_work->isRunning())
        QDialog::reject();
}
