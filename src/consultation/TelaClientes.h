#pragma once

#include "consultation/ClientesLogic.h"
#include "gui/ConsultaScreen.h"
#include "gui/DBEdit.h"

class DBComboBox;
class DBGrid;
class DBLookupComboBox;
class QFrame;
class QGridLayout;
class QLabel;

// The client register: looks clients up by name or city, shows a client's details, open receivables
// and past sales, corrects clients and creates new ones. Opened modally (exec()) from the main menu,
// and straight into a new client from the order screen and the client picker.
//
// Browsing, the details panel is disabled; "&Alterar" and "&Novo" open a client for change, which ends
// with "&Gravar", "&Cancelar", the user turning to another page, or closing the screen (the last two
// save as "&Gravar" does, or drop a new client in which nothing was typed; when that save is refused
// the screen stays where it is). A new client is stored only when saved, and a save first checks the
// client (name, tax number, e-mail, phones), asking the salesperson to correct or confirm a finding.
class TFClientes : public ConsultaScreen
{
    Q_OBJECT
public:
    explicit TFClientes(QWidget *owner);

    // Set by whoever opens the register, before it is shown.
    bool NovoCliente = false; // open straight into a new client
    bool PreenchePedido = false; // with NovoCliente: on closing, the current client goes into the order

    // "&Consulta"
    QPushButton *B1 = nullptr; // "&Novo"
    DBLookupComboBox *DBLookupComboBox1 = nullptr; // the city list
    QPushButton *BitBtn2 = nullptr; // "Filtrar"
    QPushButton *BitBtn3 = nullptr; // "Todos"
    DBGrid *DBGrid1 = nullptr; // clients

    // "&Detalhes"
    QFrame *Panel12 = nullptr;
    DBEdit *DBEdit2 = nullptr; // NOME
    DBComboBox *DBComboBox1 = nullptr; // CONCEITO
    DBEdit *DBEdit3 = nullptr; // REF_COMERCIAL
    DBEdit *DBEdit4 = nullptr; // ENDERECO
    DBEdit *DBEdit5 = nullptr; // BAIRRO
    DBEdit *DBEdit6 = nullptr; // CIDADE
    DBEdit *DBEdit7 = nullptr; // CEP
    DBEdit *DBEdit8 = nullptr; // UF
    DBEdit *DBEdit9 = nullptr; // CNPJ
    DBEdit *DBEdit10 = nullptr; // INCRICAO
    DBEdit *DBEdit11 = nullptr; // CONTATO
    DBEdit *DBEdit16 = nullptr; // ATIVIDADE
    DBEdit *DBEdit14 = nullptr; // EMAIL
    DBEdit *DBEdit18 = nullptr; // OBS
    DBEdit *DBEdit12 = nullptr; // FONE
    DBEdit *DBEdit13 = nullptr; // FAX
    DBEdit *DBEdit15 = nullptr; // CELULAR
    DBEdit *DBEdit1 = nullptr; // CODIGO
    QPushButton *B2 = nullptr; // "&Alterar"
    QPushButton *B3 = nullptr; // "&Excluir"
    QPushButton *B4 = nullptr; // "&Gravar"
    QPushButton *B5 = nullptr; // "&Cancelar"

    // "&Financeiro"
    QWidget *Financeiro = nullptr;
    DBGrid *DBGrid2 = nullptr; // receivables
    QLabel *Panel9 = nullptr; // "Vencidas"
    QLabel *Panel10 = nullptr; // "A Vencer"
    QLabel *Panel11 = nullptr; // "Total R$"

    // "&Vendas"
    QWidget *Vendas = nullptr;
    DBGrid *DBGrid3 = nullptr; // sales
    DBGrid *DBGrid4 = nullptr; // items of the selected sale

    // The masks of "CPF/CNPJ" that the F/J choice sets.
    static const QString personMask;
    static const QString companyMask;

protected:
    void FormShow() override;
    bool FormClose() override;
    void PaginasChange() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildConsulta();
    void buildDetalhes();
    void buildEdits(QGridLayout *grid);
    void buildFinanceiro();
    void buildVendas();
    DBEdit *edit(const char *name, const char *field, DBEdit::CharCase charCase);

    void B1Click();
    void B2Click();
    void B3Click();
    void B4Click();
    void B5Click();
    bool typedSomething() const;
    bool save();
    bool passesChecks();
    bool leaveChanging();
    void BitBtn2Click();
    void BitBtn3Click();
    void DBComboBox1Exit();

    void setChanging(bool changing);
    void showReceivables();
    void writeTypedTexts();

    ClientesLogic m_logic;
    QList<DBEdit *> m_edits;
    bool m_newClientSaved = false; // a client made by "&Novo" was saved since the screen opened
};
