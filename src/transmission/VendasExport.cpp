#include "transmission/VendasExport.h"

#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "data/NameCollation.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"
#include "platform/Cp1252.h"
#include "platform/ExchangeFolder.h"
#include "platform/Regional.h"
#include "platform/SalespersonCode.h"

#include <QDate>
#include <QHash>

#include <map>

using namespace Qt::StringLiterals;

namespace
{

// How a stored value becomes its part of a line. Padding never cuts: a longer value is written whole
// and moves the rest of the line; only a Cut field is shortened first.
enum class Kind {
    Text, // left-aligned, spaces behind up to the width
    Cut, // the first `cut` characters, then as Text
    AsIs, // exactly the stored text
    Date, // dd/mm/yyyy, then as Text
    Amount, // "#####0.00", right-aligned; empty is zero
    Quantity, // "#####0.000", right-aligned; empty is zero
    Counter, // whole number as plain digits, right-aligned; empty stays empty
};

struct Column {
    QString field;
    Kind kind;
    int width = 0;
    int cut = 0;
};

struct Layout {
    QString type; // the three letters that open the line
    QList<Column> columns;
};

const Layout ped { u"PED"_s,
    {
        { u"CODIGO"_s, Kind::Text, 6 },
        { u"DATA"_s, Kind::Date, 10 },
        { u"HORA"_s, Kind::Text, 5 },
        { u"CLIENTE"_s, Kind::Text, 6 },
        { u"NOME_CLIENTE"_s, Kind::Text, 50 },
        { u"FORMA"_s, Kind::Text, 6 },
        { u"PRECO"_s, Kind::Text, 1 },
        { u"PERC_DESC"_s, Kind::Amount, 10 },
        { u"VL_DESC"_s, Kind::Amount, 10 },
        { u"PERC_ACRE"_s, Kind::Amount, 10 },
        { u"VL_ACRE"_s, Kind::Amount, 10 },
        { u"TOTAL"_s, Kind::Amount, 10 },
        { u"OBS1"_s, Kind::Text, 40 },
        { u"OBS2"_s, Kind::Text, 40 },
        { u"OBS3"_s, Kind::Cut, 40, 40 },
        { u"NOTA_FISCAL"_s, Kind::AsIs },
        { u"ORDEM"_s, Kind::Counter, 5 },
        { u"EMPRESA"_s, Kind::AsIs },
    } };

// OBS3 is not among them: it travels in the "PED" line only.
const Layout obs { u"OBS"_s,
    {
        { u"CODIGO"_s, Kind::Text, 6 },
        { u"OBS1"_s, Kind::Text, 40 },
        { u"OBS2"_s, Kind::Text, 40 },
        { u"obs4"_s, Kind::Text, 40 },
        { u"obs5"_s, Kind::Text, 40 },
        { u"obs6"_s, Kind::Text, 40 },
        { u"obs7"_s, Kind::Text, 40 },
    } };

const Layout ite { u"ITE"_s,
    {
        { u"PEDIDO"_s, Kind::Text, 6 }, { u"SEQ"_s, Kind::Counter, 6 }, { u"COD_PRODUTO"_s, Kind::Text, 20 },
        { u"DESCRICAO"_s, Kind::Text, 50 }, { u"QUANTIDADE"_s, Kind::Quantity, 10 },
        { u"VL_UNITARIO"_s, Kind::Amount, 10 }, { u"PER_DESC"_s, Kind::Amount, 10 }, { u"VL_DESC"_s, Kind::Amount, 10 },
        { u"VL_BRUTO"_s, Kind::Amount, 10 }, { u"VL_TOTAL"_s, Kind::Amount, 10 }, { u"ESTOQUE"_s, Kind::Text, 20 },
        { u"TABELA_PRECO"_s, Kind::Cut, 1, 2 }, // a price-table code, at least one position
    } };

const Layout cli { u"CLI"_s,
    {
        { u"CODIGO"_s, Kind::AsIs },
        { u"NOME"_s, Kind::Text, 50 },
        { u"REF_COMERCIAL"_s, Kind::Text, 40 },
        { u"ENDERECO"_s, Kind::Text, 50 },
        { u"BAIRRO"_s, Kind::Text, 30 },
        { u"CIDADE"_s, Kind::Text, 40 },
        { u"CEP"_s, Kind::Text, 10 },
        { u"FONE"_s, Kind::Text, 20 },
        { u"FAX"_s, Kind::Text, 20 },
        { u"CELULAR"_s, Kind::Text, 20 },
        { u"EMAIL"_s, Kind::Text, 40 },
        { u"CNPJ"_s, Kind::Text, 20 },
        { u"INCRICAO"_s, Kind::Text, 20 },
        { u"CONTATO"_s, Kind::Text, 40 },
        { u"OBS"_s, Kind::Text, 40 },
        { u"UF"_s, Kind::Text, 2 },
        { u"CONCEITO"_s, Kind::AsIs },
    } };

// An amount in `pattern`; an empty one is zero, the most common value of the file, formatted once.
QString amount(const QString &pattern, const QString &zero, const QVariant &stored, int width)
{
    return (stored.isNull() ? zero : regional::formatFloat(pattern, stored.toDouble())).rightJustified(width);
}

QString formatted(const Column &column, const QVariant &stored)
{
    static const QString amountPattern = u"#####0.00"_s;
    static const QString quantityPattern = u"#####0.000"_s;
    static const QString counterPattern = u"0"_s;
    static const QString amountZero = regional::formatFloat(amountPattern, 0);
    static const QString quantityZero = regional::formatFloat(quantityPattern, 0);
    const QString text = stored.toString();
    switch (column.kind) {
    case Kind::Text:
        return text.leftJustified(column.width);
    case Kind::Cut:
        return text.left(column.cut).leftJustified(column.width);
    case Kind::AsIs:
        return text;
    case Kind::Date:
        return regional::dateToStr(QDate::fromString(text, Qt::ISODate)).leftJustified(column.width);
    case Kind::Amount:
        return amount(amountPattern, amountZero, stored, column.width);
    case Kind::Quantity:
        return amount(quantityPattern, quantityZero, stored, column.width);
    case Kind::Counter:
        return (stored.isNull() ? QString() : regional::formatFloat(counterPattern, stored.toDouble()))
            .rightJustified(column.width);
    }
    return {};
}

// The records of one table that a filter selects, in a given order, read with one prepared statement
// over the fields of the layouts that are built from them. Each layout's columns are matched to the
// statement's columns once, not on every line.
class StoredRecords
{
public:
    StoredRecords(TDados &dados, const QString &table, const QList<const Layout *> &layouts, const QString &where,
        const QString &order)
    {
        QStringList fields;
        for (const Layout *layout : layouts) {
            QList<int> &indexes = m_columns[layout];
            for (const Column &column : layout->columns) {
                if (!fields.contains(column.field))
                    fields << column.field;
                indexes << int(fields.indexOf(column.field));
            }
        }
        QStringList columns;
        for (const QString &field : fields)
            columns << quotedName(field);
        // Names in the order of names, as the table's own cursor and the client register list them.
        const TableDef &declaration = *TDados::declaration(table);
        QStringList orderTerms;
        for (const QString &field : order.split(u';')) {
            const FieldDef *definition = declaration.field(field);
            if (definition && definition->isName())
                orderTerms << quotedName(namecollation::keyColumn(field));
            orderTerms << quotedName(field);
        }
        orderTerms << u"rowid"_s; // the cursors' own tie-break
        m_statement = dados.database().prepare(u"SELECT %1 FROM %2 WHERE %3 ORDER BY %4"_s.arg(
            columns.join(u','), storedTableName(TDados::declaration(table)->file), where, orderTerms.join(u',')));
    }

