#include "statistics/Ranking.h"

#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "data/SqlNames.h"
#include "data/TableWriter.h"
#include "platform/AppError.h"
#include "platform/WorkProgress.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Tells the screen how far the ranking has come often enough that its window repaints and takes a
// press on "Cancelar" at least every tenth of a second, and seldom enough that it costs little: the
// clock is read every `stride` steps of a loop, and the screen is told once `interval` has passed.
// A cancel ends the ranking with Cancelled.
class Pacer
{
public:
    explicit Pacer(WorkProgress *progress)
        : m_progress(progress)
    {
        m_clock.start();
    }

    // One step of a loop of `part`, `done` of `total`; `where` gives `done` only when it is due.
    template <typename Where> void step(Ranking::Part part, Where where, int total)
    {
        if (m_progress && ++m_steps % stride == 0 && m_clock.elapsed() >= interval)
            report(part, where(), total);
    }

    // A step as long as many ordinary ones (a stretch of the file): the clock is read at once.
    template <typename Where> void longStep(Ranking::Part part, Where where, int total)
    {
        if (m_progress && m_clock.elapsed() >= interval)
            report(part, where(), total);
    }

    // A step with nothing to count: the window paints and the cancel is seen.
    void step()
    {
        if (m_progress && ++m_steps % stride == 0 && m_clock.elapsed() >= interval)
            keepGoing();
    }

    void report(Ranking::Part part, int done, int total)
    {
        if (!m_progress)
            return;
        m_progress->progress(int(part), done, total);
        keepGoing();
    }

private:
    static constexpr int stride = 256;
    static constexpr qint64 interval = 50; // milliseconds

    void keepGoing()
    {
        if (!m_progress->keepGoing())
            throw Cancelled();
        m_clock.restart();
    }

    WorkProgress *m_progress;
    QElapsedTimer m_clock;
    quint64 m_steps = 0;
};

// Numbers the distinct texts of a column in the order they are first met, comparing their bytes.
// A year's items can carry hundreds of thousands of distinct descriptions, so the texts are kept
// one after another in one block and found through an open table of their hashes: no allocation per
// text, and one probe of a flat array per item where a node-based map chased pointers. The items of
// one sale stand together and share their client, so the last text is compared before any hashing.
class TextIds
{
public:
    int id(QByteArrayView bytes)
    {
        if (m_last >= 0 && holds(m_last, bytes))
            return m_last;
        if (2 * (size() + 1) > int(m_slots.size()))
            grow();
        const size_t hash = hashOf(bytes);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.id < 0) {
                slot = { hash, size() };
                m_arena.append(bytes.data(), size_t(bytes.size()));
                m_ends.push_back(m_arena.size());
                return m_last = slot.id;
            }
            if (slot.hash == hash && holds(slot.id, bytes))
                return m_last = slot.id;
        }
    }

    int size() const { return int(m_ends.size()) - 1; }

    // The text of number `id`, in UTF-8, without a copy: valid while no new text is numbered.
    QByteArray text(int id) const
    {
        const size_t begin = m_ends[size_t(id)];
        return QByteArray::fromRawData(m_arena.data() + begin, qsizetype(m_ends[size_t(id) + 1] - begin));
    }

    // Every text by number, as text() gives them.
    std::vector<QByteArray> texts() const
    {
        std::vector<QByteArray> result;
        result.reserve(size_t(size()));
        for (int id = 0; id < size(); ++id)
            result.push_back(text(id));
        return result;
    }

private:
    struct Slot {
        size_t hash = 0;
        int id = -1; // -1: empty
    };

    bool holds(int id, QByteArrayView bytes) const
    {
        const size_t begin = m_ends[size_t(id)];
        return std::string_view(m_arena).substr(begin, m_ends[size_t(id) + 1] - begin)
            == std::string_view(bytes.data(), size_t(bytes.size()));
    }

    static size_t hashOf(QByteArrayView bytes)
    {
        return std::hash<std::string_view> {}(std::string_view(bytes.data(), size_t(bytes.size())));
    }

    void grow()
    {
        std::vector<Slot> larger(std::max<size_t>(1024, m_slots.size() * 2));
        const size_t mask = larger.size() - 1;
        for (const Slot &slot : m_slots)
            if (slot.id >= 0) {
                size_t i = slot.hash & mask;
                while (larger[i].id >= 0)
                    i = (i + 1) & mask;
                larger[i] = slot;
            }
        m_slots.swap(larger);
    }

    std::vector<Slot> m_slots; // a power of two, at most half full
    std::string m_arena; // the texts one after another
    std::vector<size_t> m_ends { 0 }; // where text i begins (m_ends[i]) and ends (m_ends[i + 1])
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
    Pass(TDados &dados, Pacer &pacer)
        : m_dados(dados)
        , m_pacer(pacer)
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
        // The file is read a stretch of rowids at a time: in a file listed by date a month's items
        // stand together, and SQLite would otherwise pass every record before them inside one step,
        // with the window frozen meanwhile.
        auto items = m_dados.database().prepare(
            QStringLiteral("SELECT %1, %2, %3, rowid FROM %4 WHERE rowid BETWEEN ? AND ?%5 ORDER BY rowid")
                .arg(porCliente ? quotedName(QStringLiteral("CLIENTE")) : QStringLiteral("''"),
                    quotedName(QStringLiteral("NOME")), quotedName(QStringLiteral("TOTAL")), table,
                    filter.sql.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(filter.sql)));
        m_pacer.report(Ranking::Part::Leitura, 0, total);
        for (qint64 from = range.first; from <= range.last; from += stretch) {
            const qint64 to = std::min(range.last, from + stretch - 1);
            items->reset();
            items->bindAll(QVariantList { from, to } + filter.values);
            while (items->step()) {
                const double valor = items->columnDouble(2);
                sums.itens.push_back(
                    { sums.keys.id(items->columnUtf8(0)), sums.produtos.id(items->columnUtf8(1)), valor });
                sums.total += Money::fromDouble(valor);
                m_pacer.step(
                    Ranking::Part::Leitura,
                    [&] { return int(std::min<qint64>(items->columnInt64(3) - range.first + 1, total)); }, total);
            }
            m_pacer.longStep(
                Ranking::Part::Leitura, [&] { return int(std::min<qint64>(to - range.first + 1, total)); }, total);
        }
        m_pacer.report(Ranking::Part::Leitura, total, total);
        return sums;
    }

