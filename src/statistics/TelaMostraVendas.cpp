/*
 * Builds the window that lists a period's orders over a cursor it owns. The constructor creates
 * and opens the cursor, then binds the grid to it through a data source; period and total start as
 * placeholders. The caller next writes the period, passes `Pedidos` and the filter to
 * `periodTotal`, shows the sum it returns and only then runs the window.
 */
#include "statistics/TelaMostraVendas.h"

#include "data/DadosTabelas.h"
#include "gui/DBGrid.h"
#include "gui/ScreenLayout.h"
#include "statistics/JanelaEstatistica.h"
#include "statistics/PedidosPeriodo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFMostraVendas::TFMostraVendas(QWidget *parent)
    : QDialog(parent, dialogWindowFlags)
    , Pedidos(Dados->createTable(periodOrdersDef()))
{
    setObjectName(QStringLiteral("FMostraVendas"));
    setWindowTitle(QStringLiteral("Tarumo"));
    Pedidos->open();
    DSPedidos = new DataSource(Pedidos.get(), false, this);

    auto *layout = new QVBoxLayout(this);
    Panel2 = addTitlePanel(*this, *layout, QStringLiteral("Pedidos - Período"));

    Label1 = label("Label1", QStringLiteral("Período:"));
    Label2 = label("Label2", QString());
    Label3 = label("Label3", QStringLiteral("Total Pedidos R$:"));
    Label4 = label("Label4", QStringLiteral("0,00"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a total of up to nine digits before the comma is kept from the start, because the
    // caller replaces "0,00" after the layout is built.
    Label4->setMinimumWidth(Label4->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")));
    auto *head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(Label2);
    head->addStretch();
    head->addWidget(Label3);
    head->addWidget(Label4);
    layout->addLayout(head);

    DBGrid1 = makeGrid(*this, DSPedidos,
        { { QStringLiteral("CODIGO"), QStringLiteral("Código"), 70 },
            { QStringLiteral("DATA"), QStringLiteral("Data"), 90 },
            { QStringLiteral("HORA"), QStringLiteral("Hora"), 70 },
            { QStringLiteral("NOME_CLIENTE"), QStringLiteral("Cliente"), 380 },
            { QStringLiteral("TOTAL"), QStringLiteral("Total R$"), 110 } },
        3);
    layout->addWidget(DBGrid1, 1);

    BitBtn1 = addVoltarButton(*this, *layout, [this] { BitBtn1Click(); });
    resize(820, 480);
    DBGrid1->setFocus();
}

// The grid lets go of the window's own cursor before the cursor goes.
TFMostraVendas::~TFMostraVendas()
{
    // `Pedidos` is a member, destroyed right after this body, while the grid is a child widget
    // that the QWidget base destructor deletes later. Without this line the grid would still be
    // bound to a cursor already gone.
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
