#pragma once

#include "platform/WorkProgress.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class Dialogs;
class Field;
class FtpClient;
class TDados;
struct ArquivoVendas;
struct PendingTransmission;

// What the transmission needs from its screen besides the progress of long work.
class TransmissaoUi : public WorkProgress
{
public:
    virtual void failure(const QString &reason) = 0; // why the server step failed, shown on the screen
    virtual void holdNotice() = 0; // keeps the final status up for a while before the screen closes
    // The server holds the whole file and is about to give it its final name: from here on a cancel
    // could no longer say whether the orders were sent, so there is none.
    virtual void beyondCancel() { }
};

// The sales transmission without its pixels: lists the untransmitted orders on the shared order
// table, stores the sequence the salesperson chose, writes the export file, uploads it to the head
// office's FTP server and marks the orders it carried as transmitted.
class Transmissao
{
public:
    // The question about incomplete orders goes to `dialogs`. `port` is the head office's FTP port;
    // tests pass the port of their own server.
    Transmissao(TDados &dados, TransmissaoUi &ui, Dialogs &dialogs, int port = 21);

    // Filters the order table to the untransmitted orders in sequence order and returns one list line
    // per order: code, date, the first 40 characters of the client's name and the total, 72 characters.
    QStringList listOrders();

    // Runs the transmission for the orders in the sequence of `lines` (each starting with an order
    // code). Returns true when the screen is to close: there was nothing to send, or the file arrived
    // and its orders are marked. Orders without a client or without items are named first, and
    // stay unsent unless the salesperson says to send them. A refused connection, login or upload
    // prints the error on standard output, tells the screen and returns false with nothing marked;
    // any other failure (the file cannot be written, the server folder is refused) raises AppError,
    // and a cancel raises Cancelled with nothing marked. The connection is closed on every path.
    //
    // The orders are marked as soon as the server confirmed the whole file under its final name,
    // before the goodbye. A file name already used in the exchange folder is never used again: when
    // this minute's name is taken the transmission waits, visibly, for the next minute.
    //
    // Before the rename the file is entered in the transmission journal. Whenever a transmission ends
    // without marking its orders after that point (a lost connection, a program stopped), the server
    // is asked whether it holds the file whole under its final name, at once and again before the
    // next file is sent, and exactly the orders of a file it holds are marked: no order reaches the
    // head office twice. A cancel says what it left changed.
    bool transmit(const QStringList &lines);

    // How long each FTP call may go without progress (tests shorten it).
    void setTimeLimit(int seconds) { m_timeLimit = seconds; }

    // Switches the order table's filter off, as the screen does when it closes.
    void finish();

    // The clock that names the export file.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    // What the server was found to hold of the journal's files.
    struct Settlement {
        bool asked = false; // false when the server could not be asked; `failure` says why
        QString failure;
        QStringList confirmed; // the files found whole under their final names
        int pedidos = 0; // the orders marked for them
    };

    bool transmitOrders(const QStringList &lines);
    bool settleEarlierFiles();
    bool settleAfterFailure(const ArquivoVendas &file, const QString &error);
    Settlement settlePending();
    bool arrivedWhole(FtpClient &ftp, const PendingTransmission &transmission);
    void confirm(const PendingTransmission &transmission);
    std::unique_ptr<FtpClient> client();
    QString cancelMessage() const;
    void storeSequence(const QStringList &lines);
    QStringList ordersLeftOut();
    QDateTime freeMinute();
    bool send(const ArquivoVendas &file);
    bool attempt(const std::function<void()> &step);
    void markTransmitted(const QStringList &pedidos);
    void writeOrders(const QStringList &codes, Field &field, const std::function<QVariant(int position)> &value);

    TDados &m_dados;
    TransmissaoUi &m_ui;
    Dialogs &m_dialogs;
    int m_port;
    int m_timeLimit;
    QSet<QString> m_filesNeverUploaded; // files written here whose upload never began
    // What the running transmission has changed so far, for a cancel to tell truly.
    bool m_sequenceStored = false;
    int m_settledOrders = 0;
    bool m_handedOver = false; // the server held the whole file and was asked to give it its name
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
