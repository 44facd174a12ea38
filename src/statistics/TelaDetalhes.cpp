/*
 * Builds the window that shows one ranked client with the products behind its total. Name and
 * lines come from the shared `ABC` and `ABCDetalhes` tables through their data sources, so the
 * caller puts those on the wanted line first, then fills in the title, which starts empty.
 */
#include "statistics/TelaDetalhes.h"

#include "data/DadosTabelas.h"
#include "gui/DBGrid.h"
#include "gui/DBText.h"
#include "gui/ScreenLayout.h"
#include "statistics/JanelaEstatistica.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFMostraDetalhes::TFMostraDetalhes(QWidget *parent)
    : QDialog(parent, dialogWindowFlags)
{
    setObjectName(QStringLiteral("FMostraDetalhes"));
    setWindowTitle(QStringLiteral("Tarumo"));
    auto *layout = new QVBoxLayout(this);
    Panel2 = addTitlePanel(*this, *layout, QString());

    DBText1 = new DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(Dados->DSABC);
    DBText1->setDataField(QStringLiteral("DESCRICAO"));
    DBText1->setAlignment(Qt::AlignCenter);
    QFont large = DBText1->font();
    large.setBold(true);
    // Scaled from the inherited size: a 10-point font becomes 16.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    DBText1->setFont(large);
    layout->addWidget(DBText1);
    // The line of the clients missing from the register has no name to show; say what it is.
    const auto nameBlankLine = [this] {
        if (Dados->ABCDESCRICAO->asString().trimmed().isEmpty())
            DBText1->setText(blankLineName(true));
    };
    connect(Dados->ABC, &Table::recordChanged, DBText1, nameBlankLine);
    // The signal reports only later moves, so the line already current when the window opens needs
    // this direct call.
    nameBlankLine();

    // `DESCRICAO2` holds the product; `DESCRICAO` in this table is the client's name, already
    // shown above the grid.
    DBGrid1 = makeGrid(*this, Dados->DSABCDetalhes,
        { { QStringLiteral("DESCRICAO2"), QStringLiteral("Descrição"), 380 },
            { QStringLiteral("VALOR"), QStringLiteral("Total R$"), 130 } },
        0);
    layout->addWidget(DBGrid1, 1);

    BitBtn1 = addVoltarButton(*this, *layout, [this] { BitBtn1Click(); });
    BitBtn1->setDefault(true);
    resize(620, 480);
    DBGrid1->setFocus();
}

void TFMostraDetalhes::BitBtn1Click()
{
    accept();
}
