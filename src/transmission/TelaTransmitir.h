#pragma once

#include "transmission/Transmissao.h"

#include <QDialog>

class LongWork;
class QLabel;
class QListWidget;
class QPushButton;

// The sales transmission: lists the untransmitted orders, lets the salesperson put them in the
// sequence the head office is to receive them ("Confirma" stores it), writes the sales export file,
// uploads it to the head office's FTP server and marks the orders as transmitted. While a
// transmission runs every button is disabled, the window cannot be closed but keeps painting, and
// "Cancelar" stops the transmission with nothing marked. When the server step fails the screen stays
// open with its status and shows the reason under it.
class TFTransmitir : public QDialog, private TransmissaoUi
{
    Q_OBJECT
public:
    // `ftpPort` is the head office's FTP port; tests pass the port of their own server.
    explicit TFTransmitir(QWidget *parent = nullptr, int ftpPort = 21);
    ~TFTransmitir() override;

    QLabel *Panel2 = nullptr; // "Transmissão das Vendas"
    QLabel *Label3 = nullptr; // "Pedido"
    QLabel *Label4 = nullptr; // "Data"
    QLabel *Label5 = nullptr; // "Nome do Cliente"
    QLabel *Label6 = nullptr; // "Valor R$"
    QListWidget *ListBox1 = nullptr;
    QPushButton *BitBtn3 = nullptr; // moves the selected line up
    QPushButton *BitBtn4 = nullptr; // moves the selected line down
    QLabel *Label2 = nullptr; // "Status:"
    QLabel *Status = nullptr;
    QLabel *Motivo = nullptr; // why the last attempt failed at the server; empty otherwise
    QPushButton *BitBtn2 = nullptr; // "Confirma"
    QPushButton *BitBtn1 = nullptr; // "Cancela"
    QPushButton *Cancelar = nullptr; // shown while a transmission runs

    // How long the final notices stay up before the screen closes (tests shorten it).
    void setNoticeDelay(int milliseconds) { m_noticeDelay = milliseconds; }
    // The clock that names the export file.
    void setClock(std::function<QDateTime()> clock) { m_transmissao.setClock(std::move(clock)); }
    // How long each FTP call may go without progress.
    void setTimeLimit(int seconds) { m_transmissao.setTimeLimit(seconds); }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildScreen();
    QWidget *buildHeadings();
    QWidget *buildList();
    QWidget *buildStatusLine();
    QLayout *buildButtons();
    void moveSelected(int step);

    void FormShow();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn1Click();
    void FormClose();

    // TransmissaoUi
    void status(const QString &text) override;
    void failure(const QString &reason) override;
    void holdNotice() override;
    void beyondCancel() override;
    bool keepGoing() override;
    bool pause(int milliseconds) override;

    Transmissao m_transmissao;
    int m_noticeDelay = 5000;
    LongWork *m_work = nullptr;
};
