#include "statistics/Ranking.h"

#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "data/SqlNames.h"
#include "data/TableWriter.h"
#include "platform/AppError.h"
#include "platform/WorkProgress.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

// Items read or lines written between two reports of progress.
constexpr int progressStep = 8192;

// Tells how far a part of the ranking has come; a cancel ends it with Cancelled.
void report(WorkProgress *progress, Ranking::Part part, int done, int total)
{
    if (!progress)
        return;
    progress->progress(int(part), done, total);
    if (!progress->keepGoing())
        throw Cancelled();
}

// Numbers the distinct texts of a column in the order they are first met, comparing their bytes:
// the pass over the items hashes each text once and keeps no copy of it. The items of one sale
// stand together and share their client, so the last text is compared before any hashing.
class TextIds
{
public:
    int id(QByteArrayView bytes)
    {
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        if (m_last >= 0 && key == m_lastText)
            return m_last;
        auto found = m_ids.find(key);
        if (found == m_ids.end())
            found = m_ids.emplace(std::string(key), int(m_ids.size())).first;
        m_lastText = found->first;
        m_last = found->second;
        return m_last;
    }

    int size() const { return int(m_ids.size()); }

    // The texts by number, in UTF-8.
    std::vector<QByteArray> texts() const
    {
        std::vector<QByteArray> result(m_ids.size());
        for (const auto &[text, id] : m_ids)
            result[size_t(id)] = QByteArray(text.data(), qsizetype(text.size()));
        return result;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_ids;
    std::string_view m_lastText; // a key of m_ids, whose nodes stay where they are
    int m_last = -1;
};

// A sale item of the period, by number: its group (while the pass reads, the number of its key: its
// client code, or one key for "Por Produto"), its product description and its total.
struct Item {
    int grupo;
    int produto;
    double valor;
};

// What one pass keeps: the period's items by number, so that memory grows with the period's items,
// never with the clients times the products.
struct Sums {
    TextIds keys;
    TextIds produtos;
    std::vector<Item> itens;
    Money total;
};

// The texts of the result are kept in UTF-8, as they are read and written: a year's ranking by client
// has hundreds of thousands of detail lines, and each would otherwise be converted twice.
using Texto = QByteArray;

// A product of a client line: its description by number and its total.
struct Detalhe {
    int produto;
    double valor;
};

struct Linha {
    Texto descricao;
    double valor = 0;
    std::vector<Detalhe> detalhes; // "Por Cliente": the client's products
};

// Largest first; equal totals by description, so that a ranking never depends on storage order.
template <typename T, typename Descricao> void sortLines(std::vector<T> &linhas, Descricao descricao)
{
    std::sort(linhas.begin(), linhas.end(), [&descricao](const T &a, const T &b) {
        if (a.valor != b.valor)
            return a.valor > b.valor;
        return descricao(a) < descricao(b);
    });
}

// Reads the items of the period once, in the item file's storage order. Progress is told as the
// part of the file read so far, by record position (rowid), which costs no count beforehand.
class Pass
{
public:
    Pass(TDados &dados, WorkProgress *progress)
        : m_dados(dados)
        , m_progress(progress)
    {
    }

    // Adds up the totals of the items that the filter selects per client code and product
    // description (per description alone when `porCliente` is false).
    Sums read(const QString &filtro, bool porCliente)
    {
        const TableDef &vendas = *TDados::declaration(QStringLiteral("Vendas"));
        const CompiledFilter filter = compileFilter(filtro, vendas);
        const QString table = storedTableName(vendas.file);
        const RowidRange range = m_dados.database().rowidRange(table);
        const int total = int(std::min<qint64>(range.span(), std::numeric_limits<int>::max()));

        Sums sums;
        auto items = m_dados.database().prepare(
            QStringLiteral("SELECT %1, %2, %3, rowid FROM %4%5 ORDER BY rowid")
                .arg(porCliente ? quotedName(QStringLiteral("CLIENTE")) : QStringLiteral("''"),
                    quotedName(QStringLiteral("NOME")), quotedName(QStringLiteral("TOTAL")), table,
                    filter.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.sql));
        items->bindAll(filter.values);
        report(Ranking::Part::Leitura, 0, total);
        for (int read = 1; items->step(); ++read) {
            const double valor = items->columnDouble(2);
            sums.itens.push_back({ sums.keys.id(items->columnUtf8(0)), sums.produtos.id(items->columnUtf8(1)), valor });
            sums.total += Money::fromDouble(valor);
            if (read % progressStep == 0)
                report(Ranking::Part::Leitura, int(std::min<qint64>(items->columnInt64(3) - range.first + 1, total)),
                    total);
        }
        report(Ranking::Part::Leitura, total, total);
        return sums;
    }

private:
    void report(Ranking::Part part, int done, int total) { ::report(m_progress, part, done, total); }

