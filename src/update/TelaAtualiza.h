#pragma once

#include "update/Atualizador.h"
#include "update/UpdateProcedure.h"
#include "update/UpdateRoutines.h"

#include <QDialog>

class LongWork;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// The data update screen: "Atualização de Dados" fetches the head office's update file (from the FTP
// server or from a file on the computer), stages it and runs the ten update routines, showing a
// progress bar per table and the current step in the status line; it closes by itself once the
// update is applied. While an update runs, both buttons are disabled, the window cannot be closed but
// keeps painting, and "Cancelar" stops the download or the import with the data as they were.
class TFAtualiza : public QDialog, public UpdateRoutines
{
    Q_OBJECT
public:
    // `ftpPort` is the head office's FTP port; tests pass the port of their own server.
    explicit TFAtualiza(QWidget *parent = nullptr, int ftpPort = 21);
    ~TFAtualiza() override;

    QLabel *Label2 = nullptr; // "Clientes"
    QLabel *Label3 = nullptr; // "Produtos"
    QLabel *Label4 = nullptr; // "Cidades"
    QLabel *Label5 = nullptr; // "Financeiro"
    QLabel *Label6 = nullptr; // "Histórico Vendas"
    QLabel *Label7 = nullptr; // "Histórico Itens"
    QLabel *Label8 = nullptr; // "Tabelas Preço"
    QProgressBar *ProgressBar1 = nullptr; // "CLI" records
    QProgressBar *ProgressBar2 = nullptr; // "PRO"
    QProgressBar *ProgressBar3 = nullptr; // "CID"
    QProgressBar *ProgressBar4 = nullptr; // "CTA"
    QProgressBar *ProgressBar5 = nullptr; // "VEN"
    QProgressBar *ProgressBar6 = nullptr; // "ITE"
    QProgressBar *ProgressBar7 = nullptr; // "TBI"
    QLabel *Panel3 = nullptr; // status line
    QPushButton *BitBtn3 = nullptr; // "Atualização de Dados"
    QPushButton *BitBtn7 = nullptr; // "&Voltar"
    QPushButton *Cancelar = nullptr; // shown while an update runs

    // The routines, in the order the update runs them.
    void AtualizaCidades() override;
    void AtualizaClientes() override;
    void AtualizaProdutos() override;
    void AtualizaFinanceiro() override;
    void AtualizaHistorico() override;
    void AtualizaHistoricoItens() override;
    void AtualizaFormas() override;
    void AtualizaTipos() override;
    void AtualizaTabelas() override;
    void AtualizaParametros() override;

public slots:
    void reject() override;

private:
    void buildScreen();
    void addBar(QGridLayout *layout, QLabel *&label, const char *labelName, const QString &caption, QProgressBar *&bar,
        const char *barName);
    QProgressBar *barOf(UpdateStep step) const;
    void showProgress(UpdateStep step, int done, int total);
    void resetProgress();

    void BitBtn3Click();
    void BitBtn7Click();

    Atualizador m_atualizador;
    int m_ftpPort;
    LongWork *m_work = nullptr;
};
