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
// Período" (the local orders of the period, in their own window). A period with a blank, impossible
// or reversed date is refused with the field to mend before anything is touched. The gauge follows
// the ranking's pass over the sales history; meanwhile both buttons are disabled, "&Cancelar", Esc
// and closing the window stop the ranking and keep the previous one, which the status line says.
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
    QPushButton *Cancelar = nullptr; // "&Cancelar", shown while a ranking runs
    QProgressBar *Gauge1 = nullptr;
    QLabel *Status = nullptr; // the ranking's step, or how the last one ended

    Money TotalGeral;

    int itemIndex() const; // the chosen statistics, 0 to 2

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildScreen();
    QLineEdit *dateEdit(const char *name);
    QString chosenPeriod() const; // the period filter, with the two dates as they stand in the edits
    bool periodAccepted(); // refuses a period that cannot be used, naming the field to mend
    void cancelRanking();
    void resetGauge();

    void BitBtn2Click();
    void BitBtn1Click();
    void GeraCliente();
    void GeraProduto();
    void Classifica();
    bool runRanking(void (TFABC::*gera)());
    void showResult(const QString &titulo, Estatistica estatistica);
    void showOrders();

    QButtonGroup *m_escolhas = nullptr;
    LongWork *m_work = nullptr;
    bool m_cancelado = false; // the running ranking was asked to stop
    bool m_fecharAoParar = false; // ... by closing the window, which closes once it has stopped
};
