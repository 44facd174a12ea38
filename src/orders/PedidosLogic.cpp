/*
 * Applies the order screen's actions to the shared tables, using the tables' own edit state to
 * tell what is in progress. An order is posted when created and reopened at once, so its header
 * normally stays in edit while items come and go. An item starts in takeProduct or reopenItem, is
 * priced by checkItem without writing any field, and reaches the table through storeItem, which
 * stores item and header in one transaction. Between calls the object remembers the new order's
 * code, the last accepted client and the values of a reopened item; newOrder or openForChange sets
 * the client memory that checkClient compares with.
 */
#include "orders/PedidosLogic.h"

#include "consultation/ClientesLogic.h"
#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"
#include "platform/Regional.h"

namespace
{

const QString numberOrder = QStringLiteral("CODIGO");
const QString transmitted = QStringLiteral("S");
const QString notTransmitted = QStringLiteral("N");
constexpr int codeLength = 6;

// A value the head office's file gives a field of `width` characters, written there with `pattern`.
// A wider value would be written whole and move the rest of its line for the head office, so it is
// refused.
struct ExportField {
    QString caption;
    QString pattern;
    int width;
    double largest; // the largest value that fits, shown to the salesperson
    QString shown; // the pattern of the screen
};

const QString amountPattern = QStringLiteral("#####0.00");
const QString shownAmount = QStringLiteral("###,##0.00");
// 999999.999 written with three decimals fills exactly ten characters; 1000000.000 would need
// eleven. With two decimals, as in the fields below, the limit becomes 9999999.99.
const ExportField quantityField
    = { QStringLiteral("Quantidade"), QStringLiteral("#####0.000"), 10, 999999.999, QStringLiteral("###,##0.000") };
const ExportField unitPriceField = { QStringLiteral("Valor Unit."), amountPattern, 10, 9999999.99, shownAmount };
const ExportField discountField = { QStringLiteral("% Desc."), amountPattern, 10, 9999999.99, shownAmount };
const ExportField discountAmountField = { QStringLiteral("Desconto R$"), amountPattern, 10, 9999999.99, shownAmount };
const ExportField itemTotalField = { QStringLiteral("Total do item"), amountPattern, 10, 9999999.99, shownAmount };
const ExportField orderTotalField = { QStringLiteral("Total do pedido"), amountPattern, 10, 9999999.99, shownAmount };

// The price typed before the discount, from the stored net price: the division's last binary digits
// are noise, the price as typed has at most fifteen significant digits.
double priceBeforeDiscount(double net, double kept)
{
    // A net price of 17.91 kept at 0.9 may divide to 19.900000000000002; fifteen significant
    // digits bring it back to 19.9.
    return QString::number(net / kept, 'g', 15).toDouble();
}

bool fits(const ExportField &field, double value)
{
    // Measures the written text instead of comparing with `largest`, which only serves the
    // message, so any rounding or sign the pattern writes is counted.
    return regional::formatFloat(field.pattern, value).size() <= field.width;
}

QString wideLine(const ExportField &field, double value)
{
    return QStringLiteral("%1: %2 (até %3)")
        .arg(field.caption, regional::formatFloat(field.shown, value),
            regional::formatFloat(field.shown, field.largest));
}

} // namespace

QString PedidosLogic::completeCode(const QString &typed)
{
    // "42" becomes "000042" and an empty text "000000"; a text longer than six characters is
    // returned whole, not cut.
    return typed.rightJustified(codeLength, QLatin1Char('0'));
}

// ---- the order -----------------------------------------------------------------------------------

// Numbered from what is stored at this moment, not from the list read earlier: any SQLite tool may
// have written orders since. Codes that are not numbers (written by such a tool) are passed over.
qint64 PedidosLogic::nextNumber() const
{
    Table &pedidos = *m_dados.Pedidos;
    if (pedidos.order() != numberOrder)
        pedidos.setOrder(numberOrder);
    // The cast makes the comparison numeric: as text, '9' would rank above '000010'. The GLOB test
    // keeps only codes made entirely of digits.
    auto highest = m_dados.database().prepare(
        QStringLiteral("SELECT max(CAST(CODIGO AS INTEGER)) FROM %1 WHERE CODIGO <> '' AND CODIGO NOT GLOB '*[^0-9]*'")
            .arg(quotedName(pedidos.storedName())));
    // max() gives one row even when no code qualifies, holding NULL; that counts as 0, so the
    // first order gets number 1.
    const qint64 stored = highest->step() ? highest->column(0).toLongLong() : 0;
    if (stored >= highestNumber)
        throw AppError(QStringLiteral("Não é possível incluir o pedido: o número %1 é o último que cabe no "
                                      "código do pedido.")
                           .arg(highestNumber));
    return stored + 1;
}

