#include "statistics/TelaEstatisticas.h"

#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/KeyNavigation.h"
#include "gui/LongWork.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "statistics/PedidosPeriodo.h"
#include "statistics/Periodo.h"
#include "statistics/TelaMostraVendas.h"
#include "statistics/TelaResultado.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// The gauge's steps from empty to full.
constexpr int gaugeSteps = 1000;

QString partStatus(int part)
{
    return part == int(Ranking::Part::Writing) ? QStringLiteral("Gravando o resultado...")
                                               : QStringLiteral("Lendo as vendas do período...");
}

} // namespace

TFABC::TFABC(QWidget *parent)
    : QDialog(parent, dialogWindowFlags)
{
    setObjectName(QStringLiteral("FABC"));
    setWindowTitle(QStringLiteral("Tarumo"));
    buildScreen();
}

QLineEdit *TFABC::dateEdit(const char *name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    // Every digit may be left blank, as in a masked edit "99/99/9999": the text keeps the slashes.
    edit->setInputMask(QStringLiteral("00/00/0000"));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    return edit;
}

void TFABC::buildScreen()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitlePanel(QStringLiteral("Estatísticas"), this));

    DataI = dateEdit("DataI");
    DataF = dateEdit("DataF");
    Label1 = new QLabel(QStringLiteral("Período:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(DataI);
    Label2 = new QLabel(QStringLiteral("até"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(DataF);
    auto *period = new QHBoxLayout;
    period->addWidget(Label1);
    period->addWidget(DataI);
    period->addWidget(Label2);
    period->addWidget(DataF);
    period->addStretch();
    layout->addLayout(period);

    RadioGroup1 = new QGroupBox(QStringLiteral("Estatística"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_escolhas = new QButtonGroup(this);
    auto *choices = new QVBoxLayout(RadioGroup1);
    const QString captions[]
        = { QStringLiteral("Por Cliente"), QStringLiteral("Por Produto"), QStringLiteral("Geral - Período") };
    for (int i = 0; i < 3; ++i) {
        RadioGroup1Items[size_t(i)] = new QRadioButton(captions[i], RadioGroup1);
        m_escolhas->addButton(RadioGroup1Items[size_t(i)], i);
        choices->addWidget(RadioGroup1Items[size_t(i)]);
    }
    RadioGroup1Items[0]->setChecked(true);
    layout->addWidget(RadioGroup1);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    Gauge1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Gauge1);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    layout->addWidget(Status);

    BitBtn2 = makeButton(IconKind::Statistics, QStringLiteral("&Gerar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = makeButton(IconKind::Exit, QStringLiteral("&Sair"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Cancelar = makeCancelButton(this);
    Cancelar->setText(QStringLiteral("&Cancelar")); // Alt+C: no other control of this screen takes C
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : { Cancelar, BitBtn2, BitBtn1 }) {
        button->setAutoDefault(false);
        button->setMinimumHeight(36);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_work = new LongWork(*this, Status, *Cancelar, { BitBtn2, BitBtn1 });
    connect(Cancelar, &QPushButton::clicked, this, [this] { m_cancelado = true; });
    // Seen before the busy state's own filter, which keeps the window open while a ranking runs.
    installEventFilter(this);
    // The gauge's first half is the ranking's pass over the item file, the second the writing of its
    // lines, so that it keeps moving to the end of a long ranking.
    m_work->setProgressView([this](int part, int done, int total) {
        const int half = gaugeSteps / 2;
        const int share = total > 0 ? int(qint64(done) * half / total) : half;
        Gauge1->setRange(0, gaugeSteps);
        Gauge1->setValue(part == int(Ranking::Part::Writing) ? half + share : share);
        if (!m_cancelado && Status->text() != partStatus(part))
            Status->setText(partStatus(part));
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // The date edits' keys (DataIKeyDown): Enter and Down to the next control, Up to the previous.
    installEnterNavigation({ DataI, DataF }, RadioGroup1);
    setTabOrder(DataI, DataF);
    setTabOrder(DataF, RadioGroup1Items[0]);
    setMinimumWidth(360);
    DataI->setFocus();
}

int TFABC::itemIndex() const
{
    return m_escolhas->checkedId();
}

QString TFABC::chosenPeriod() const
{
    return periodFilter(DataI->displayText(), DataF->displayText());
}

bool TFABC::periodAccepted()
{
    const auto problem = checkPeriod(DataI->displayText(), DataF->displayText());
    if (!problem)
        return true;
    Dialogs::instance().message(problem->message);
    QLineEdit *campo = problem->campo == PeriodProblem::Campo::Inicio ? DataI : DataF;
    campo->setFocus();
    campo->selectAll();
    return false;
}

void TFABC::BitBtn2Click()
{
    if (m_work->isRunning() || !periodAccepted())
        return;
    switch (itemIndex()) {
    case 0:
        if (runRanking(&TFABC::GeraCliente))
            showResult(QStringLiteral("Estatísticas - Por Cliente - R$ "), Estatistica::PorCliente);
        break;
    case 1:
        if (runRanking(&TFABC::GeraProduto))
            showResult(QStringLiteral("Estatísticas - Por Produto - R$ "), Estatistica::PorProduto);
        break;
    default:
        showOrders();
    }
}

// Runs a ranking in the busy state; false when it was cancelled or failed (the previous ranking
// then stays whole, the status line says so after a cancel and the gauge starts again from empty).
bool TFABC::runRanking(void (TFABC::*gera)())
{
    m_cancelado = false;
    m_fecharAoParar = false;
    resetGauge();
    const bool done = m_work->run([&] {
        (this->*gera)();
        Classifica();
    });
    if (done && !m_fecharAoParar) {
        Status->clear();
        return true;
    }
    resetGauge();
    if (m_cancelado)
        Status->setText(QStringLiteral("Classificação cancelada: o resultado anterior foi mantido."));
    else
        Status->clear();
    if (m_fecharAoParar)
        QDialog::reject();
    return false;
}

void TFABC::resetGauge()
{
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
}

void TFABC::cancelRanking()
{
    if (Cancelar->isEnabled())
        Cancelar->click();
}

void TFABC::BitBtn1Click()
{
    reject();
}

void TFABC::GeraCliente()
{
    TotalGeral = Money();
    TotalGeral = Ranking(*Dados, m_work).generate(Estatistica::PorCliente, chosenPeriod());
}

void TFABC::GeraProduto()
{
    TotalGeral = Money();
    TotalGeral = Ranking(*Dados, m_work).generate(Estatistica::PorProduto, chosenPeriod());
}

void TFABC::Classifica()
{
    Ranking(*Dados).sortByRank();
}

void TFABC::showResult(const QString &titulo, Estatistica estatistica)
{
    TFResultado resultado(estatistica, this);
    resultado.Panel2->setText(titulo + regional::formatFloat(QStringLiteral("###,##0.00"), TotalGeral.toDouble()));
    resultado.exec();
}

void TFABC::showOrders()
{
    TFMostraVendas vendas(this);
    vendas.Label2->setText(DataI->displayText() + QStringLiteral(" até ") + DataF->displayText());
    const Money total = periodTotal(*vendas.Pedidos, chosenPeriod());
    vendas.Label4->setText(regional::formatFloat(QStringLiteral("###,##0.00"), total.toDouble()));
    vendas.exec();
}

// Esc stops a running ranking; otherwise it closes the screen, as "&Sair" does.
void TFABC::reject()
{
    if (m_work->isRunning())
        cancelRanking();
    else
        QDialog::reject();
}

// Closing the window while a ranking runs stops it; the window closes once the ranking has stopped.
bool TFABC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Close && m_work->isRunning()) {
        m_fecharAoParar = true;
        cancelRanking();
    }
    return QDialog::eventFilter(watched, event);
}
