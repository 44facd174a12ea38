/*
 * Fills the client picker's grid and filter strip and answers its events. Showing the list
 * switches off the filter on the shared Clientes table, sorts by name and starts at the first row.
 * The buttons then act on that same table: one narrows it to the city in the combo box, one shows
 * it whole, and one opens the client screen over the picker. Selecting hands over to PedidosLogic,
 * which works from the row the table stands on.
 */
#include "orders/TelaConsultaClientes.h"

#include "consultation/ClientesLogic.h"
#include "consultation/TelaClientes.h"
#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/DBGrid.h"
#include "gui/DBLookupComboBox.h"
#include "gui/TarumoApplication.h"
#include "orders/PedidosLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFConsClientes::TFConsClientes(QWidget *owner)
    : ConsultaPicker(QStringLiteral("FConsClientes"), QStringLiteral("Clientes Cadastrados"), Dados->DSClientes, owner)
{
    DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
    DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 328);
    DBGrid1->setMinimumSize(440, 360);
    selectOnDoubleClick();

    DBLookupComboBox1 = new DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(Dados->DSCidades);
    DBLookupComboBox1->setListField(QStringLiteral("CIDADE"));
    DBLookupComboBox1->setSortedByName(true);
    DBLookupComboBox1->setMinimumWidth(200);
    const QList<std::tuple<QPushButton *&, IconKind, QString, const char *, void (TFConsClientes::*)()>> buttons = {
        { BitBtn3, IconKind::Filter, QStringLiteral("Filtrar"), "BitBtn3", &TFConsClientes::BitBtn3Click },
        { BitBtn4, IconKind::Search, QStringLiteral("Todos"), "BitBtn4", &TFConsClientes::BitBtn4Click },
        { BitBtn5, IconKind::New, QStringLiteral("Novo"), "BitBtn5", &TFConsClientes::BitBtn5Click },
    };
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("Cidade:"), this));
    strip->addWidget(DBLookupComboBox1, 1);
    for (const auto &[button, icon, caption, name, handler] : buttons) {
        // The tuple holds a reference to the member pointer, so this assignment sets BitBtn3,
        // BitBtn4 or BitBtn5 although the list is const.
        button = makeButton(icon, caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
        strip->addWidget(button);
    }
    body()->insertLayout(0, strip);
}

void TFConsClientes::FormShow()
{
    Table &clientes = *Dados->Clientes;
    clientes.setFiltered(false);
    setListOrder(QStringLiteral("NOME"));
    clientes.first();
}

void TFConsClientes::BitBtn1Click()
{
    PedidosLogic(*Dados).takeCurrentClient();
}

void TFConsClientes::BitBtn3Click()
{
    const QString city = DBLookupComboBox1->currentText();
    if (city.isEmpty())
        DBLookupComboBox1->setFocus();
    ClientesLogic(*Dados).filterByCity(city);
}

void TFConsClientes::BitBtn4Click()
{
    Dados->Clientes->setFiltered(false);
}

void TFConsClientes::BitBtn5Click()
{
    TFClientes screen(this);
    screen.NovoCliente = true;
    // Both flags are set before exec, while the screen is not yet showing; SpeedButton4Click of
    // the order screen sets this one to true.
    screen.PreenchePedido = false;
    screen.exec();
}
