#pragma once

#include "ReportsFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInMailProgram.h"

#include "platform/XdgEmail.h"
#include "reports/PastasPedido.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

// The body of the message of order 000123, as the fixture stores it.
inline const QString corpo = u"PEDIDO:  000123        DATA: 05/03/2014        TOTAL R$: 1.234,50"_s;

// The real hand-over, told when the mail program has answered.
class WatchedMail : public MailClient
{
public:
    explicit WatchedMail(XdgEmail &real)
        : m_real(real)
    {
    }
    void send(const MailMessage &message, Done done) override
    {
        answered = false;
        m_real.send(message, [this, done](const QString &failure) {
            done(failure);
            answered = true;
        });
    }
    bool waitForAnswer()
    {
        return QTest::qWaitFor([this] { return answered; }, 10000);
    }
    bool answered = false;

private:
    XdgEmail &m_real;
};

// Order 000123 of a client with an e-mail address, a stand-in mail program and scripted dialogs.
class EnvioPedidoFixture : public ReportsFixture
{
protected:
    void SetUp() override
    {
        // The program's data folder of the test run, not of the user running it.
        QStandardPaths::setTestModeEnabled(true);
        ReportsFixture::SetUp();
        addClient(u"000077"_s, { { "NOME", u"MERCEARIA BOA VISTA"_s }, { "EMAIL", u"compras@boavista.com.br"_s } });
        addClient(u"000088"_s, { { "NOME", u"PADARIA"_s }, { "EMAIL", u"padaria@exemplo.com"_s } });
        addOrder(u"000123"_s, { { "CLIENTE", u"000077"_s }, { "TOTAL", u"1234,5"_s } });
        addItems(2);
        QFile::remove(pdf());
    }

    void TearDown() override
    {
        ReportsFixture::TearDown();
        QStandardPaths::setTestModeEnabled(false);
    }

    // The file the hand-over attaches.
    static QString pdf() { return PastasPedido::mailFolder() + u"/Pedido000123.pdf"_s; }

    static QStringList args(const QString &to)
    {
        return { u"--utf8"_s, u"--subject"_s, u"Pedido 000123"_s, u"--body"_s, corpo, u"--attach"_s, pdf(), to };
    }

    StandInMailProgram mailProgram;
    ScriptedDialogs dialogs;
    XdgEmail xdgEmail;
    WatchedMail mail { xdgEmail };
};
