#include "orders/TelaConsultaFormas.h"

#include "data/DadosTabelas.h"
#include "gui/DBGrid.h"

TFConsFormas::TFConsFormas(QWidget *owner)
    : ConsultaPicker(QStringLiteral("FConsFormas"), QStringLiteral("Formas de Pagamento"), Dados->DSFormas, owner)
{
    DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 370);
    DBGrid1->setMinimumSize(400, 320);
}

void TFConsFormas::FormShow()
{
    Table &formas = *Dados->Formas;
    setListOrder(QStringLiteral("DESCRICAO"));
    formas.first();
}

void TFConsFormas::BitBtn1Click()
{
    Table &pedidos = *Dados->Pedidos;
    if (!pedidos.isEditing())
        pedidos.edit();
    Dados->PedidosFORMA->setValue(Dados->FormasCODIGO->value());
}
