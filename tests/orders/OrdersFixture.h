#pragma once

#include "consultation/ConsultationFixture.h"

#include "data/Field.h"

#include <QDate>

// The data module with the master data an order needs: clients (one with receivables), payment
// terms and types, products; readers of what was stored, past every cursor. Headless: the screens'
// tests build on OrdersScreenFixture.
class OrdersFixture : public NoStrayErrorsFixture
{
protected:
    static QString iso(const QDate &date) { return date.toString(Qt::ISODate); }
    static QDate today() { return QDate::currentDate(); }

    void addProduct(const QString &code, const QString &name, const QString &price)
    {
        add(d().Produtos, { { "CODIGO", code }, { "NOME", name }, { "PRECO1", price } });
    }

    void addReceivable(const QString &client, const QDate &due, const QString &open)
    {
        d().Financeiro->setFiltered(false);
        Table *financeiro = d().Financeiro;
        // Receivables are a detail of the clients: append while their client is current.
        d().Clientes->locate(QStringLiteral("CODIGO"), client);
        financeiro->append();
        d().FinanceiroCLIENTE->setAsString(client);
        d().FinanceiroVENCTO->setAsDate(due);
        d().FinanceiroVL_SALDO->setAsString(open);
        financeiro->post();
    }

    // An order stored as an earlier session left it.
    void addOrder(
        const QString &code, const QString &name = QString(), const QString &transmitted = QStringLiteral("N"))
    {
        add(d().Pedidos, { { "CODIGO", code }, { "NOME_CLIENTE", name }, { "TRANSMITIDO", transmitted } });
    }

    QVariant storedOrder(const QString &code, const char *field)
    {
        auto st = d().database().prepare(
            QStringLiteral("SELECT \"%1\" FROM pedidos WHERE CODIGO=?").arg(QString::fromLatin1(field)));
        st->bind(1, code);
        return st->step() ? st->column(0) : QVariant(QStringLiteral("<none>"));
    }

    // One line per stored item of the order, in SEQ order: "SEQ PRODUCT QTY UNIT DESC TOTAL".
    QStringList storedItems(const QString &order)
    {
        auto st = d().database().prepare(QStringLiteral("SELECT SEQ, COD_PRODUTO, QUANTIDADE, VL_UNITARIO, VL_DESC, "
                                                        "VL_TOTAL FROM itens WHERE PEDIDO=? ORDER BY SEQ"));
        st->bind(1, order);
        QStringList lines;
        while (st->step()) {
            QStringList parts;
            for (int i = 0; i < 6; ++i)
                parts << st->column(i).toString();
            lines << parts.join(QLatin1Char(' '));
        }
        return lines;
    }
};
