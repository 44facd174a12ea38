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
    int group;
    int product;
    double value;
};

// What one pass keeps: the period's items by number, so that memory grows with the period's items,
// never with the clients times the products.
struct Sums {
    TextIds keys;
    TextIds products;
    std::vector<Item> items;
    Money total;
};

// The texts of the result are kept in UTF-8, as they are read and written: a year's ranking by client
// has hundreds of thousands of detail lines, and each would otherwise be converted twice.
using Utf8Text = QByteArray;

// A product of a client line: its description by number and its total.
struct Detail {
    int product;
    double value;
};

struct Line {
    Utf8Text description;
    double value = 0;
    std::vector<Detail> details; // "Por Cliente": the client's products
};

// Largest first; equal totals by description, so that a ranking never depends on storage order.
// A year's hundreds of thousands of product lines take a tenth of a second to sort, so the sort
// counts its comparisons as steps: the window paints and a cancel is seen meanwhile.
template <typename T, typename KeyOf> void sortLines(std::vector<T> &lines, KeyOf keyOf, Pacer &pacer)
{
    std::sort(lines.begin(), lines.end(), [&keyOf, &pacer](const T &a, const T &b) {
        pacer.step();
        if (a.value != b.value)
            return a.value > b.value;
        return keyOf(a) < keyOf(b);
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
    // description (per description alone when `byClient` is false).
    Sums read(const QString &filtro, bool byClient)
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
        auto query = m_dados.database().prepare(
            QStringLiteral("SELECT %1, %2, %3, rowid FROM %4 WHERE rowid BETWEEN ? AND ?%5 ORDER BY rowid")
                .arg(byClient ? quotedName(QStringLiteral("CLIENTE")) : QStringLiteral("''"),
                    quotedName(QStringLiteral("NOME")), quotedName(QStringLiteral("TOTAL")), table,
                    filter.sql.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(filter.sql)));
        m_pacer.report(Ranking::Part::Reading, 0, total);
        for (qint64 from = range.first; from <= range.last; from += stretch) {
            const qint64 to = std::min(range.last, from + stretch - 1);
            query->reset();
            query->bindAll(QVariantList { from, to } + filter.values);
            while (query->step()) {
                const double value = query->columnDouble(2);
                sums.items.push_back(
                    { sums.keys.id(query->columnUtf8(0)), sums.products.id(query->columnUtf8(1)), value });
                sums.total += Money::fromDouble(value);
                m_pacer.step(
                    Ranking::Part::Reading,
                    [&] { return int(std::min<qint64>(query->columnInt64(3) - range.first + 1, total)); }, total);
            }
            m_pacer.longStep(
                Ranking::Part::Reading, [&] { return int(std::min<qint64>(to - range.first + 1, total)); }, total);
        }
        m_pacer.report(Ranking::Part::Reading, total, total);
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
std::vector<Utf8Text> clientNames(TDados &dados, const std::vector<Utf8Text> &codes, Pacer &pacer)
{
    const FieldDef &lookup = *TDados::declaration(QStringLiteral("Vendas"))->field(QStringLiteral("NewCliente"));
    const TableDef &clientes = *TDados::declaration(lookup.lookupTable);
    QHash<Utf8Text, size_t> wanted;
    for (size_t i = 0; i < codes.size(); ++i)
        if (!codes[i].isEmpty())
            wanted.insert(codes[i], i);
    std::vector<Utf8Text> result(codes.size());
    std::vector<bool> found(codes.size(), false);
    auto st = dados.database().prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
            .arg(quotedName(lookup.lookupKey), quotedName(lookup.lookupResult), storedTableName(clientes.file)));
    while (st->step()) {
        pacer.step();
        const QByteArrayView code = st->columnUtf8(0);
        const auto entry = wanted.constFind(QByteArray::fromRawData(code.data(), code.size()));
        if (entry == wanted.cend() || found[*entry])
            continue;
        found[*entry] = true;
        result[*entry] = st->columnUtf8(1).toByteArray();
    }
    return result;
}

// The items' totals added up per group and product description, in place: each item's key turns
// into the group `groupOf` gives it (one of `groupCount`), and what is left is one item per group and
// product, ordered by group. Items are added in the order they were read. A stable counting sort by
// group and one slot per product met in the group make it linear: a year's 730,000 items take a few
// hundredths of a second, where sorting them took a quarter of a second.
void groupItems(
    std::vector<Item> &items, const std::vector<int> &groupOf, int groupCount, int productCount, Pacer &pacer)
{
    std::vector<size_t> next(size_t(groupCount) + 1, 0);
    for (Item &item : items) {
        item.group = groupOf[size_t(item.group)];
        ++next[size_t(item.group) + 1];
        pacer.step();
    }
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<Item> byGroup(items.size());
    for (const Item &item : items) {
        byGroup[next[size_t(item.group)]++] = item;
        pacer.step();
    }

    std::vector<int> lineOfProduct(size_t(productCount), -1); // in the current group
    items.clear();
    size_t groupStart = 0;
    for (const Item &item : byGroup) {
        pacer.step();
        if (!items.empty() && item.group != items.back().group) {
            for (size_t k = groupStart; k < items.size(); ++k)
                lineOfProduct[size_t(items[k].product)] = -1;
            groupStart = items.size();
        }
        int &line = lineOfProduct[size_t(item.product)];
        if (line < 0) {
            line = int(items.size());
            items.push_back(item);
        } else {
            items[size_t(line)].value += item.value;
        }
    }
}

// One line per product description sold, with its total.
std::vector<Line> productLines(Sums &sums, Pacer &pacer)
{
    groupItems(sums.items, std::vector<int>(size_t(sums.keys.size()), 0), 1, sums.products.size(), pacer);
    const std::vector<Utf8Text> products = sums.products.texts();
    std::vector<Line> lines;
    lines.reserve(sums.items.size());
    for (const Item &item : sums.items)
        lines.push_back({ products[size_t(item.product)], item.value, {} });
    sortLines(
        lines, [](const Line &line) -> const Utf8Text & { return line.description; }, pacer);
    return lines;
}

// One line per client name with its products: clients that share a name share a line.
std::vector<Line> clientLines(TDados &dados, Sums &sums, const std::vector<Utf8Text> &products, Pacer &pacer)
{
    std::vector<Line> lines;
    std::vector<int> groupOf;
    QHash<Utf8Text, int> groupOfName;
    for (const Utf8Text &name : clientNames(dados, sums.keys.texts(), pacer)) {
        auto group = groupOfName.find(name);
        if (group == groupOfName.end()) {
            group = groupOfName.insert(name, int(lines.size()));
            lines.push_back({ name, 0, {} });
        }
        groupOf.push_back(*group);
    }
    groupItems(sums.items, groupOf, int(lines.size()), sums.products.size(), pacer);
    for (const Item &item : sums.items) {
        lines[size_t(item.group)].details.push_back({ item.product, item.value });
        pacer.step();
    }
    for (Line &line : lines) {
        pacer.step();
        sortLines(
            line.details,
            [&products](const Detail &detail) -> const Utf8Text & { return products[size_t(detail.product)]; }, pacer);
        for (const Detail &detail : line.details)
            line.value += detail.value;
    }
    sortLines(
        lines, [](const Line &line) -> const Utf8Text & { return line.description; }, pacer);
    return lines;
}

// Stores a text of a result line: an empty one as NULL, except where it is the link between a line
// and its details. The link matches by equality, which NULL never meets, so the line without a name
// (the items of unknown clients) keeps an empty text to reach its details.
void bindText(Statement &st, int index, const Utf8Text &utf8, bool link)
{
    if (utf8.isEmpty() && !link)
        st.bindNull(index);
    else
        st.bindUtf8(index, utf8);
}

// Replaces the result tables with `lines` (already in rank order) in one transaction, which a
// cancel rolls back. The old lines' pages are freed without being overwritten: a year's ranking by
// client fills thousands of pages, and zeroing them made a month's ranking after it cost three times
// its query.
void writeResult(TDados &dados, const std::vector<Line> &lines, const std::vector<Utf8Text> &products, Pacer &pacer)
{
    size_t total = lines.size();
    for (const Line &line : lines)
        total += line.details.size();
    const int lineCount = int(std::min<size_t>(total, std::numeric_limits<int>::max()));
    size_t written = 0;
    const auto wrote = [&] {
        ++written;
        pacer.step(
            Ranking::Part::Writing, [&] { return int(std::min<size_t>(written, size_t(lineCount))); }, lineCount);
    };
    Database &db = dados.database();
    TableWriter abc(db, *TDados::declaration(QStringLiteral("ABC")));
    TableWriter details(db, *TDados::declaration(QStringLiteral("ABCDetalhes")));
    for (Table *table : { dados.ABCDetalhes, dados.ABC })
        if (table->isOpen())
            table->checkBrowseMode();
    {
        const FastFreeing fastFreeing(db);
        Transaction transaction(db);
        pacer.report(Ranking::Part::Writing, 0, lineCount);
        details.removeAll();
        abc.removeAll();
        abc.insertMany({ QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"), QStringLiteral("ORDEM") }, lines.size(),
            [&, a = size_t(0)](Statement &st, int first) mutable {
                bindText(st, first, lines[a].description, true);
                st.bindDouble(first + 1, lines[a].value);
                st.bindDouble(first + 2, double(a + 1));
                ++a;
                wrote();
            });
        // The details client by client in the order of the names, so that the indexes of
        // `ABCDetalhes`, which lead with the name, grow at one end instead of all over.
        std::vector<const Line *> byName;
        size_t detailCount = 0;
        for (const Line &line : lines)
            if (!line.details.empty()) {
                byName.push_back(&line);
                detailCount += line.details.size();
            }
        std::sort(
            byName.begin(), byName.end(), [](const Line *a, const Line *b) { return a->description < b->description; });
        details.insertMany({ QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO2"), QStringLiteral("VALOR"),
                               QStringLiteral("ORDEM") },
            detailCount, [&, client = byName.begin(), b = size_t(0)](Statement &st, int first) mutable {
                const Detail &detail = (*client)->details[b];
                bindText(st, first, (*client)->description, true);
                bindText(st, first + 1, products[size_t(detail.product)], false);
                st.bindDouble(first + 2, detail.value);
                st.bindDouble(first + 3, double(b + 1));
                if (++b == (*client)->details.size()) {
                    ++client;
                    b = 0;
                }
                wrote();
            });
        pacer.report(Ranking::Part::Writing, lineCount, lineCount);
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
    const bool byClient = estatistica == Estatistica::PorCliente;
    Pacer pacer(m_progress);
    Sums sums = Pass(m_dados, pacer).read(filtro, byClient);
    if (byClient) {
        const std::vector<Utf8Text> products = sums.products.texts();
        writeResult(m_dados, clientLines(m_dados, sums, products, pacer), products, pacer);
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