    void select(const QVariantList &values)
    {
        m_statement->reset();
        m_statement->bindAll(values);
    }

    bool next() { return m_statement->step(); }

    // The value of the layout's column `index` in the current record.
    QVariant value(const Layout &layout, int index) const { return m_statement->column(indexes(layout)[index]); }

    QString line(const Layout &layout) const
    {
        const QList<int> &columns = indexes(layout);
        QString result = layout.type;
        result.reserve(500);
        for (int i = 0; i < layout.columns.size(); ++i)
            result += formatted(layout.columns[i], m_statement->column(columns[i]));
        return result;
    }

private:
    const QList<int> &indexes(const Layout &layout) const { return m_columns.find(&layout)->second; }

    std::map<const Layout *, QList<int>> m_columns;
    std::unique_ptr<Statement> m_statement;
};

// The records a filter text selects on a table object, as the table itself would select them.
StoredRecords filtered(TDados &dados, const QString &table, const QList<const Layout *> &layouts,
    const QString &filterText, const QString &order)
{
    const CompiledFilter filter = compileFilter(filterText, *TDados::declaration(table));
    StoredRecords records(dados, table, layouts, filter.sql, order);
    records.select(filter.values);
    return records;
}

// Whether one of the remark lines of the "OBS" record (all its columns after the code) is filled.
bool hasRemarks(const StoredRecords &order)
{
    for (int i = 1; i < obs.columns.size(); ++i)
        if (!order.value(obs, i).toString().isEmpty())
            return true;
    return false;
}

// The caption a field has on the screen where the salesperson mends it; the field's name otherwise.
QString captionOf(const QString &field)
{
    static const QHash<QString, QString> captions = {
        { u"NOME"_s, u"Nome/Razão"_s },
        { u"REF_COMERCIAL"_s, u"Fantasia"_s },
        { u"ENDERECO"_s, u"Endereço"_s },
        { u"BAIRRO"_s, u"Bairro"_s },
        { u"CIDADE"_s, u"Cidade"_s },
        { u"CEP"_s, u"CEP"_s },
        { u"FONE"_s, u"Telefone"_s },
        { u"FAX"_s, u"Fax"_s },
        { u"CELULAR"_s, u"Celular"_s },
        { u"EMAIL"_s, u"E-Mail"_s },
        { u"CNPJ"_s, u"CPF/CNPJ"_s },
        { u"INCRICAO"_s, u"RG/I.E."_s },
        { u"CONTATO"_s, u"Contato"_s },
        { u"OBS"_s, u"Observações"_s },
        { u"UF"_s, u"UF"_s },
        { u"NOME_CLIENTE"_s, u"Cliente"_s },
        { u"OBS1"_s, u"Observações"_s },
        { u"OBS2"_s, u"Observações"_s },
        { u"OBS3"_s, u"Observações"_s },
        { u"obs4"_s, u"Observações"_s },
        { u"obs5"_s, u"Observações"_s },
        { u"obs6"_s, u"Observações"_s },
        { u"obs7"_s, u"Observações"_s },
        { u"DESCRICAO"_s, u"Descrição"_s },
    };
    return captions.value(field, field);
}

// A value written into the tables by another tool may hold a character the Windows-1252 file cannot
// carry. The line is refused naming the record (`record`, "o cliente 000123 - NOME") and the field to
// mend, so the salesperson knows where to look; the whole line is checked once, its fields only then.
void requireEncodable(const QString &line, const StoredRecords &records, const Layout &layout, const QString &record,
    const QString &where)
{
    if (cp1252::firstUnencodable(line) < 0)
        return;
    for (int i = 0; i < layout.columns.size(); ++i) {
        const QString text = records.value(layout, i).toString();
        const qsizetype bad = cp1252::firstUnencodable(text);
        if (bad >= 0)
            throw AppError(u"O campo \"%1\" d%2 tem o caractere %3, que o arquivo de transmissão (Windows-1252) "
                           u"não aceita. Corrija-o %4 e transmita de novo."_s.arg(captionOf(layout.columns[i].field),
                               record, cp1252::describeCharacter(text, bad), where));
    }
}

} // namespace

