#pragma once

#include "platform/Money.h"
#include "statistics/Ranking.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class LongWork;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The statistics screen: a period typed in two masked date edits and one of three choices, "Por
// Cliente" and "Por Produto" (a ranking of the sales history, shown in the result window) or "Geral -
// Período" (the local orders of the period, in their own window). The gauge follows the ranking's
// pass over the sales history; meanwhile both buttons are disabled and the window does not close.
class TFABC : public QDialog
{
    Q_OBJECT
public:
    explicit TFABC(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // "Período:"
    QLineEdit *DataI = nullptr;
    QLabel *Label2 = nullptr; // "até"
    QLineEdit *DataF = nullptr;
    QGroupBox *RadioGroup1 = nullptr; // "Estatística"
    std::array<QRadioButton *, 3> RadioGroup1Items {}; // "Por Cliente", "Por Produto", "Geral - Período"
    QPushButton *BitBtn2 = nullptr; // "&Gerar"
    QPushButton *BitBtn1 = nullptr; // "&Sair"
    QPushButton *Cancelar = nullptr; // shown while a ranking runs
    QProgressBar *Gauge1 = nullptr;

    Money TotalGeral;

    int itemIndex() const; // the chosen statistics, 0 to 2

public slots:
    void reject() override;

protected:
private:
    void buildScreen();
    QLineEdit *dateEdit(const char *name);
    QString chosenPeriod() const; // the period filter, with the two dates as they stand in the edits

    void BitBtn2Click();
    void BitBtn1Click();
    void GeraCliente();
    void GeraProduto();
    void Classifica();
    bool runRanking(void (TFABC::*gera)());
    void showResult(const QString &titulo);
    void showOrders();

    QButtonGroup *m_escolhas = nullptr;
    LongWork *m_work = nullptr;
};