void PedidosLogic::newOrder(const QDate &today, const QTime &now)
{
    // Comes before append() because it can throw: a refused number then leaves no half-made order
    // behind.
    const qint64 number = nextNumber();
    Table &pedidos = *m_dados.Pedidos;
    // The list shows the orders other tools wrote as well.
    pedidos.refresh();
    pedidos.append();
    m_dados.PedidosCODIGO->setAsString(regional::formatFloat(QStringLiteral("000000"), double(number)));
    m_dados.PedidosDATA->setAsDate(today);
    m_dados.PedidosHORA->setAsString(regional::timeToStr(now).left(5));
    m_dados.PedidosTRANSMITIDO->setAsString(notTransmitted);
    m_dados.PedidosNOTA_FISCAL->setAsString(QStringLiteral("S"));
    pedidos.post();
    pedidos.edit();
    m_newOrder = m_dados.PedidosCODIGO->asString();
    rememberClient();
}

bool PedidosLogic::openForChange()
{
    Table &pedidos = *m_dados.Pedidos;
    if (pedidos.isEmpty())
        return false;
    pedidos.edit();
    m_dados.Itens->last();
    // Reopening the order just created keeps its mark, so it can still be discarded if left empty.
    // Opening any other order ends that.
    if (m_dados.PedidosCODIGO->asString() != m_newOrder)
        m_newOrder.clear();
    rememberClient();
    followOrderClient();
    return true;
}

void PedidosLogic::postOrder()
{
    if (hasPendingItem())
        throw AppError(QStringLiteral("O item pendente precisa ser gravado ou descartado antes do pedido."));
    m_dados.Pedidos->post();
}

PedidosLogic::LeftOrder PedidosLogic::leaving()
{
    // The test for an empty m_newOrder is needed: once cleared, it would otherwise match an order
    // whose code is empty.
    const bool isNew = !m_newOrder.isEmpty() && m_dados.PedidosCODIGO->asString() == m_newOrder;
    if (!isNew || !m_dados.PedidosCLIENTE->asString().isEmpty() || !m_dados.Itens->isEmpty() || hasPendingItem())
        return LeftOrder::Stored;
    for (const Field *field : { m_dados.PedidosFORMA, m_dados.PedidosOBS3, m_dados.PedidosEMPRESA, m_dados.PedidosOBS1,
             m_dados.PedidosOBS2, m_dados.Pedidosobs4, m_dados.Pedidosobs5, m_dados.Pedidosobs6, m_dados.Pedidosobs7 })
        if (!field->asString().isEmpty())
            return LeftOrder::DiscardedWithText;
    return LeftOrder::Discarded;
}

PedidosLogic::LeftOrder PedidosLogic::leaveOrder()
{
    // Decided before acting, since deleteOrder removes the very record leaving() reads. If
    // postOrder throws, m_newOrder is kept and leaving can be tried again.
    const LeftOrder left = leaving();
    if (left == LeftOrder::Stored)
        postOrder();
    else
        deleteOrder();
    m_newOrder.clear();
    return left;
}

bool PedidosLogic::isTransmitted() const
{
    return m_dados.PedidosTRANSMITIDO->asString() == transmitted;
}

void PedidosLogic::toggleTransmitted()
{
    const bool wasTransmitted = isTransmitted();
    m_dados.Pedidos->edit();
    m_dados.PedidosTRANSMITIDO->setAsString(wasTransmitted ? notTransmitted : transmitted);
    m_dados.Pedidos->post();
}

void PedidosLogic::deleteOrder()
{
    Table &pedidos = *m_dados.Pedidos;
    Table &itens = *m_dados.Itens;
    // A pending new item is not a stored record yet, so it is cancelled before the stored ones are
    // deleted.
    dropPendingItem();
    // An order without its items, or items without their order, would reach the head office.
    Transaction transaction(m_dados.database());
    // Each pass deletes the first item left, so it does not matter where deleteRecord leaves the
    // position. An error on the way skips the commit.
    while (!itens.isEmpty()) {
        itens.first();
        itens.deleteRecord();
    }
    pedidos.deleteRecord();
    transaction.commit();
}

// Starts an edit only when none is running, so it can precede any write to the header without
// disturbing what is already typed.
void PedidosLogic::requireOrderEditing()
{
    if (!m_dados.Pedidos->isEditing())
        m_dados.Pedidos->edit();
}

