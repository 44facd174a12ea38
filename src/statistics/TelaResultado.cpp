/*
 * Shows a finished ranking as a grid beside a chart, both following the current record of the
 * shared `ABC` table. A click on the chart moves that record, and the table's change signal then
 * brings the chart's highlight along. Enter or a double click on the grid opens the products of
 * the current line in a second modal window.
 */
#include "statistics/TelaResultado.h"

#include "data/DadosTabelas.h"
#include "gui/DBGrid.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"
#include "statistics/GraficoABC.h"
#include "statistics/JanelaEstatistica.h"
#include "statistics/TelaDetalhes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFResultado::TFResultado(Estatistica estatistica, QWidget *parent)
    : QDialog(parent, dialogWindowFlags)
{
    setObjectName(QStringLiteral("FResultado"));
    setWindowTitle(QStringLiteral("Tarumo"));
    auto *layout = new QVBoxLayout(this);
    Panel2 = addTitlePanel(*this, *layout, QStringLiteral("Estatísticas"));

    DBGrid1 = makeGrid(*this, Dados->DSABC,
        { { QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380 },
            { QStringLiteral("VALOR"), QStringLiteral("Total R$"), 130 } },
        0);
    // Grid and chart get the same substitute text, so a line without a name reads alike in both.
    const QString semNome = blankLineName(estatistica == Estatistica::PorCliente);
    showBlankAs(*DBGrid1, 0, semNome);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &DBGrid::gridDoubleClicked, this, [this] { guarded([this] { DBGrid1DblClick(); }); });

    Grafico = new GraficoABC(this);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    Grafico->setBlankName(semNome);
    // Only the table is moved here; the highlight follows through `recordChanged`, the same path a
    // move in the grid takes.
    connect(Grafico, &GraficoABC::lineClicked, this, [this](int linha) {
        guarded([&] { Dados->ABC->moveTo(linha); });
        DBGrid1->setFocus();
    });
    Grafico->setCurve(CurvaABC::doRanking(*Dados));
    connect(Dados->ABC, &Table::recordChanged, this, [this] { guarded([this] { followCurrentLine(); }); });
    // Marks the line that is current at opening, since the connection above reports only later
    // changes.
    followCurrentLine();

    auto *body = new QHBoxLayout;
    // Stretch 3 to 2: of the 1000 pixels set below, about 600 go to the grid and 400 to the chart,
    // margins aside.
    body->addWidget(DBGrid1, 3);
    body->addWidget(Grafico, 2);
    layout->addLayout(body, 1);

    BitBtn1 = addVoltarButton(*this, *layout, [this] { BitBtn1Click(); });
    resize(1000, 560);
    DBGrid1->setFocus();
}

void TFResultado::followCurrentLine()
{
    Table *abc = Dados->ABC;
    // With the table closed no record or field is read: the chart gets -1 and an empty name.
    Grafico->setCurrent(abc->isOpen() ? abc->recNo() : -1, abc->isOpen() ? Dados->ABCDESCRICAO->asString() : QString());
}

bool TFResultado::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] { DBGrid1KeyPress(); });
            // Consumes the key, so that Enter does not also reach the dialog, where it could press
            // a default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A line without details (every line of "Por Produto", an empty result) opens nothing.
void TFResultado::DBGrid1DblClick()
{
    Table *detalhes = Dados->ABCDetalhes;
    if (detalhes->isEmpty())
        return;
    detalhes->first();
    TFMostraDetalhes mostra(this);
    // The details window repeats this title, total included, as it has none of its own.
    mostra.Panel2->setText(Panel2->text());
    mostra.exec();
}

void TFResultado::DBGrid1KeyPress()
{
    DBGrid1DblClick();
}

void TFResultado::BitBtn1Click()
{
    accept();
}
