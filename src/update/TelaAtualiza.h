#pragma once

#include "update/Atualizador.h"
#include "update/UpdateProcedure.h"

#include <QDialog>

class LongWork;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// The data update screen: "Atualização de Dados" fetches the head office's update file (from the FTP
// server or from a file on the computer), stages it and runs the ten update routines, showing a
// progress bar per table and the current step in the status line; it closes by itself once the
// update is applied. While an update runs, the buttons are disabled, the window cannot be closed but
// keeps painting, and "Cancelar" stops the download or the import with the data as they were.
// "Desfazer Última Atualização" puts the data back as they were before the last update.
class TFAtualiza : public QDialog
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
    QPushButton *Desfazer = nullptr; // "Desfazer Última Atualização", while the last update can be undone
    QPushButton *Cancelar = nullptr; // shown while an update runs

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
    void DesfazerClick();
    void showUndo();

    Atualizador m_atualizador;
    int m_ftpPort;
    LongWork *m_work = nullptr;
};
