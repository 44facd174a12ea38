#pragma once

#include "statistics/Ranking.h"

#include <QDialog>

class DBGrid;
class GraficoABC;
class QLabel;
class QPushButton;

// The result window of a ranking: the lines of `ABC` in rank order, beside the ABC curve of the
// ranking, which follows the grid's current line. A double-click or Enter on the grid opens the
// details of the current line, when it has any; a click on a bar of the chart chooses its line. The
// line without a name is called what it stands for, "(cliente não cadastrado)" by client.
class TFResultado : public QDialog
{
    Q_OBJECT
public:
    explicit TFResultado(Estatistica estatistica, QWidget *parent = nullptr);

    QLabel *Panel2 = nullptr; // title, with the total of the period
    DBGrid *DBGrid1 = nullptr;
    GraficoABC *Grafico = nullptr;
    QPushButton *BitBtn1 = nullptr; // "&Voltar"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DBGrid1DblClick();
    void DBGrid1KeyPress();
    void BitBtn1Click();
    void followCurrentLine();
};