    TDados &m_dados;
    WorkProgress *m_progress;
};

// The client name of each client code, as the lookup field `Vendas.NewCliente` finds it: the first
// client with that code, empty when there is none. One pass over the clients in storage order costs
// a tenth of a seek per code when a period names thousands of them.
std::vector<Texto> clientNames(TDados &dados, const std::vector<Texto> &codigos)
{
    const FieldDef &lookup = *TDados::declaration(QStringLiteral("Vendas"))->field(QStringLiteral("NewCliente"));
    const TableDef &clientes = *TDados::declaration(lookup.lookupTable);
    QHash<Texto, size_t> procurados;
    for (size_t i = 0; i < codigos.size(); ++i)
        if (!codigos[i].isEmpty())
            procurados.insert(codigos[i], i);
    std::vector<Texto> result(codigos.size());
    std::vector<bool> achado(codigos.size(), false);
    auto st = dados.database().prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
            .arg(quotedName(lookup.lookupKey), quotedName(lookup.lookupResult), storedTableName(clientes.file)));
    while (st->step()) {
        const QByteArrayView codigo = st->columnUtf8(0);
        const auto found = procurados.constFind(QByteArray::fromRawData(codigo.data(), codigo.size()));
        if (found == procurados.cend() || achado[*found])
            continue;
        achado[*found] = true;
        result[*found] = st->columnUtf8(1).toByteArray();
    }
    return result;
}

// The items' totals added up per group and product description, in place: each item's key turns
// into the group `grupoDe` gives it (one of `groupCount`), and what is left is one item per group and
// product, ordered by group. Items are added in the order they were read. A stable counting sort by
// group and one slot per product met in the group make it linear: a year's 730,000 items take a few
// hundredths of a second, where sorting them took a quarter of a second.
void groupItems(std::vector<Item> &itens, const std::vector<int> &grupoDe, int groupCount, int productCount)
{
    std::vector<size_t> next(size_t(groupCount) + 1, 0);
    for (Item &item : itens) {
        item.grupo = grupoDe[size_t(item.grupo)];
        ++next[size_t(item.grupo) + 1];
    }
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<Item> porGrupo(itens.size());
    for (const Item &item : itens)
        porGrupo[next[size_t(item.grupo)]++] = item;

    std::vector<int> linhaDoProduto(size_t(productCount), -1); // in the current group
    itens.clear();
    size_t inicioDoGrupo = 0;
    for (const Item &item : porGrupo) {
        if (!itens.empty() && item.grupo != itens.back().grupo) {
            for (size_t k = inicioDoGrupo; k < itens.size(); ++k)
                linhaDoProduto[size_t(itens[k].produto)] = -1;
            inicioDoGrupo = itens.size();
        }
        int &linha = linhaDoProduto[size_t(item.produto)];
        if (linha < 0) {
            linha = int(itens.size());
            itens.push_back(item);
        } else {
            itens[size_t(linha)].valor += item.valor;
        }
    }
}

// One line per product description sold, with its total.
std::vector<Linha> productLines(Sums &sums)
{
    groupItems(sums.itens, std::vector<int>(size_t(sums.keys.size()), 0), 1, sums.produtos.size());
    const std::vector<Texto> produtos = sums.produtos.texts();
    std::vector<Linha> linhas;
    linhas.reserve(sums.itens.size());
    for (const Item &item : sums.itens)
        linhas.push_back({ produtos[size_t(item.produto)], item.valor, {} });
    sortLines(linhas, [](const Linha &linha) -> const Texto & { return linha.descricao; });
    return linhas;
}

// One line per client name with its products: clients that share a name share a line.
std::vector<Linha> clientLines(TDados &dados, Sums &sums, const std::vector<Texto> &produtos)
{
    std::vector<Linha> linhas;
    std::vector<int> grupoDe;
    QHash<Texto, int> grupoDoNome;
    for (const Texto &nome : clientNames(dados, sums.keys.texts())) {
        auto grupo = grupoDoNome.find(nome);
        if (grupo == grupoDoNome.end()) {
            grupo = grupoDoNome.insert(nome, int(linhas.size()));
            linhas.push_back({ nome, 0, {} });
        }
        grupoDe.push_back(*grupo);
    }
    groupItems(sums.itens, grupoDe, int(linhas.size()), sums.produtos.size());
    for (const Item &item : sums.itens)
        linhas[size_t(item.grupo)].detalhes.push_back({ item.produto, item.valor });
    for (Linha &linha : linhas) {
        sortLines(linha.detalhes,
            [&produtos](const Detalhe &detalhe) -> const Texto & { return produtos[size_t(detalhe.produto)]; });
        for (const Detalhe &detalhe : linha.detalhes)
            linha.valor += detalhe.valor;
    }
    sortLines(linhas, [](const Linha &linha) -> const Texto & { return linha.descricao; });
    return linhas;
}

