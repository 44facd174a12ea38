/*
 * Compares the record types found in a file with the local tables and throws when applying it
 * would lose data. The file is read once into a set of types; order records refuse it first, then
 * each master table without a matching type is queried for rows. It only reads, so a refusal needs
 * no rollback.
 */
#include "update/UpdateFileCheck.h"

#include "data/DadosTabelas.h"
#include "data/SqlNames.h"
#include "platform/AppError.h"

#include <QFile>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace
{

// The master tables an update replaces, the record type that refills each, and how a salesperson
// calls them.
struct Master {
    const char *type;
    const char *table;
    const char *what;
};

constexpr Master masters[] = {
    { "CID", "Cidades", "cidades" },
    { "CLI", "Clientes", "clientes" },
    { "PRO", "Produtos", "produtos" },
    { "CTA", "Financeiro", "contas a receber" },
    { "VEN", "Historico", "histórico de vendas" },
    { "ITE", "HistoricoItens", "itens do histórico de vendas" },
    { "FOR", "Formas", "condições de pagamento" },
    { "TIP", "Tipos", "tipos de pagamento" },
    { "TBL", "Tabelas", "tabelas de preço" },
    { "TBI", "TabelasItens", "itens das tabelas de preço" },
};

// The record types of the file: the first three bytes of every line.
QSet<QByteArray> recordTypes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Não foi possível abrir o arquivo '%1': %2"_s.arg(path, file.errorString()));
    // Holds distinct prefixes only, so it stays small for a long file. A blank line adds just its
    // line end, which matches no type.
    QSet<QByteArray> types;
    while (!file.atEnd())
        types.insert(file.readLine().left(3));
    return types;
}

bool hasRecords(TDados &dados, const QString &table)
{
    const auto select = dados.database().prepare(
        u"SELECT EXISTS (SELECT 1 FROM %1)"_s.arg(storedTableName(TDados::declaration(table)->file)));
    // EXISTS yields exactly one row, 0 or 1, so a single step is enough.
    select->step();
    return select->columnInt64(0) != 0;
}

} // namespace

void checkUpdateFile(TDados &dados, const QString &path)
{
    const QSet<QByteArray> types = recordTypes(path);
    if (types.contains("PED") || types.contains("OBS"))
        throw AppError(u"O arquivo '%1' é um arquivo de vendas (tem pedidos), não um arquivo de atualização: "
                       u"nada foi alterado"_s.arg(path));
    QStringList emptied;
    // The table is queried only when its type is absent. A file without "FOR" lines is refused if
    // Formas has rows, but passes this test if Formas is empty, as nothing would be lost.
    for (const Master &master : masters)
        if (!types.contains(master.type) && hasRecords(dados, QString::fromLatin1(master.table)))
            emptied << QString::fromUtf8(master.what);
    if (!emptied.isEmpty())
        throw AppError(u"O arquivo '%1' não traz %2; a atualização apagaria esses dados. Ele não parece um arquivo "
                       u"de atualização da matriz: nada foi alterado"_s.arg(path, emptied.join(u", "_s)));
}
