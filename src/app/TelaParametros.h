#pragma once

#include "app/InstallationSettings.h"
#include "app/ParametrosRecord.h"

#include <QDialog>

class DBEdit;
class PasswordEdit;
class QPushButton;

// The parameters screen: edits the one parameters record, which is open for change from the moment
// the screen opens until it closes, and is written however the screen is closed.
//
// The two password edits are not bound to their fields: the stored values are a hash and an
// encrypted form, which the screen must never show. They show a stand-in while a password is set,
// and what the user types there goes through ParametrosRecord into the protected forms.
class TFParametros : public QDialog
{
    Q_OBJECT
public:
    TFParametros(const InstallationSettings &installation, QWidget *owner);

    // Opens the record before the screen appears: an error there reaches the caller and the screen
    // does not open.
    int exec() override;

    // Every way of closing ("&OK", Escape, the close box) passes here; the screen stays open when the
    // record cannot be written.
    void done(int result) override;

    DBEdit *DBEdit7 = nullptr; // NOME_EMPRESA
    DBEdit *DBEdit2 = nullptr; // NOME_VENDEDOR
    DBEdit *DBEdit1 = nullptr; // VENDEDOR
    PasswordEdit *DBEdit8 = nullptr; // SENHA_ACESSO
    DBEdit *DBEdit3 = nullptr; // PROXIMA_NF
    DBEdit *DBEdit10 = nullptr; // DIRETORIO
    DBEdit *DBEdit5 = nullptr; // FTP
    DBEdit *DBEdit6 = nullptr; // USUARIO
    PasswordEdit *DBEdit9 = nullptr; // SENHA
    DBEdit *DBEdit4 = nullptr; // DIRETORIO_FTP
    QPushButton *BitBtn2 = nullptr; // "&OK"

private:
    void buildEdits(QWidget *panel);
    void FormShow();
    bool FormClose();
    bool neededFieldsConfirmed();
    void focusField(const QString &field);
    void BitBtn2Click();

    InstallationSettings m_installation;
    ParametrosRecord m_record;
};
