/*
 * Narrows the product table to stocked items, each time starting from the unfiltered list.
 */
#include "consultation/ProdutosLogic.h"

#include "data/ConsultaList.h"
#include "data/Table.h"

void showStockOnly(Table &produtos, bool on)
{
    showWholeList(produtos);
    if (!on)
        return;
    produtos.setFilter(QStringLiteral("ESTOQUE_LOJA>0"));
    produtos.setFiltered(true);
}
