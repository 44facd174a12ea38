#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QTime>

class TDados;

// What the order screen does to the shared tables, without any widget: order numbering, the client
// check, items with their pricing, the order total and deletion. Every failure raises AppError with
// the user's message.
//
// An order is stored (posted) the moment it is created and is then kept open for change while the
// salesperson types. An item is "pending" from the moment a product is taken or an item is reopened
// until it is stored through the pricing computation (storeItem).
class PedidosLogic
{
public:
    // Order numbers are written with six digits: the export file has room for no more.
    static constexpr qint64 highestNumber = 999999;

    explicit PedidosLogic(TDados &dados)
        : m_dados(dados)
    {
    }

    // A typed client or product code completed on the left with "0" to six characters.
    static QString completeCode(const QString &typed);

    // ---- the order ---------------------------------------------------------------------------------

    // The number of the next order: 1 for an empty register, else the highest `CODIGO` plus 1. Leaves
    // the register ordered by `CODIGO`. Refused past 999999.
    qint64 nextNumber() const;

    // "&Novo": appends the order with the next number, `today`, the hours and minutes of `now`,
    // `TRANSMITIDO` "N" and `NOTA_FISCAL` "S", posts it at once and opens it for change again.
    void newOrder(const QDate &today, const QTime &now);

    // Opens the current order for change with its last item current. False when there is no order.
    bool openForChange();

    // Stores the order being edited, settling a pending item first (settlePendingItem).
    void postOrder();

    // The list's popup entry: "S" becomes "N", anything else (empty included) "S"; posted at once.
    void toggleTransmitted();
    bool isTransmitted() const;

    // Deletes the current order with all its items.
    void deleteOrder();

    // ---- client ------------------------------------------------------------------------------------

    enum class ClientResult { Empty, NotFound, Found };
    struct ClientCheck {
        ClientResult result = ClientResult::Empty;
        QString code; // the completed code
        Money overdue; // open balances due before today
    };

    // Leaving the client box: completes the code into `Pedidos.CLIENTE`; when the client exists,
    // copies its name and mark into the order, sums its overdue balances and narrows the purchase
    // history (`HistoricoCli`) to it. The client filter is switched off before the search.
    ClientCheck checkClient(const QString &typed, const QDate &today);

    // The pickers' choice: the current client's code, name and mark, or the current payment terms'
    // code, into the order being edited.
    void takeCurrentClient();
    void takeCurrentTerms();

    // "ATENÇÃO: Cliente com Títulos Vencidos!", a line break and the amount.
    static QString overdueMessage(Money overdue);

    // ---- items -------------------------------------------------------------------------------------

    // Leaving the product box: appends a pending item for the product with the completed code. False
    // (and nothing added) when no product has that code. A pending item of the same product is kept
    // as it is; a pending item of another product is dropped first.
    bool takeProduct(const QString &typed);

    // Leaving the discount box: replaces the unit price by the net price, computes the discount
    // amount and the item total, and, when the total is positive, stores the item and recomputes the
    // order total. False when the total is not positive: the item stays pending with the values just
    // computed.
    bool storeItem();

    // Double-click in the item grid: opens the current item for change. False when there is none.
    bool reopenItem();

    // The Delete key in the item grid: deletes the current item and recomputes the order total.
    void deleteItem();

    bool hasPendingItem() const;

    // Before the order is stored by anything other than the item's own computation: a pending new
    // item goes through the same computation and is stored and counted in the total when its total is
    // positive, and is dropped otherwise; a reopened item drops its unfinished change (the stored item
    // already holds computed values). An item is never stored half computed.
    void settlePendingItem();

    // `AtualizaTotal`: the items' totals summed to four decimals into `Pedidos.TOTAL`.
    void updateTotal();

private:
    void requireOrderEditing();

    TDados &m_dados;
};
