#pragma once

#include "orders/ConsultaPicker.h"

// The payment-terms picker "Formas de Pagamento": terms by description; choosing writes the code into
// the order being edited.
class TFConsFormas : public ConsultaPicker
{
    Q_OBJECT
public:
    explicit TFConsFormas(QWidget *owner);

protected:
    void FormShow() override;
    void BitBtn1Click() override;
};
