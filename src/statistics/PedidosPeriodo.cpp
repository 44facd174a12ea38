/*
 * Derives a reduced table definition for reading orders and sums the orders a filter selects.
 */
#include "statistics/PedidosPeriodo.h"

#include "data/DadosTabelas.h"
#include "data/Table.h"

TableDef periodOrdersDef()
{
    static const QStringList extras = { QStringLiteral("NOTA_FISCAL"), QStringLiteral("TABELA_PRECO"),
        QStringLiteral("OBS1"), QStringLiteral("OBS2"), QStringLiteral("OBS3") };
    // A copy, so the shared declaration keeps its order, link and fields.
    TableDef def = *TDados::declaration(QStringLiteral("Pedidos"));
    def.order.clear();
    def.masterTable.clear();
    def.masterField.clear();
    QList<FieldDef> fields;
    bool head = true;
    for (const FieldDef &field : def.fields) {
        if ((head && field.isStored()) || extras.contains(field.name))
            fields << field;
        // Cleared after the field was tested, so TRANSMITIDO itself is kept; later fields enter
        // only by name.
        if (field.name == u"TRANSMITIDO")
            head = false;
    }
    def.fields = fields;
    return def;
}

Money periodTotal(Table &pedidos, const QString &filtro)
{
    pedidos.setFiltered(false);
    pedidos.setFilter(filtro);
    pedidos.setFiltered(true);
    Field *total = pedidos.fieldByName(QStringLiteral("TOTAL"));
    Money soma;
    for (pedidos.first(); !pedidos.eof(); pedidos.next())
        soma += Money::fromDouble(total->asFloat());
    // The loop ends past the last order, so the cursor is brought back.
    pedidos.first();
    return soma;
}
