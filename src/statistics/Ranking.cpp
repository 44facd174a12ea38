#include "statistics/Ranking.h"

#include "data/DadosTabelas.h"
#include "data/Filter.h"
#include "data/SqlNames.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

// Items between two reports of progress.
constexpr int progressStep = 8192;

QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Numbers the distinct texts of a column in the order they are first met, comparing their bytes:
// the pass over the items hashes each text once and keeps no copy of it.
class TextIds
{
public:
    int id(QByteArrayView bytes)
    {
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        const auto found = m_ids.find(key);
        if (found != m_ids.end())
            return found->second;
        const int id = int(m_ids.size());
        m_ids.emplace(std::string(key), id);
        return id;
    }

    // The texts by number.
    QStringList texts() const
    {
        QStringList result(qsizetype(m_ids.size()));
        for (const auto &[text, id] : m_ids)
            result[id] = QString::fromUtf8(text.data(), qsizetype(text.size()));
        return result;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_ids;
};

// A client's (or the period's) total of one product description; `vendido` tells an item was met,
// for an item may total zero.
struct Soma {
    double valor = 0;
    bool vendido = false;
};

// The sums of one pass: per key (client code, or one key for "Por Produto") and product description.
struct Sums {
    TextIds keys;
    TextIds produtos;
    std::vector<std::vector<Soma>> somas; // [key][product]
    Money total;

    void add(int key, int produto, double valor)
    {
        if (size_t(key) >= somas.size())
            somas.resize(size_t(key) + 1);
        std::vector<Soma> &row = somas[size_t(key)];
        if (size_t(produto) >= row.size())
            row.resize(size_t(produto) + 1);
        row[size_t(produto)].valor += valor;
        row[size_t(produto)].vendido = true;
        total += Money::fromDouble(valor);
    }
};

struct Linha {
    QString descricao;
    double valor = 0;
    std::vector<Linha> detalhes; // "Por Cliente": the client's products
};

// Largest first; equal totals by description, so that a ranking never depends on storage order.
void ordena(std::vector<Linha> &linhas)
{
    std::sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) {
        if (a.valor != b.valor)
            return a.valor > b.valor;
        return QString::compare(a.descricao, b.descricao, Qt::CaseSensitive) < 0;
    });
}

// Empty texts are stored as NULL.
QVariant stored(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString storedName(const char *tableName)
{
    return storedTableName(TDados::declaration(QString::fromLatin1(tableName))->file);
}

// Reads the items of the period once, in the item file's storage order. Progress is told as the
// part of the file read so far, by record position (rowid), which costs no count beforehand.
class Pass
{
public:
    Pass(TDados &dados, const Ranking::Progress &progress)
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
        const auto [first, last] = extent(table);
        const int total = int(std::min<qint64>(last - first + 1, std::numeric_limits<int>::max()));

        Sums sums;
        auto items = m_dados.database().prepare(
            QStringLiteral("SELECT %1, %2, %3, rowid FROM %4%5 ORDER BY rowid")
                .arg(porCliente ? quotedName(QStringLiteral("CLIENTE")) : QStringLiteral("''"),
                    quotedName(QStringLiteral("NOME")), quotedName(QStringLiteral("TOTAL")), table,
                    filter.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.sql));
        items->bindAll(filter.values);
        report(0, total);
        for (int read = 1; items->step(); ++read) {
            sums.add(
                sums.keys.id(items->columnUtf8(0)), sums.produtos.id(items->columnUtf8(1)), items->columnDouble(2));
            if (read % progressStep == 0)
                report(int(std::min<qint64>(items->columnInt64(3) - first + 1, total)), total);
        }
        report(total, total);
        return sums;
    }

private:
    // The first and last record positions of the table; last < first when it is empty.
    std::pair<qint64, qint64> extent(const QString &table)
    {
        // Two subqueries: each reads one end of the table, where min and max together would scan it.
        auto st = m_dados.database().prepare(
            QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(table));
        st->step();
        return { st->columnInt64(0), st->column(1).isNull() ? st->columnInt64(0) - 1 : st->columnInt64(1) };
    }

    void report(int done, int total)
    {
        if (m_progress)
            m_progress(done, total);
    }

    TDados &m_dados;
    const Ranking::Progress &m_progress;
};

// The client name of each client code, as the lookup field `Vendas.NewCliente` finds it: the first
// client with that code, empty when there is none.
QStringList nomesDosClientes(TDados &dados, const QStringList &codigos)
{
    const FieldDef &lookup = *TDados::declaration(QStringLiteral("Vendas"))->field(QStringLiteral("NewCliente"));
    const TableDef &clientes = *TDados::declaration(lookup.lookupTable);
    auto st = dados.database().prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY rowid")
            .arg(quotedName(lookup.lookupKey), quotedName(lookup.lookupResult), storedTableName(clientes.file)));
    QHash<QString, QString> nomes;
    while (st->step()) {
        const QString codigo = st->column(0).toString();
        if (!nomes.contains(codigo))
            nomes.insert(codigo, st->column(1).toString());
    }
    QStringList result;
    result.reserve(codigos.size());
    for (const QString &codigo : codigos)
        result << (codigo.isEmpty() ? QString() : nomes.value(codigo));
    return result;
}

