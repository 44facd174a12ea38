/*
 * Lists the payment terms by description, starting at the first one, and on selection has
 * PedidosLogic take the row the Formas table stands on into the order being edited.
 */
#include "orders/TelaConsultaFormas.h"

#include "data/DadosTabelas.h"
#include "gui/DBGrid.h"
#include "orders/PedidosLogic.h"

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
    PedidosLogic(*Dados).takeCurrentTerms();
}
