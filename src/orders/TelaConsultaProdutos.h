#pragma once

#include "orders/ConsultaPicker.h"

// The product picker "Produtos": products by name, with the purchases of the highlighted product
// ("Compras do Cliente", filtered by the order screen to the client it validated last). It opens on
// the product chosen last while the current order was typed, when there is one. Choosing only names
// the product (selectedCode); the order screen takes it when its product box is left.
class TFConsProdutos : public ConsultaPicker
{
    Q_OBJECT
public:
    TFConsProdutos(QWidget *owner, const QString &ultimoProduto);

    DBGrid *DBGrid2 = nullptr; // "Compras do Cliente"

    // The code chosen with "&Selecionar"; empty when the dialog was cancelled.
    const QString &selectedCode() const { return m_selected; }

protected:
    void FormShow() override;
    void BitBtn1Click() override;
    void FormClose() override;

private:
    QString m_ultimoProduto;
    QString m_selected;
};
