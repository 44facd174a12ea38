#pragma once

#include "gui/ConsultaScreen.h"

class DBEdit;
class DBGrid;
class QCheckBox;

// The product catalogue: looks products up by name, optionally only those in stock, and shows a
// product's details with its three prices. Opened modally (exec()) from the main menu.
//
// The detail edits are not read-only: typing in one opens the current product for change, and the
// engine's implicit save writes it when the user moves to another product, switches the stock filter
// or closes the screen. Closing switches the stock filter off, so the rest of the program finds the
// products unfiltered; when the typed change cannot be stored the screen stays open.
class TFProdutos : public ConsultaScreen
{
    Q_OBJECT
public:
    explicit TFProdutos(QWidget *owner);

    // "&Consulta"
    DBGrid *DBGrid1 = nullptr;
    QCheckBox *CheckBox1 = nullptr; // "Exibir apenas produtos com estoque"

    // "&Detalhes"
    DBEdit *DBEdit1 = nullptr; // CODIGO
    DBEdit *DBEdit2 = nullptr; // NOME
    DBEdit *DBEdit3 = nullptr; // REFERENCIA
    DBEdit *DBEdit4 = nullptr; // GRUPO
    DBEdit *DBEdit5 = nullptr; // FORNECEDOR
    DBEdit *DBEdit6 = nullptr; // DESCONTO
    DBEdit *DBEdit10 = nullptr; // ESTOQUE_LOJA
    DBEdit *DBEdit7 = nullptr; // PRECO1
    DBEdit *DBEdit8 = nullptr; // PRECO2
    DBEdit *DBEdit9 = nullptr; // PRECO3

protected:
    bool FormClose() override;

private:
    void buildConsulta();
    void buildDetalhes();
    QWidget *buildPrices();
    DBEdit *edit(const char *name, const char *field, QWidget *parent);

    void CheckBox1Click();
};
