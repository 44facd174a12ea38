#include "consultation/ClientesLogic.h"

#include "data/ConsultaList.h"
#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"
#include "platform/Regional.h"

#include <algorithm>
#include <cmath>

namespace
{

const QString createdHere = QStringLiteral("+");
const QString changedHere = QStringLiteral("A");

AppError refusedNewClient(const QString &reason)
{
    return AppError(QStringLiteral("Não é possível incluir o cliente: %1").arg(reason));
}

} // namespace

QString ClientesLogic::codeOf(qint64 number)
{
    return regional::formatFloat(QStringLiteral("000000"), double(number));
}

qint64 ClientesLogic::nextFreeNumber() const
{
    if (m_dados.Parametros->isEmpty())
        throw refusedNewClient(QStringLiteral("os parâmetros do sistema ainda não foram gravados."));
    // The code is the number written with the pattern "000000", which rounds half away from zero.
    const double next = std::round(m_dados.ParametrosPROXIMA_NF->asFloat());
    if (next < 0)
        throw refusedNewClient(QStringLiteral("o \"Próximo Cliente\" dos parâmetros (%1) é negativo.")
                                   .arg(m_dados.ParametrosPROXIMA_NF->asString()));
    const QString noneLeft = QStringLiteral("não há código livre até %1. Corrija o \"Próximo Cliente\" nos "
                                            "parâmetros do sistema.")
                                 .arg(highestNumber);
    if (next > double(highestNumber))
        throw refusedNewClient(noneLeft);

    // Walks the codes from the wanted one upwards, in code order, until one is missing. Six-digit codes
    // sort as their numbers do; any other code (shorter, with letters) is passed over. Client codes
    // start at 000001: an empty number (read as 0) starts there too.
    qint64 number = std::max<qint64>(qint64(next), 1);
    const Table &clientes = *m_dados.Clientes;
    const QString column = quotedName(QStringLiteral("CODIGO"));
    auto codes = m_dados.database().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? ORDER BY %1").arg(column, clientes.storedName()));
    codes->bind(1, codeOf(number));
    while (number <= highestNumber && codes->step()) {
        const QString code = codes->column(0).toString();
        const QString wanted = codeOf(number);
        if (code == wanted)
            ++number;
        else if (code > wanted)
            break;
    }
    if (number > highestNumber)
        throw refusedNewClient(noneLeft);
    return number;
}

void ClientesLogic::newClient()
{
    const qint64 number = nextFreeNumber();
    Table &clientes = *m_dados.Clientes;
    if (clientes.filtered())
        clientes.setFiltered(false);
    clientes.append();
    m_dados.ClientesCODIGO->setAsString(codeOf(number));
    m_dados.ClientesPRECO->setAsString(createdHere);
    m_dados.ClientesCONCEITO->setAsString(QStringLiteral("J"));
    m_newNumber = number;
}

bool ClientesLogic::isNewClient() const
{
    return m_dados.Clientes->state() == Table::State::Insert;
}

bool ClientesLogic::newClientUntouched() const
{
    if (!isNewClient())
        return false;
    const QStringList given = { QStringLiteral("CODIGO"), QStringLiteral("PRECO"), QStringLiteral("CONCEITO") };
    for (const auto &field : m_dados.Clientes->fields())
        if (!given.contains(field->name()) && !field->asString().isEmpty())
            return false;
    return m_dados.ClientesCONCEITO->asString() == QLatin1String("J");
}

QList<clientechecks::Problem> ClientesLogic::problems() const
{
    return clientechecks::check(
        { m_dados.ClientesNOME->asString(), m_dados.ClientesCEP->asString(), m_dados.ClientesUF->asString(),
            m_dados.ClientesCNPJ->asString(), m_dados.ClientesEMAIL->asString(), m_dados.ClientesFONE->asString(),
            m_dados.ClientesFAX->asString(), m_dados.ClientesCELULAR->asString() },
        changedFields());
}

void ClientesLogic::editClient()
{
    // The engine would turn a change of an empty list into a new record; a client without a code
    // would then reach the head office as a changed client, so there is nothing to change here.
    if (m_dados.Clientes->isEmpty())
        throw AppError(QStringLiteral("Não é possível realizar esta operação em um arquivo vazio"));
    m_dados.Clientes->edit();
    rememberOpenedValues();
}

void ClientesLogic::rememberOpenedValues()
{
    m_openedWith.clear();
    for (const auto &field : m_dados.Clientes->fields())
        m_openedWith << field->value();
}