VendasExport::VendasExport(TDados &dados)
    : m_dados(dados)
{
}

QString VendasExport::fileName(const QString &vendedor, const QDateTime &moment)
{
    const QString date = regional::dateToStr(moment.date());
    const QString time = regional::timeToStr(moment.time());
    return fileNamePrefix(vendedor) + date.mid(0, 2) + date.mid(3, 2) + date.mid(6, 4) + u'_' + time.mid(0, 2)
        + time.mid(3, 2) + u".txt"_s;
}

QString VendasExport::fileNamePrefix(const QString &vendedor)
{
    return u"VENDAS"_s + salespersoncode::fileNamePart(vendedor) + u'_';
}

QStringList VendasExport::lines(QStringList *pedidos) const
{
    QStringList result;
    appendOrders(result, pedidos);
    appendClients(result);
    return result;
}

void VendasExport::appendOrders(QStringList &lines, QStringList *pedidos) const
{
    StoredRecords orders = filtered(m_dados, u"Pedidos"_s, { &ped, &obs }, u"TRANSMITIDO='N'"_s, u"ORDEM;CODIGO"_s);
    StoredRecords items(m_dados, u"Itens"_s, { &ite }, quotedName(u"PEDIDO"_s) + u" = ?"_s, u"SEQ"_s);
    static const QString onOrders = u"na digitação de pedidos"_s;
    while (orders.next()) {
        const QVariant code = orders.value(ped, 0);
        if (m_leftOut.contains(code.toString()))
            continue;
        const QString order = u"o pedido "_s + code.toString();
        lines << orders.line(ped);
        requireEncodable(lines.last(), orders, ped, order, onOrders);
        if (hasRemarks(orders)) {
            lines << orders.line(obs);
            requireEncodable(lines.last(), orders, obs, order, onOrders);
        }
        items.select({ code });
        while (items.next()) {
            lines << items.line(ite);
            requireEncodable(
                lines.last(), items, ite, u"o item %1 d%2"_s.arg(items.value(ite, 1).toString(), order), onOrders);
        }
        if (pedidos)
            *pedidos << code.toString();
    }
}