// ---- client --------------------------------------------------------------------------------------

PedidosLogic::ClientCheck PedidosLogic::checkClient(const QString &typed, const QDate &today)
{
    ClientCheck check;
    requireOrderEditing();
    if (typed.isEmpty()) {
        // Judged before rememberClient below overwrites m_client: taking off a client gives Empty,
        // while a box that was empty already gives Unchanged.
        check.result = m_client.code.toString().isEmpty() ? ClientResult::Unchanged : ClientResult::Empty;
        setClient({});
        rememberClient();
        return check;
    }
    check.code = completeCode(typed);
    // The name is compared too, because takeCurrentClient can have written a newer name for the
    // same code without touching m_client. Such an order goes through the full check.
    if (check.code == m_client.code.toString() && m_dados.PedidosNOME_CLIENTE->value() == m_client.name) {
        m_dados.PedidosCLIENTE->setAsString(check.code);
        check.result = ClientResult::Unchanged;
        followOrderClient();
        return check;
    }

    Table &clientes = *m_dados.Clientes;
    clientes.setFiltered(false);
    if (!clientes.locate(QStringLiteral("CODIGO"), check.code)) {
        // Restores code, name and mark together, which also undoes a picker's choice made since
        // the last check. check.code keeps the code that was not found.
        setClient(m_client);
        check.result = ClientResult::NotFound;
        return check;
    }
    check.result = ClientResult::Found;
    // Copies from the record locate() has just made current, so nothing may move the client table
    // in between. Only then is the new client remembered as the one to fall back on.
    takeCurrentClient();
    rememberClient();
    check.overdue = ClientesLogic(m_dados).receivables(today).overdue;
    narrowHistory(check.code);
    return check;
}

// The client record and the purchase history follow the order's client however the order became
// current (reopened, reached by the navigation buttons, its client box left unchanged), so the
// pickers never show another client's data.
void PedidosLogic::followOrderClient()
{
    const QString code = m_dados.PedidosCLIENTE->asString();
    if (code.isEmpty())
        return;
    Table &clientes = *m_dados.Clientes;
    clientes.setFiltered(false);
    if (clientes.locate(QStringLiteral("CODIGO"), code))
        narrowHistory(code);
}

void PedidosLogic::narrowHistory(const QString &client)
{
    Table &historico = *m_dados.HistoricoCli;
    // The filter is off while its text changes, so the list is never narrowed by a mix of old and
    // new state.
    historico.setFiltered(false);
    historico.setFilter(QStringLiteral("CLIENTE=") + quotedFilterText(client));
    historico.setFiltered(true);
}

void PedidosLogic::rememberClient()
{
    m_client = { m_dados.PedidosCLIENTE->value(), m_dados.PedidosNOME_CLIENTE->value(), m_dados.PedidosPRECO->value() };
}

void PedidosLogic::setClient(const OrderClient &client)
{
    m_dados.PedidosCLIENTE->setValue(client.code);
    m_dados.PedidosNOME_CLIENTE->setValue(client.name);
    m_dados.PedidosPRECO->setValue(client.mark);
}

// Leaves m_client alone: when the code differs from the remembered one, the next checkClient still
// runs in full and sums the overdue balances.
void PedidosLogic::takeCurrentClient()
{
    requireOrderEditing();
    m_dados.PedidosCLIENTE->setValue(m_dados.ClientesCODIGO->value());
    m_dados.PedidosNOME_CLIENTE->setValue(m_dados.ClientesNOME->value());
    m_dados.PedidosPRECO->setValue(m_dados.ClientesPRECO->value());
}

void PedidosLogic::takeCurrentTerms()
{
    requireOrderEditing();
    m_dados.PedidosFORMA->setValue(m_dados.FormasCODIGO->value());
}

QString PedidosLogic::overdueMessage(Money overdue)
{
    return QStringLiteral("ATENÇÃO: Cliente com Títulos Vencidos!\rR$ ")
        + regional::formatFloat(QStringLiteral("###,##0.00"), overdue.toDouble());
}

// ---- items ---------------------------------------------------------------------------------------

bool PedidosLogic::hasPendingItem() const
{
    // Pending is not a flag of its own but the item table's edit state, so post() or cancel() on
    // that table ends it.
    return m_dados.Itens->isEditing();
}

