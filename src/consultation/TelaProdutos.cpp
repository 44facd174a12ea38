/*
 * Builds the two pages of the product catalogue on the data source of the products and ties the
 * stock checkbox to the table's filter. The list and the detail edits share that source, so
 * selecting a row is enough to change what the details show. The filter belongs to the shared
 * table and not to this screen, which is why FormClose has to undo it.
 */
#include "consultation/TelaProdutos.h"
#include "gui/ScreenLayout.h"

#include "consultation/ProdutosLogic.h"
#include "data/ConsultaList.h"
#include "data/DadosTabelas.h"
#include "gui/DBEdit.h"
#include "gui/DBGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// `Dados` must exist by now, since both pages bind their controls to its product source.
TFProdutos::TFProdutos(QWidget *owner)
    : ConsultaScreen(QStringLiteral("FProdutos"), QStringLiteral("Consulta Produtos"), Dados->DSProdutos, owner)
{
    buildConsulta();
    buildDetalhes();
}

void TFProdutos::buildConsulta()
{
    DBGrid1 = new DBGrid(Acesso);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Dados->DSProdutos);
    DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 80);
    DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 420);
    DBGrid1->addColumn(QStringLiteral("ESTOQUE_LOJA"), QStringLiteral("Estoque"), 100);
    DBGrid1->addColumn(QStringLiteral("PRECO1"), QStringLiteral("Preço"), 100);
    followDoubleClicks(DBGrid1);

    CheckBox1 = new QCheckBox(QStringLiteral("Exibir apenas produtos com estoque"), Acesso);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // toggled also fires when the box is changed from code, so the filter follows the box however
    // it is switched. The signal's own value is dropped; CheckBox1Click reads the box itself.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { guarded([this] { CheckBox1Click(); }); });

    auto *layout = new QVBoxLayout(Acesso);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(CheckBox1);
    layout->addLayout(searchRow());
}

// The parent is an argument because the price edits live in a widget of their own, while the
// others sit directly on Detalhes.
DBEdit *TFProdutos::edit(const char *name, const char *field, QWidget *parent)
{
    auto *widget = new DBEdit(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setDataSource(Dados->DSProdutos);
    widget->setDataField(QString::fromLatin1(field));
    return widget;
}

void TFProdutos::buildDetalhes()
{
    DBEdit1 = edit("DBEdit1", "CODIGO", Detalhes);
    DBEdit2 = edit("DBEdit2", "NOME", Detalhes);
    DBEdit3 = edit("DBEdit3", "REFERENCIA", Detalhes);
    DBEdit4 = edit("DBEdit4", "GRUPO", Detalhes);
    DBEdit5 = edit("DBEdit5", "FORNECEDOR", Detalhes);
    DBEdit6 = edit("DBEdit6", "DESCONTO", Detalhes);
    DBEdit10 = edit("DBEdit10", "ESTOQUE_LOJA", Detalhes);
    const QList<QPair<QString, DBEdit *>> rows = {
        { QStringLiteral("Código"), DBEdit1 },
        { QStringLiteral("Descrição"), DBEdit2 },
        { QStringLiteral("Referência"), DBEdit3 },
        { QStringLiteral("Grupo"), DBEdit4 },
        { QStringLiteral("Fornecedor"), DBEdit5 },
        { QStringLiteral("Desconto Máx."), DBEdit6 },
        { QStringLiteral("Estoque"), DBEdit10 },
    };
    auto *grid = new QGridLayout;
    for (int i = 0; i < rows.size(); ++i) {
        addCaptionedControl(*grid, i, 0, rows[i].first, rows[i].second);
    }
    grid->setColumnStretch(1, 1);
    // Has to run before the Tab order is set below, as it creates DBEdit7, DBEdit8 and DBEdit9.
    QWidget *prices = buildPrices();

    auto *navigation = pictureButtons();
    navigation->addStretch();
    auto *layout = new QVBoxLayout(Detalhes);
    layout->addLayout(grid);
    layout->addWidget(prices);
    layout->addStretch();
    layout->addLayout(navigation);

    // The chain starts at the inherited buttons although they stand at the bottom of the page,
    // then goes down the rows and ends with the prices: 4 + 7 + 3 = 14 widgets, joined by 13
    // links.
    QList<QWidget *> order = { BitBtn4, BitBtn5, BitBtn6, BitBtn7 };
    for (const auto &row : rows)
        order << row.second;
    order << DBEdit7 << DBEdit8 << DBEdit9;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The three sale prices side by side, each under its centred caption, in a larger bold type.
QWidget *TFProdutos::buildPrices()
{
    auto *prices = new QWidget(Detalhes);
    QFont large = prices->font();
    large.setBold(true);
    // Scaled from the widget's own font so the prices keep their proportion to the rest: 10 points
    // become 15.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    DBEdit7 = edit("DBEdit7", "PRECO1", prices);
    DBEdit8 = edit("DBEdit8", "PRECO2", prices);
    DBEdit9 = edit("DBEdit9", "PRECO3", prices);
    const QList<QPair<QString, DBEdit *>> columns = {
        { QStringLiteral("Preço Venda 1"), DBEdit7 },
        { QStringLiteral("Preço Venda 2"), DBEdit8 },
        { QStringLiteral("Preço Venda 3"), DBEdit9 },
    };
    auto *grid = new QGridLayout(prices);
    for (int i = 0; i < columns.size(); ++i) {
        auto *caption = new QLabel(columns[i].first, prices);
        caption->setAlignment(Qt::AlignCenter);
        caption->setBuddy(columns[i].second);
        columns[i].second->setFont(large);
        // Each price takes one column, with its caption in row 0 and its edit in row 1.
        grid->addWidget(caption, 0, i);
        grid->addWidget(columns[i].second, 1, i);
    }
    return prices;
}

bool TFProdutos::FormClose()
{
    // Runs even when the box was never ticked; then it just moves the products to the first
    // record. The screen closes only if this call returns normally.
    showWholeList(*Dados->Produtos);
    return true;
}

void TFProdutos::CheckBox1Click()
{
    // Ticking and unticking share this path, and both leave the list at its first product.
    showStockOnly(*Dados->Produtos, CheckBox1->isChecked());
}
