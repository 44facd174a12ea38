#pragma once

#include <QDialog>

class DBGrid;
class DBText;
class QLabel;
class QPushButton;

// The details of one line of a ranking by client: the client's name and its products, largest total
// first. "&Voltar" is the default button, so Enter closes the window.
class TFMostraDetalhes : public QDialog
{
    Q_OBJECT
public:
    explicit TFMostraDetalhes(QWidget *parent = nullptr);

    QLabel *Panel2 = nullptr; // the result window's title
    DBText *DBText1 = nullptr; // ABC.DESCRICAO
    DBGrid *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // "&Voltar"

private:
    void BitBtn1Click();
};
