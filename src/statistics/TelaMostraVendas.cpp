#include "statistics/TelaMostraVendas.h"

#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/DBGrid.h"
#include "gui/ScreenLayout.h"
#include "statistics/PedidosPeriodo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFMostraVendas::TFMostraVendas(QWidget *parent)
    : QDialog(parent)
    , Pedidos(Dados->createTable(pedidosDoPeriodo()))
{
    setObjectName(QStringLiteral("FMostraVendas"));
    setWindowTitle(QStringLiteral("Tarumo"));
    Pedidos->open();
    DSPedidos = new DataSource(Pedidos.get(), false, this);

    auto *layout = new QVBoxLayout(this);
    Panel2 = makeTitlePanel(QStringLiteral("Pedidos - Período"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    layout->addWidget(Panel2);

    Label1 = label("Label1", QStringLiteral("Período:"));
    Label2 = label("Label2", QString());
    Label3 = label("Label3", QStringLiteral("Total Pedidos R$:"));
    Label4 = label("Label4", QStringLiteral("0,00"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4->setMinimumWidth(Label4->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")));
    auto *head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(Label2);
    head->addStretch();
    head->addWidget(Label3);
    head->addWidget(Label4);
    layout->addLayout(head);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DSPedidos);
    DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
    DBGrid1->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
    DBGrid1->addColumn(QStringLiteral("HORA"), QStringLiteral("Hora"), 70);
    DBGrid1->addColumn(QStringLiteral("NOME_CLIENTE"), QStringLiteral("Cliente"), 320);
    DBGrid1->addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total R$"), 110);
    DBGrid1->setMinimumWidth(690);
    layout->addWidget(DBGrid1, 1);

    BitBtn1 = makeButton(IconKind::Exit, QStringLiteral("&Voltar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setMinimumHeight(36);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    resize(740, 480);
    DBGrid1->setFocus();
}

// The grid lets go of the window's own cursor before the cursor goes.
TFMostraVendas::~TFMostraVendas()
{
    DBGrid1->setDataSource(nullptr);
}

QLabel *TFMostraVendas::label(const char *name, const QString &text)
{
    auto *result = new QLabel(text, this);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

void TFMostraVendas::BitBtn1Click()
{
    accept();
}
