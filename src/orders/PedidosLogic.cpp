#include "orders/PedidosLogic.h"

#include "consultation/ClientesLogic.h"
#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "platform/AppError.h"
#include "platform/Regional.h"

namespace
{

const QString numberOrder = QStringLiteral("CODIGO");
const QString transmitted = QStringLiteral("S");
const QString notTransmitted = QStringLiteral("N");
constexpr int codeLength = 6;

} // namespace

QString PedidosLogic::completeCode(const QString &typed)
{
    return typed.rightJustified(codeLength, QLatin1Char('0'));
}

// ---- the order -----------------------------------------------------------------------------------

qint64 PedidosLogic::nextNumber() const
{
    Table &pedidos = *m_dados.Pedidos;
    if (pedidos.order() != numberOrder)
        pedidos.setOrder(numberOrder);
    if (pedidos.isEmpty())
        return 1;
    pedidos.last();
    const qint64 next = qint64(m_dados.PedidosCODIGO->asInteger()) + 1;
    if (next > highestNumber)
        throw AppError(QStringLiteral("Não é possível incluir o pedido: o número %1 é o último que cabe no "
                                      "código do pedido.")
                           .arg(highestNumber));
    return next;
}

void PedidosLogic::newOrder(const QDate &today, const QTime &now)
{
    const qint64 number = nextNumber();
    Table &pedidos = *m_dados.Pedidos;
    pedidos.append();
    m_dados.PedidosCODIGO->setAsString(regional::formatFloat(QStringLiteral("000000"), double(number)));
    m_dados.PedidosDATA->setAsDate(today);
    m_dados.PedidosHORA->setAsString(regional::timeToStr(now).left(5));
    m_dados.PedidosTRANSMITIDO->setAsString(notTransmitted);
    m_dados.PedidosNOTA_FISCAL->setAsString(QStringLiteral("S"));
    pedidos.post();
    pedidos.edit();
}

bool PedidosLogic::openForChange()
{
    Table &pedidos = *m_dados.Pedidos;
    if (pedidos.isEmpty())
        return false;
    pedidos.edit();
    m_dados.Itens->last();
    return true;
}

void PedidosLogic::postOrder()
{
    settlePendingItem();
    m_dados.Pedidos->post();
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
    if (itens.isEditing())
        itens.cancel();
    // An order without its items, or items without their order, would reach the head office.
    Transaction transaction(m_dados.database());
    while (!itens.isEmpty()) {
        itens.first();
        itens.deleteRecord();
    }
    pedidos.deleteRecord();
    transaction.commit();
}

void PedidosLogic::requireOrderEditing()
{
    if (!m_dados.Pedidos->isEditing())
        m_dados.Pedidos->edit();
}

// ---- client --------------------------------------------------------------------------------------

PedidosLogic::ClientCheck PedidosLogic::checkClient(const QString &typed, const QDate &today)
{
    ClientCheck check;
    if (typed.isEmpty())
        return check;
    check.code = completeCode(typed);
    requireOrderEditing();
    m_dados.PedidosCLIENTE->setAsString(check.code);

    Table &clientes = *m_dados.Clientes;
    clientes.setFiltered(false);
    if (!clientes.locate(QStringLiteral("CODIGO"), check.code)) {
        check.result = ClientResult::NotFound;
        return check;
    }
    check.result = ClientResult::Found;
    takeCurrentClient();
    check.overdue = ClientesLogic(m_dados).receivables(today).overdue;

    Table &historico = *m_dados.HistoricoCli;
    historico.setFiltered(false);
    historico.setFilter(QStringLiteral("CLIENTE=") + quotedFilterText(check.code));
    historico.setFiltered(true);
    return check;
}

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
    return m_dados.Itens->isEditing();
}

bool PedidosLogic::takeProduct(const QString &typed)
{
    const QString code = completeCode(typed);
    Table &itens = *m_dados.Itens;
    if (hasPendingItem()) {
        if (m_dados.ItensCOD_PRODUTO->asString() == code)
            return true;
        itens.cancel();
    }
    if (!m_dados.Produtos->locate(QStringLiteral("CODIGO"), code))
        return false;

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

bool PedidosLogic::storeItem()
{
    // Extended precision as the screen always computed; only the price noted for the discount
    // amount is rounded, to four decimals.
    const long double price = m_dados.ItensVL_UNITARIO->asFloat();
    const long double discount = m_dados.ItensPER_DESC->asFloat();
    const long double quantity = m_dados.ItensQUANTIDADE->asFloat();
    const long double notedPrice = Money::fromDouble(double(price)).toDouble();
    const long double net = price - discount * price / 100;
    const long double total = quantity * net;
    m_dados.ItensVL_UNITARIO->setAsFloat(double(net));
    m_dados.ItensVL_DESC->setAsFloat(double(quantity * notedPrice * discount / 100));
    m_dados.ItensVL_TOTAL->setAsFloat(double(total));
    if (!(total > 0))
        return false;
    m_dados.Itens->post();
    updateTotal();
    return true;
}

bool PedidosLogic::reopenItem()
{
    Table &itens = *m_dados.Itens;
    if (itens.isEditing())
        itens.cancel();
    if (itens.isEmpty())
        return false;
    itens.edit();
    return true;
}

void PedidosLogic::deleteItem()
{
    m_dados.Itens->deleteRecord();
    updateTotal();
}

void PedidosLogic::settlePendingItem()
{
    Table &itens = *m_dados.Itens;
    if (itens.state() == Table::State::Insert && storeItem())
        return;
    itens.cancel();
}

void PedidosLogic::updateTotal()
{
    Table &itens = *m_dados.Itens;
    const Field &totalField = *m_dados.ItensVL_TOTAL;
    Money sum;
    const int count = itens.recordCount();
    for (int row = 0; row < count; ++row)
        sum += Money::fromDouble(itens.valueAt(row, totalField).toDouble());
    requireOrderEditing();
    m_dados.PedidosTOTAL->setAsFloat(sum.toDouble());
}
