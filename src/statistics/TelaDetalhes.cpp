#include "statistics/TelaDetalhes.h"

#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/DBGrid.h"
#include "gui/DBText.h"
#include "gui/ScreenLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFMostraDetalhes::TFMostraDetalhes(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FMostraDetalhes"));
    setWindowTitle(QStringLiteral("Tarumo"));
    auto *layout = new QVBoxLayout(this);
    Panel2 = makeTitlePanel(QString(), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    layout->addWidget(Panel2);

    DBText1 = new DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(Dados->DSABC);
    DBText1->setDataField(QStringLiteral("DESCRICAO"));
    DBText1->setAlignment(Qt::AlignCenter);
    QFont large = DBText1->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.6);
    DBText1->setFont(large);
    layout->addWidget(DBText1);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Dados->DSABCDetalhes);
    DBGrid1->addColumn(QStringLiteral("DESCRICAO2"), QStringLiteral("Descrição"), 380);
    DBGrid1->addColumn(QStringLiteral("VALOR"), QStringLiteral("Total R$"), 130);
    DBGrid1->setMinimumWidth(540);
    layout->addWidget(DBGrid1, 1);

    BitBtn1 = makeButton(IconKind::Exit, QStringLiteral("&Voltar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setMinimumHeight(36);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    resize(620, 480);
    DBGrid1->setFocus();
}

void TFMostraDetalhes::BitBtn1Click()
{
    accept();
}
