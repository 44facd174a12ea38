#pragma once

#include "orders/ConsultaPicker.h"

class DBLookupComboBox;

// The client picker "Clientes Cadastrados": clients in name order, optionally of one city. Choosing
// writes the client's code, name and mark into the order being edited.
class TFConsClientes : public ConsultaPicker
{
    Q_OBJECT
public:
    explicit TFConsClientes(QWidget *owner);

    DBLookupComboBox *DBLookupComboBox1 = nullptr; // "Cidade:"
    QPushButton *BitBtn3 = nullptr; // "Filtrar"
    QPushButton *BitBtn4 = nullptr; // "Todos"
    QPushButton *BitBtn5 = nullptr; // "Novo"

protected:
    void FormShow() override;
    void BitBtn1Click() override;

private:
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
};