private:
    static constexpr qint64 stretch = 16384; // rowids: a few milliseconds of reading

    TDados &m_dados;
    Pacer &m_pacer;
};

// The client name of each client code, as the lookup field `Vendas.NewCliente` finds it: the first
// client with that code, empty when there is none. One pass over the clients in storage order costs
// a tenth of a seek per code when a period names thousands of them.
std::vector<Texto> clientNames(TDados &dados, const std::vector<Texto> &codigos, Pacer &pacer)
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
        pacer.step();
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
void groupItems(
    std::vector<Item> &itens, const std::vector<int> &grupoDe, int groupCount, int productCount, Pacer &pacer)
{
    std::vector<size_t> next(size_t(groupCount) + 1, 0);
    for (Item &item : itens) {
        item.grupo = grupoDe[size_t(item.grupo)];
        ++next[size_t(item.grupo) + 1];
        pacer.step();
    }
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<Item> porGrupo(itens.size());
    for (const Item &item : itens) {
        porGrupo[next[size_t(item.grupo)]++] = item;
        pacer.step();
    }

    std::vector<int> linhaDoProduto(size_t(productCount), -1); // in the current group
    itens.clear();
    size_t inicioDoGrupo = 0;
    for (const Item &item : porGrupo) {
        pacer.step();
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
std::vector<Linha> productLines(Sums &sums, Pacer &pacer)
{
    groupItems(sums.itens, std::vector<int>(size_t(sums.keys.size()), 0), 1, sums.produtos.size(), pacer);
    const std::vector<Texto> produtos = sums.produtos.texts();
    std::vector<Linha> linhas;
    linhas.reserve(sums.itens.size());
    for (const Item &item : sums.itens)
        linhas.push_back({ produtos[size_t(item.produto)], item.valor, {} });
    sortLines(linhas, [](const Linha &linha) -> const Texto & { return linha.descricao; });
    return linhas;
}

// One line per client name with its products: clients that share a name share a line.
std::vector<Linha> clientLines(TDados &dados, Sums &sums, const std::vector<Texto> &produtos, Pacer &pacer)
{
    std::vector<Linha> linhas;
    std::vector<int> grupoDe;
    QHash<Texto, int> grupoDoNome;
    for (const Texto &nome : clientNames(dados, sums.keys.texts(), pacer)) {
        auto grupo = grupoDoNome.find(nome);
        if (grupo == grupoDoNome.end()) {
            grupo = grupoDoNome.insert(nome, int(linhas.size()));
            linhas.push_back({ nome, 0, {} });
        }
        grupoDe.push_back(*grupo);
    }
    groupItems(sums.itens, grupoDe, int(linhas.size()), sums.produtos.size(), pacer);
    for (const Item &item : sums.itens) {
        linhas[size_t(item.grupo)].detalhes.push_back({ item.produto, item.valor });
        pacer.step();
    }
    for (Linha &linha : linhas) {
        pacer.step();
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
// cancel rolls back. The old lines' pages are freed without being overwritten: a year's ranking by
// client fills thousands of pages, and zeroing them made a month's ranking after it cost three times
// its query.
void writeResult(TDados &dados, const std::vector<Linha> &linhas, const std::vector<Texto> &produtos, Pacer &pacer)
{
    size_t total = linhas.size();
    for (const Linha &linha : linhas)
        total += linha.detalhes.size();
    const int lines = int(std::min<size_t>(total, std::numeric_limits<int>::max()));
    size_t written = 0;
    const auto wrote = [&] {
        ++written;
        pacer.step(
            Ranking::Part::Gravacao, [&] { return int(std::min<size_t>(written, size_t(lines))); }, lines);
    };
    Database &db = dados.database();
    TableWriter abc(db, *TDados::declaration(QStringLiteral("ABC")));
    TableWriter detalhes(db, *TDados::declaration(QStringLiteral("ABCDetalhes")));
    for (Table *table : { dados.ABCDetalhes, dados.ABC })
        if (table->isOpen())
            table->checkBrowseMode();
    {
        const FastFreeing fastFreeing(db);
        Transaction transaction(db);
        pacer.report(Ranking::Part::Gravacao, 0, lines);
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
        pacer.report(Ranking::Part::Gravacao, lines, lines);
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
    Pacer pacer(m_progress);
    Sums sums = Pass(m_dados, pacer).read(filtro, porCliente);
    if (porCliente) {
        const std::vector<Texto> produtos = sums.produtos.texts();
        writeResult(m_dados, clientLines(m_dados, sums, produtos, pacer), produtos, pacer);
    } else {
        writeResult(m_dados, productLines(sums, pacer), {}, pacer);
    }
    return sums.total;
}

void Ranking::sortByRank()
{
    m_dados.ABCDetalhes->setOrder(QStringLiteral("DESCRICAO;ORDEM"));
    m_dados.ABC->setOrder(QStringLiteral("ORDEM"));
    m_dados.ABC->first();
}
