#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <optional>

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

    // Opens the current order for change with its last item current, the client table on its client
    // and the purchase history narrowed to it. False when there is no order.
    bool openForChange();

    // Stores the order being edited. A pending item must have been stored or dropped first: posting
    // the order would otherwise store it with whatever was typed so far (AppError).
    void postOrder();

    // The salesperson leaves the order being edited (saving, printing, the list tab, another order,
    // closing). The order "&Novo" created is not kept when it is left with neither a client nor an
    // item: it is deleted and its number is free again; DiscardedWithText when something had been
    // typed in it (terms, payment type, company, observations), so the screen can ask first. Any
    // other order is stored. leaving() tells which, without doing it.
    enum class LeftOrder { Stored, Discarded, DiscardedWithText };
    LeftOrder leaving();
    LeftOrder leaveOrder();

    // The list's popup entry: "S" becomes "N", anything else (empty included) "S"; posted at once.
    void toggleTransmitted();
    bool isTransmitted() const;

    // Deletes the current order with all its items.
    void deleteOrder();

    // ---- client ------------------------------------------------------------------------------------

    // Unchanged: the box was left holding the code the order already had (the overdue warning is not
    // repeated; the client table and the history still follow it). Empty: the client was taken off
    // the order.
    enum class ClientResult { Empty, Unchanged, NotFound, Found };
    struct ClientCheck {
        ClientResult result = ClientResult::Empty;
        QString code; // the completed code
        Money overdue; // open balances due before today
    };

    // Leaving the client box. The order's code, name and mark always belong together: an empty box
    // empties all three; an unknown code is not kept (the order gets back the client it had when it
    // was opened or last checked); a client found is copied into the order (code, name, mark), its
    // overdue balances are summed and the purchase history (`HistoricoCli`) is narrowed to it. The
    // client filter is switched off before the search.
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

    // What storing the pending item would give. While an item is pending `VL_UNITARIO` holds the price
    // before the discount; the net price replaces it only when the item is stored, so the discount is
    // applied once however often the computation runs.
    enum class ItemStatus {
        Valid,
        Unchanged, // a reopened item left as it was: its stored values stay exactly as they are
        Invalid, // quantity or price not positive, or a total not above zero
        OutOfRange, // a value the order total's money type cannot hold
        Wide, // wider than its field in the head office's file: refused
    };
    struct ItemCheck {
        ItemStatus status = ItemStatus::Invalid;
        double net = 0; // the unit price after the discount
        double discountAmount = 0;
        double total = 0;
        Money orderTotal; // the order total with this item
        QStringList wide; // one line per value wider than its field: caption, value and the limit
    };
    ItemCheck checkItem();

    // Leaving the discount box: stores the pending item when checkItem finds it Valid, with its net
    // price, discount amount and total, together with the order header holding the new total; a
    // reopened item left unchanged keeps its stored values. False, with nothing written, otherwise.
    bool storeItem();

    // "ATENÇÃO: Valor maior do que o arquivo da matriz comporta!" and the lines of `check.wide`.
    static QString wideMessage(const ItemCheck &check);

    // Double-click in the item grid: opens the current item for change, showing the price before
    // its discount (recovered from the stored net price and `PER_DESC`). False when there is none.
    bool reopenItem();

    // The Delete key in the item grid: deletes the current item and stores the order total with it.
    void deleteItem();

    bool hasPendingItem() const;

    // True when the pending item holds something not stored: a new item, or a reopened one whose
    // quantity, price or discount was changed.
    bool pendingItemChanged();

    // Drops the pending item: a new one is not stored, a reopened one keeps its stored values.
    void dropPendingItem();

    // `AtualizaTotal`: the items' totals summed to four decimals into `Pedidos.TOTAL`.
    void updateTotal();

private:
    // The client fields of the order as they were when it was opened or its client last checked.
    struct OrderClient {
        QVariant code, name, mark;
    };
    // The values a reopened item showed when it was opened.
    struct ReopenedItem {
        QVariant quantity, price, discount;
    };

    void requireOrderEditing();
    void storeWithHeader(const std::function<void()> &changeItems);
    void rememberClient();
    void followOrderClient();
    void narrowHistory(const QString &client);
    void setClient(const OrderClient &client);
    Money totalOfTheOtherItems();
    void computeItem(ItemCheck &check);
    void checkWidths(ItemCheck &check) const;

    TDados &m_dados;
    QString m_newOrder; // the number of the order "&Novo" created, until it is left
    OrderClient m_client;
    std::optional<ReopenedItem> m_reopened;
};