// One line per product description sold, with its total.
std::vector<Linha> linhasDe(const QStringList &produtos, const std::vector<Soma> &somas)
{
    std::vector<Linha> linhas;
    for (size_t i = 0; i < somas.size(); ++i)
        if (somas[i].vendido)
            linhas.push_back({ produtos[qsizetype(i)], somas[i].valor, {} });
    ordena(linhas);
    return linhas;
}

// One line per client name with its products: clients that share a name share a line.
std::vector<Linha> linhasDosClientes(TDados &dados, const Sums &sums)
{
    const QStringList nomes = nomesDosClientes(dados, sums.keys.texts());
    QHash<QString, std::vector<Soma>> porNome;
    for (size_t key = 0; key < sums.somas.size(); ++key) {
        std::vector<Soma> &somas = porNome[nomes[qsizetype(key)]];
        const std::vector<Soma> &doCodigo = sums.somas[key];
        somas.resize(std::max(somas.size(), doCodigo.size()));
        for (size_t i = 0; i < doCodigo.size(); ++i) {
            somas[i].valor += doCodigo[i].valor;
            somas[i].vendido = somas[i].vendido || doCodigo[i].vendido;
        }
    }
    const QStringList produtos = sums.produtos.texts();
    std::vector<Linha> linhas;
    for (auto it = porNome.cbegin(); it != porNome.cend(); ++it) {
        Linha linha { it.key(), 0, linhasDe(produtos, it.value()) };
        for (const Linha &detalhe : linha.detalhes)
            linha.valor += detalhe.valor;
        linhas.push_back(std::move(linha));
    }
    ordena(linhas);
    return linhas;
}

// Replaces the result tables with `linhas` (already in rank order) in one transaction.
void grava(TDados &dados, const std::vector<Linha> &linhas)
{
    const QString abc = storedName("ABC");
    const QString detalhes = storedName("ABCDetalhes");
    Database &db = dados.database();
    for (Table *table : { dados.ABCDetalhes, dados.ABC })
        if (table->isOpen())
            table->checkBrowseMode();
    {
        Transaction transaction(db);
        db.exec(QStringLiteral("DELETE FROM ") + detalhes);
        db.exec(QStringLiteral("DELETE FROM ") + abc);
        auto linha
            = db.prepare(QStringLiteral("INSERT INTO %1 (\"DESCRICAO\",\"VALOR\",\"ORDEM\") VALUES (?,?,?)").arg(abc));
        auto detalhe = db.prepare(
            QStringLiteral("INSERT INTO %1 (\"DESCRICAO\",\"DESCRICAO2\",\"VALOR\",\"ORDEM\") VALUES (?,?,?,?)")
                .arg(detalhes));
        for (size_t a = 0; a < linhas.size(); ++a) {
            const Linha &l = linhas[a];
            linha->reset();
            linha->bindAll({ stored(l.descricao), l.valor, double(a + 1) });
            linha->run();
            for (size_t b = 0; b < l.detalhes.size(); ++b) {
                detalhe->reset();
                detalhe->bindAll(
                    { stored(l.descricao), stored(l.detalhes[b].descricao), l.detalhes[b].valor, double(b + 1) });
                detalhe->run();
            }
        }
        transaction.commit();
    }
    db.touch(detalhes);
    db.touch(abc);
}

} // namespace

QString filtroPeriodo(const QString &inicio, const QString &fim)
{
    return QStringLiteral("DATA>=%1 AND DATA<=%2").arg(quoted(inicio), quoted(fim));
}

Ranking::Ranking(TDados &dados, Progress progress)
    : m_dados(dados)
    , m_progress(std::move(progress))
{
}

Money Ranking::gera(Estatistica estatistica, const QString &filtro)
{
    const bool porCliente = estatistica == Estatistica::PorCliente;
    const Sums sums = Pass(m_dados, m_progress).read(filtro, porCliente);
    if (porCliente)
        grava(m_dados, linhasDosClientes(m_dados, sums));
    else
        grava(m_dados, sums.somas.empty() ? std::vector<Linha>() : linhasDe(sums.produtos.texts(), sums.somas[0]));
    return sums.total;
}

void Ranking::classifica()
{
    m_dados.ABCDetalhes->setOrder(QStringLiteral("DESCRICAO;ORDEM"));
    m_dados.ABC->setOrder(QStringLiteral("ORDEM"));
    m_dados.ABC->first();
}
