#pragma once

#include "app/AccessCheck.h"

#include <QDialog>

class PasswordEdit;
class QPushButton;

// The access dialog at start: asks for the access password until it is right or the user gives up.
// `Liberado` tells the main menu which: it stays false when the dialog is closed any other way than
// with the right password ("&Cancelar", Escape, the window's close command), and the program ends.
class TFAcesso : public QDialog
{
    Q_OBJECT
public:
    explicit TFAcesso(QWidget *owner = nullptr);

    bool Liberado = false;

    PasswordEdit *Senha = nullptr;
    QPushButton *BitBtn1 = nullptr; // "&Acessar"
    QPushButton *BitBtn4 = nullptr; // "&Cancelar"

private:
    void BitBtn1Click();
    void BitBtn4Click();

    AccessCheck m_check;
};
