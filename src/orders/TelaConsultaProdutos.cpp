/*
 * Shows two grids, products above and purchase history below, and lets the user pick one product.
 * Opening positions the Produtos table on the code the caller passed in; selecting copies the
 * current row's code into m_selected, which the caller reads after the dialog closes. The order
 * itself is not written here.
 */
#include "orders/TelaConsultaProdutos.h"

#include "data/DadosTabelas.h"
#include "gui/DBGrid.h"

#include <QLabel>
#include <QVBoxLayout>

TFConsProdutos::TFConsProdutos(QWidget *owner, const QString &ultimoProduto)
    : ConsultaPicker(QStringLiteral("FConsProdutos"), QStringLiteral("Produtos"), Dados->DSProdutos, owner)
    , m_ultimoProduto(ultimoProduto)
{
    DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
    DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 330);
    DBGrid1->addColumn(QStringLiteral("ESTOQUE_LOJA"), QStringLiteral("Estoque"), 70);
    DBGrid1->addColumn(QStringLiteral("PRECO1"), QStringLiteral("Preço"), 90);
    DBGrid1->setMinimumSize(600, 280);
    selectOnDoubleClick();

    DBGrid2 = new DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(Dados->DSHistoricoCli);
    DBGrid2->addColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 80);
    DBGrid2->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 80);
    DBGrid2->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor Unit."), 90);
    DBGrid2->addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total R$"), 90);
    DBGrid2->addColumn(QStringLiteral("PERC_DESC"), QStringLiteral("% Desc"), 60);
    DBGrid2->addColumn(QStringLiteral("VL_DESC"), QStringLiteral("Desc. R$"), 80);
    body()->addWidget(new QLabel(QStringLiteral("Compras do Cliente"), this));
    DBGrid2->setMinimumSize(600, 160);
    body()->addWidget(DBGrid2);
}

void TFConsProdutos::FormShow()
{
    Table &produtos = *Dados->Produtos;
    setListOrder(QStringLiteral("NOME"));
    // The empty test comes first so that locate runs only with a real code; a code that is not
    // found falls back to the first row.
    if (m_ultimoProduto.isEmpty() || !produtos.locate(QStringLiteral("CODIGO"), m_ultimoProduto))
        produtos.first();
}

void TFConsProdutos::BitBtn1Click()
{
    m_selected = Dados->ProdutosCODIGO->asString();
}

void TFConsProdutos::FormClose()
{
    // Produtos belongs to the shared Dados, so a filter must not outlive the dialog.
    Dados->Produtos->setFiltered(false);
}