// A new client was opened with nothing, so each of its filled fields counts as changed.
QStringList ClientesLogic::changedFields() const
{
    QStringList changed;
    const auto &fields = m_dados.Clientes->fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const QVariant now = fields[i]->value();
        const QVariant before = isNewClient() ? QVariant() : m_openedWith.value(qsizetype(i));
        if (fields[i]->definition().isStored() && (now.isNull() != before.isNull() || now != before))
            changed << fields[i]->name();
    }
    return changed;
}

bool ClientesLogic::hasChanges() const
{
    return isNewClient() ? !newClientUntouched() : !changedFields().isEmpty();
}

void ClientesLogic::trimChangedTexts()
{
    for (const QString &name : changedFields()) {
        Field &field = *m_dados.Clientes->fieldByName(name);
        if (field.type() != FieldType::Text || !field.mask().isEmpty() || &field == m_dados.ClientesCNPJ)
            continue;
        const QString text = field.asString();
        if (text.trimmed() != text)
            field.setAsString(text.trimmed());
    }
}

void ClientesLogic::saveClient()
{
    if (m_dados.ClientesPRECO->asString() != createdHere)
        m_dados.ClientesPRECO->setAsString(changedHere);
    // Read before the post: a client whose new city leaves a city filter is no longer current after it.
    const QString city = m_dados.ClientesCIDADE->asString();
    if (isNewClient()) {
        // The client and the raised number are stored together or not at all.
        Transaction transaction(m_dados.database());
        m_dados.Clientes->post();
        Table &parametros = *m_dados.Parametros;
        parametros.edit();
        m_dados.ParametrosPROXIMA_NF->setAsFloat(double(m_newNumber + 1));
        parametros.post();
        transaction.commit();
    } else {
        m_dados.Clientes->post();
    }
    addCity(city);
}

// An empty city is not a city to offer in the filter list.
void ClientesLogic::addCity(const QString &city)
{
    if (city.isEmpty())
        return;
    Table &cidades = *m_dados.Cidades;
    if (cidades.locate(QStringLiteral("CIDADE"), city))
        return;
    cidades.append();
    m_dados.CidadesCIDADE->setAsString(city);
    cidades.post();
}

void ClientesLogic::cancelClient()
{
    m_dados.Clientes->cancel();
}

bool ClientesLogic::isChanging() const
{
    return m_dados.Clientes->isEditing();
}

bool ClientesLogic::canDelete() const
{
    return m_dados.ClientesPRECO->asString() == createdHere;
}

void ClientesLogic::deleteClient()
{
    m_dados.Clientes->deleteRecord();
}

void ClientesLogic::filterByCity(const QString &city)
{
    if (city.isEmpty())
        throw AppError(QStringLiteral("Escolha na lista \"Cidade:\" a cidade dos clientes a mostrar."));
    Table &clientes = *m_dados.Clientes;
    clientes.setFiltered(false);
    clientes.setFilter(QStringLiteral("CIDADE=") + quotedFilterText(city));
    clientes.setFiltered(true);
}

void ClientesLogic::showAll()
{
    showWholeList(*m_dados.Clientes);
}

// Reads the receivables by position, so the receivables grid keeps its row.
ClientesLogic::Receivables ClientesLogic::receivables(const QDate &today) const
{
    Table &financeiro = *m_dados.Financeiro;
    const Field &dueField = *m_dados.FinanceiroVENCTO;
    const Field &openField = *m_dados.FinanceiroVL_SALDO;
    Receivables sums;
    const int count = financeiro.recordCount();
    for (int row = 0; row < count; ++row) {
        const QVariant open = financeiro.valueAt(row, openField);
        const Money amount = open.isNull() ? Money() : Money::fromDouble(open.toDouble());
        const QDate due = QDate::fromString(financeiro.valueAt(row, dueField).toString(), Qt::ISODate);
        if (!due.isValid() || due < today)
            sums.overdue += amount;
        else
            sums.fallingDue += amount;
    }
    return sums;
}

QString ClientesLogic::panelText(Money amount)
{
    return QStringLiteral("R$ ") + regional::formatFloat(QStringLiteral("###,##0.00"), amount.toDouble())
        + QStringLiteral("  ");
}

void ClientesLogic::handOverToOrder()
{
    if (m_dados.Clientes->recNo() < 0)
        return;
    Table &pedidos = *m_dados.Pedidos;
    if (!pedidos.isEditing()) {
        if (pedidos.isEmpty())
            return;
        pedidos.edit();
    }
    m_dados.PedidosCLIENTE->setValue(m_dados.ClientesCODIGO->value());
    m_dados.PedidosNOME_CLIENTE->setValue(m_dados.ClientesNOME->value());
}