// Stores a text of a result line: an empty one as NULL, except where it is the link between a line
// and its details. The link matches by equality, which NULL never meets, so the line without a name
// (the items of unknown clients) keeps an empty text to reach its details.
void bindText(Statement &st, int index, const Texto &utf8, bool link)
{
    if (utf8.isEmpty() && !link)
        st.bindNull(index);
    else
        st.bindUtf8(index, utf8);
}

// Replaces the result tables with `linhas` (already in rank order) in one transaction, which a
// cancel rolls back.
void writeResult(
    TDados &dados, const std::vector<Linha> &linhas, const std::vector<Texto> &produtos, WorkProgress *progress)
{
    size_t total = linhas.size();
    for (const Linha &linha : linhas)
        total += linha.detalhes.size();
    const int lines = int(std::min<size_t>(total, std::numeric_limits<int>::max()));
    size_t written = 0;
    const auto wrote = [&] {
        if (++written % progressStep == 0)
            report(progress, Ranking::Part::Gravacao, int(std::min<size_t>(written, size_t(lines))), lines);
    };
    Database &db = dados.database();
    TableWriter abc(db, *TDados::declaration(QStringLiteral("ABC")));
    TableWriter detalhes(db, *TDados::declaration(QStringLiteral("ABCDetalhes")));
    for (Table *table : { dados.ABCDetalhes, dados.ABC })
        if (table->isOpen())
            table->checkBrowseMode();
    {
        Transaction transaction(db);
        report(progress, Ranking::Part::Gravacao, 0, lines);
        detalhes.removeAll();
        abc.removeAll();
        abc.insertMany({ QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"), QStringLiteral("ORDEM") }, linhas.size(),
            [&, a = size_t(0)](Statement &st, int first) mutable {
                bindText(st, first, linhas[a].descricao, true);
                st.bindDouble(first + 1, linhas[a].valor);
                st.bindDouble(first + 2, double(a + 1));
                ++a;
                wrote();
            });
        // The details client by client in the order of the names, so that the indexes of
        // `ABCDetalhes`, which lead with the name, grow at one end instead of all over.
        std::vector<const Linha *> porNome;
        size_t totalDetalhes = 0;
        for (const Linha &linha : linhas)
            if (!linha.detalhes.empty()) {
                porNome.push_back(&linha);
                totalDetalhes += linha.detalhes.size();
            }
        std::sort(
            porNome.begin(), porNome.end(), [](const Linha *a, const Linha *b) { return a->descricao < b->descricao; });
        detalhes.insertMany({ QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO2"), QStringLiteral("VALOR"),
                                QStringLiteral("ORDEM") },
            totalDetalhes, [&, cliente = porNome.begin(), b = size_t(0)](Statement &st, int first) mutable {
                const Detalhe &detalhe = (*cliente)->detalhes[b];
                bindText(st, first, (*cliente)->descricao, true);
                bindText(st, first + 1, produtos[size_t(detalhe.produto)], false);
                st.bindDouble(first + 2, detalhe.valor);
                st.bindDouble(first + 3, double(b + 1));
                if (++b == (*cliente)->detalhes.size()) {
                    ++cliente;
                    b = 0;
                }
                wrote();
            });
        report(progress, Ranking::Part::Gravacao, lines, lines);
        transaction.commit();
    }
}

} // namespace

QString periodFilter(const QString &inicio, const QString &fim)
{
    return QStringLiteral("DATA>=%1 AND DATA<=%2").arg(quotedFilterText(inicio), quotedFilterText(fim));
}

Ranking::Ranking(TDados &dados, WorkProgress *progress)
    : m_dados(dados)
    , m_progress(progress)
{
}

Money Ranking::generate(Estatistica estatistica, const QString &filtro)
{
    const bool porCliente = estatistica == Estatistica::PorCliente;
    Sums sums = Pass(m_dados, m_progress).read(filtro, porCliente);
    if (porCliente) {
        const std::vector<Texto> produtos = sums.produtos.texts();
        writeResult(m_dados, clientLines(m_dados, sums, produtos), produtos, m_progress);
    } else {
        writeResult(m_dados, productLines(sums), {}, m_progress);
    }
    return sums.total;
}

void Ranking::sortByRank()
{
    m_dados.ABCDetalhes->setOrder(QStringLiteral("DESCRICAO;ORDEM"));
    m_dados.ABC->setOrder(QStringLiteral("ORDEM"));
    m_dados.ABC->first();
}