void VendasExport::appendClients(QStringList &lines) const
{
    StoredRecords clients = filtered(m_dados, u"Clientes"_s, { &cli }, u"PRECO='+' OR PRECO='A'"_s, u"NOME"_s);
    while (clients.next()) {
        lines << clients.line(cli);
        requireEncodable(lines.last(), clients, cli,
            u"o cliente %1 - %2"_s.arg(clients.value(cli, 0).toString(), clients.value(cli, 1).toString()),
            u"no cadastro de clientes"_s);
    }
}

QStringList VendasExport::incompleteOrders() const
{
    const auto select = m_dados.database().prepare(
        u"SELECT p.%1, coalesce(trim(p.%2), '') = '', NOT EXISTS (SELECT 1 FROM %3 i WHERE i.%4 = p.%1) "
        u"FROM %5 p WHERE p.%6 = 'N' ORDER BY p.%7, p.%1, p.rowid"_s.arg(quotedName(u"CODIGO"_s),
            quotedName(u"CLIENTE"_s), storedTableName(TDados::declaration(u"Itens"_s)->file), quotedName(u"PEDIDO"_s),
            storedTableName(TDados::declaration(u"Pedidos"_s)->file), quotedName(u"TRANSMITIDO"_s),
            quotedName(u"ORDEM"_s)));
    QStringList result;
    while (select->step()) {
        const bool semCliente = select->columnInt64(1) != 0;
        const bool semItens = select->columnInt64(2) != 0;
        if (semCliente || semItens)
            result << select->column(0).toString() + u" - "_s
                    + (semCliente && semItens ? u"sem cliente e sem itens"_s
                            : semCliente      ? u"sem cliente"_s
                                              : u"sem itens"_s);
    }
    return result;
}

ArquivoVendas VendasExport::write(const QDateTime &moment) const
{
    return writeInto(m_dados.ParametrosDIRETORIO->asString(), moment);
}

ArquivoVendas VendasExport::writeInto(const QString &folder, const QDateTime &moment) const
{
    ArquivoVendas file;
    file.fileName = fileName(m_dados.ParametrosVENDEDOR->asString(), moment);
    file.path = exchangefolder::filePath(folder, file.fileName);
    cp1252::writeLines(file.path, lines(&file.pedidos));
    return file;
}