bool PedidosLogic::takeProduct(const QString &typed)
{
    const QString code = completeCode(typed);
    Table &itens = *m_dados.Itens;
    if (hasPendingItem()) {
        if (m_dados.ItensCOD_PRODUTO->asString() == code)
            return true;
        // Happens before the product is looked up, so typing an unknown code also gives up the
        // item pending until now.
        dropPendingItem();
    }
    if (!m_dados.Produtos->locate(QStringLiteral("CODIGO"), code))
        return false;

    // The sequence continues from the last item: after 3 comes 4, and the first item gets 1. It
    // must be read before append(), which makes the new record current.
    itens.last();
    const double lastSeq = itens.isEmpty() ? 0 : m_dados.ItensSEQ->asFloat();
    const QString orderMark = m_dados.PedidosPRECO->asString();
    itens.append();
    m_dados.ItensPRECO->setAsString(orderMark.isEmpty() ? QStringLiteral("1") : orderMark);
    m_dados.ItensPEDIDO->setValue(m_dados.PedidosCODIGO->value());
    m_dados.ItensESTOQUE->setAsString(QStringLiteral("Loja"));
    m_dados.ItensSEQ->setAsFloat(lastSeq + 1);
    m_dados.ItensCOD_PRODUTO->setValue(m_dados.ProdutosCODIGO->value());
    m_dados.ItensDESCRICAO->setValue(m_dados.ProdutosNOME->value());
    m_dados.ItensQUANTIDADE->setAsFloat(1);
    m_dados.ItensVL_UNITARIO->setValue(m_dados.ProdutosPRECO1->value());
    return true;
}

// Extended precision as the screen always computed; only the price noted for the discount amount is
// rounded, to four decimals. The price is always the one before the discount.
void PedidosLogic::computeItem(ItemCheck &check)
{
    const long double price = m_dados.ItensVL_UNITARIO->asFloat();
    const long double discount = m_dados.ItensPER_DESC->asFloat();
    const long double quantity = m_dados.ItensQUANTIDADE->asFloat();
    // Written as negated comparisons so that a NaN is refused along with zero and negative values.
    // The status then stays Invalid.
    if (!(quantity > 0) || !(price > 0))
        return;
    // Price 50, discount 10 and quantity 3 give a net price of 45, a total of 135 and a discount
    // amount of 15. A discount of 100 gives a total of 0, refused below.
    const long double net = price - discount * price / 100;
    const long double total = quantity * net;
    if (!(total > 0))
        return;
    try {
        const long double notedPrice = Money::fromDouble(double(price)).toDouble();
        check.net = double(net);
        check.discountAmount = double(quantity * notedPrice * discount / 100);
        check.total = double(total);
        // The results are thrown away: the conversion is made only because it raises AppError for
        // a value out of range. The total gets the same test in the sum below.
        for (double value : { double(quantity), check.net, check.discountAmount })
            Money::fromDouble(value);
        check.orderTotal = totalOfTheOtherItems() + Money::fromDouble(check.total);
    } catch (const AppError &) {
        check.status = ItemStatus::OutOfRange;
        return;
    }
    // Set before the width check, which can only turn Valid into Wide.
    check.status = ItemStatus::Valid;
    checkWidths(check);
}

void PedidosLogic::checkWidths(ItemCheck &check) const
{
    // The unit price is checked as the net one, since that is what storeItem writes. All values
    // are tried, so the message lists every one that is too wide.
    const QList<QPair<const ExportField *, double>> values = {
        { &quantityField, m_dados.ItensQUANTIDADE->asFloat() },
        { &unitPriceField, check.net },
        { &discountField, m_dados.ItensPER_DESC->asFloat() },
        { &discountAmountField, check.discountAmount },
        { &itemTotalField, check.total },
        { &orderTotalField, check.orderTotal.toDouble() },
    };
    for (const auto &[field, value] : values)
        if (!fits(*field, value))
            check.wide << wideLine(*field, value);
    if (!check.wide.isEmpty())
        check.status = ItemStatus::Wide;
}

PedidosLogic::ItemCheck PedidosLogic::checkItem()
{
    ItemCheck check;
    // With nothing pending the result keeps its initial Invalid, and storeItem writes nothing.
    if (!hasPendingItem())
        return check;
    // Tested before any computing, so a price recovered by division cannot slightly alter the
    // stored values of an item nobody changed.
    if (!pendingItemChanged()) {
        check.status = ItemStatus::Unchanged;
        return check;
    }
    computeItem(check);
    return check;
}

