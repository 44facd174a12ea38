#pragma once

#include <QDialog>

#include <memory>

class DBGrid;
class DataSource;
class QLabel;
class QPushButton;
class Table;

// The local orders of a period with their total ("Geral - Período"). The window reads the order
// file through a cursor of its own, `Pedidos`, so that its filter never reaches the order screens;
// it lists every order of the period, transmitted or not, in the file's stored order.
class TFMostraVendas : public QDialog
{
    Q_OBJECT
public:
    explicit TFMostraVendas(QWidget *parent = nullptr);
    ~TFMostraVendas() override;

    std::unique_ptr<Table> Pedidos;
    DataSource *DSPedidos = nullptr;

    QLabel *Panel2 = nullptr; // "Pedidos - Período"
    QLabel *Label1 = nullptr; // "Período:"
    QLabel *Label2 = nullptr; // the period
    QLabel *Label3 = nullptr; // "Total Pedidos R$:"
    QLabel *Label4 = nullptr; // the total
    DBGrid *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // "&Voltar"

private:
    QLabel *label(const char *name, const QString &text);
    void BitBtn1Click();
};
