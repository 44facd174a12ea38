#pragma once

#include "app/InstallationSettings.h"

#include <QWidget>

class DBText;
class QPushButton;
class QVBoxLayout;

// The main menu: every screen of the program is opened from here, modally, as a new instance owned
// by the menu and freed when it closes. While the menu is built, the access dialog asks for the
// access password when one is set; accessGranted() then tells whether the program may go on.
class TFPrincipal : public QWidget
{
    Q_OBJECT
public:
    explicit TFPrincipal(const InstallationSettings &installation, QWidget *parent = nullptr);

    // False when the access dialog was closed without the right password: the program must end.
    bool accessGranted() const { return m_accessGranted; }

    QPushButton *BitBtn1 = nullptr; // " Digitação de Pedidos"
    QPushButton *BitBtn2 = nullptr; // "Transmissão das Vendas"
    QPushButton *BitBtn3 = nullptr; // "Atualização de Dados"
    QPushButton *BitBtn4 = nullptr; // "Clientes"
    QPushButton *BitBtn5 = nullptr; // "Produtos"
    QPushButton *BitBtn6 = nullptr; // "Estatísticas"
    QPushButton *BitBtn7 = nullptr; // "&Finalizar"
    DBText *DBText1 = nullptr; // Parametros.VENDEDOR
    DBText *DBText2 = nullptr; // Parametros.NOME_VENDEDOR

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildButtons(QVBoxLayout *layout);
    QWidget *buildStatusLine();
    void FormCreate();
    void FormShow();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void DBText1DblClick();

    InstallationSettings m_installation;
    bool m_accessGranted = true;
};