bool PedidosLogic::storeItem()
{
    const ItemCheck check = checkItem();
    if (check.status == ItemStatus::Unchanged) {
        // Cancelling discards the price before discount that reopenItem put in the field, so the
        // stored net price stands.
        dropPendingItem();
        return true;
    }
    if (check.status != ItemStatus::Valid)
        return false;
    storeWithHeader([&] {
        m_dados.ItensVL_UNITARIO->setAsFloat(check.net);
        m_dados.ItensVL_DESC->setAsFloat(check.discountAmount);
        m_dados.ItensVL_TOTAL->setAsFloat(check.total);
        m_dados.Itens->post();
        // This total was summed before the item was posted, as the other items plus this one; it
        // already includes the item and must not be increased again.
        m_dados.PedidosTOTAL->setAsFloat(check.orderTotal.toDouble());
    });
    m_reopened.reset();
    return true;
}

// An item never reaches the disk without its order: the header (its total, and the client, terms
// and company typed so far) is stored in the same transaction, and the order stays open for change.
void PedidosLogic::storeWithHeader(const std::function<void()> &changeItems)
{
    // The header must be in edit before changeItems runs, because that sets the order total. If
    // changeItems throws, neither the post nor the commit is reached.
    requireOrderEditing();
    Transaction transaction(m_dados.database());
    changeItems();
    m_dados.Pedidos->post();
    transaction.commit();
    m_dados.Pedidos->edit();
}

QString PedidosLogic::wideMessage(const ItemCheck &check)
{
    return QStringLiteral("ATENÇÃO: Valor maior do que o arquivo da matriz comporta!\r")
        + check.wide.join(QLatin1Char('\r'));
}

// The sum of the stored items' totals, without the item being changed.
Money PedidosLogic::totalOfTheOtherItems()
{
    Table &itens = *m_dados.Itens;
    const Field &totalField = *m_dados.ItensVL_TOTAL;
    // A reopened item still has its old total among the rows, so its row is left out: with 10, 20
    // and 30 and the second reopened, the sum is 40. For a new item no row is skipped, as -1
    // matches none.
    const int skipped = itens.state() == Table::State::Edit ? itens.recNo() : -1;
    Money sum;
    const int count = itens.recordCount();
    // Reads by row number instead of moving through the table, so the current record and an edit
    // in progress are left as they are.
    for (int row = 0; row < count; ++row)
        if (row != skipped)
            sum += Money::fromDouble(itens.valueAt(row, totalField).toDouble());
    return sum;
}

bool PedidosLogic::reopenItem()
{
    Table &itens = *m_dados.Itens;
    dropPendingItem();
    if (itens.isEmpty())
        return false;
    itens.edit();
    // The stored price is the net one; the box shows the price the discount was taken from.
    const double discount = m_dados.ItensPER_DESC->asFloat();
    const double kept = 1 - discount / 100;
    // A stored net price of 45 with discount 10 goes back to 50. At a discount of 100 or more
    // there is nothing to divide by, and the price stays as stored.
    if (discount != 0 && kept > 0)
        m_dados.ItensVL_UNITARIO->setAsFloat(priceBeforeDiscount(m_dados.ItensVL_UNITARIO->asFloat(), kept));
    // Taken after the price was put back; taken earlier, the item would count as changed at once.
    m_reopened = ReopenedItem { m_dados.ItensQUANTIDADE->value(), m_dados.ItensVL_UNITARIO->value(),
        m_dados.ItensPER_DESC->value() };
    return true;
}

void PedidosLogic::deleteItem()
{
    // The total is summed after the deletion: removing 45 from 10, 20 and 45 stores 30. Both
    // changes share the transaction, so a failing sum stops the commit.
    storeWithHeader([this] {
        m_dados.Itens->deleteRecord();
        updateTotal();
    });
}

bool PedidosLogic::pendingItemChanged()
{
    if (m_dados.Itens->state() == Table::State::Insert)
        return true;
    if (!hasPendingItem())
        return false;
    // An edit without remembered values cannot be compared and counts as changed.
    return !m_reopened || m_reopened->quantity != m_dados.ItensQUANTIDADE->value()
        || m_reopened->price != m_dados.ItensVL_UNITARIO->value()
        || m_reopened->discount != m_dados.ItensPER_DESC->value();
}

void PedidosLogic::dropPendingItem()
{
    if (hasPendingItem())
        m_dados.Itens->cancel();
    // Forgotten even when nothing was pending, so old values are never compared with a later item.
    m_reopened.reset();
}

void PedidosLogic::updateTotal()
{
    // With no item reopened this is the sum of all stored items; while one is, its row is left
    // out.
    const Money sum = totalOfTheOtherItems();
    requireOrderEditing();
    m_dados.PedidosTOTAL->setAsFloat(sum.toDouble());
}
