// Writes a valid update file of any number of lines, with Brazilian data shaped like a distributor's
// head office's: Windows-1252, CR LF, fixed columns. The proportions follow a real salesperson's
// file: of the lines left after the small lists, 2% clients, 5% products, 10% receivables, 10% sales
// and the rest sale items. Sales, their items, receivables and price tables name the clients and
// products of the same file; a few clients and products carry most of the sales, as in real life;
// sales span three years. The same line count and seed always give the same file.
//
//   gera-atualizacao [--anos N] [--descricoes-variadas] [--itens-por-data] LINHAS ARQUIVO [SEMENTE]
//
// --anos N: the sales span the last N years up to 2025 instead of three, so that one year can hold
//   most of a large file's items.
// --descricoes-variadas: each sale item carries its product's description as the head office wrote it
//   at the time (upper or mixed case, the pack written another way, an old code, a lot, a promotion),
//   as a distributor's history does when descriptions change over the years: about one item in three
//   then has a description that few others share.
// --itens-por-data: the sale items are written in the order of their date and product, as a head
//   office that lists its item table that way does, instead of sale by sale: neighbouring items
//   then name different clients.

#include "Catalogo.h"
#include "platform/AppError.h"
#include "platform/Cp1252.h"
#include "platform/Regional.h"

#include <QCoreApplication>
#include <QDate>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

namespace
{

const QList<QPair<QString, QString>> cities = {
    { u"SÃO PAULO"_qs, u"SP"_qs },
    { u"RIBEIRÃO PRETO"_qs, u"SP"_qs },
    { u"SÃO JOSÉ DO RIO PRETO"_qs, u"SP"_qs },
    { u"BELÉM"_qs, u"PA"_qs },
    { u"MACEIÓ"_qs, u"AL"_qs },
    { u"GOIÂNIA"_qs, u"GO"_qs },
    { u"VITÓRIA"_qs, u"ES"_qs },
    { u"CUIABÁ"_qs, u"MT"_qs },
    { u"FLORIANÓPOLIS"_qs, u"SC"_qs },
    { u"JUNDIAÍ"_qs, u"SP"_qs },
    { u"UBERLÂNDIA"_qs, u"MG"_qs },
    { u"MARÍLIA"_qs, u"SP"_qs },
    { u"ARAÇATUBA"_qs, u"SP"_qs },
    { u"CAXIAS DO SUL"_qs, u"RS"_qs },
    { u"JOÃO PESSOA"_qs, u"PB"_qs },
    { u"SÃO LUÍS"_qs, u"MA"_qs },
};
const QStringList streets = {
    u"RUA DAS ACÁCIAS"_qs,
    u"AVENIDA BRASÍLIA"_qs,
    u"RUA SÃO BENEDITO"_qs,
    u"RUA DOM PEDRO II"_qs,
    u"AVENIDA GETÚLIO VARGAS"_qs,
    u"TRAVESSA DA CONCEIÇÃO"_qs,
    u"RUA MARECHAL DEODORO"_qs,
};
const QStringList districts = {
    u"CENTRO"_qs,
    u"JARDIM AMÉRICA"_qs,
    u"VILA SÃO JOSÉ"_qs,
    u"BELA VISTA"_qs,
    u"CONSOLAÇÃO"_qs,
    u"IPÊ"_qs,
};
const QStringList activities = {
    u"VAREJO DE ALIMENTOS"_qs,
    u"CONSTRUÇÃO CIVIL"_qs,
    u"FARMÁCIA E DROGARIA"_qs,
    u"PANIFICAÇÃO"_qs,
    u"MATERIAL ELÉTRICO"_qs,
};
const QStringList paymentTermNames = {
    u"À VISTA"_qs,
    u"7 DIAS"_qs,
    u"14 DIAS"_qs,
    u"28 DIAS"_qs,
    u"30/60 DIAS"_qs,
    u"30/60/90 DIAS"_qs,
    u"ENTRADA + 30 DIAS"_qs,
    u"CHEQUE PRÉ-DATADO"_qs,
};
const QStringList paymentTypeNames = {
    u"DINHEIRO"_qs,
    u"CHEQUE"_qs,
    u"BOLETO BANCÁRIO"_qs,
    u"CARTÃO DE CRÉDITO"_qs,
    u"DEPÓSITO EM CONTA"_qs,
};
const QStringList priceTableNames = { u"TABELA VAREJO"_qs, u"TABELA ATACADO"_qs, u"PROMOÇÃO DO MÊS"_qs };

// Draws positions 0..size-1 so that a few carry most of the draws, as a few clients and products
// carry most of a distributor's sales: the chance of the position of rank r falls as 1 / (r + 20), so
// that among tens of thousands the top fifth gets three to four draws in five and the best one under
// 1%. The order of popularity is spread over the positions, so that the best sellers are not simply
// the first codes.
class Popularidade
{
public:
    explicit Popularidade(int size)
        : m_size(std::max(size, 1))
    {
        m_passo = 7919;
        while (std::gcd(m_passo, qint64(m_size)) != 1)
            ++m_passo;
    }

    int draw(std::mt19937 &random) const
    {
        const double u = std::uniform_real_distribution<double>(0, 1)(random);
        const double rank = cabeca * (std::pow((double(m_size) + cabeca) / cabeca, u) - 1);
        return int(std::min(qint64(rank), m_size - 1) * m_passo % m_size);
    }

private:
    static constexpr double cabeca = 20;
    qint64 m_size;
    qint64 m_passo;
};

// What the options change.
struct Opcoes {
    int anos = 3;
    bool descricoesVariadas = false;
    bool itensPorData = false;
};

// A description of a product as the history of some year may carry it: variant 0 is the catalogue's
// own, the others combine the case, the way the pack is written, and a note the head office added.
// Cut to the 40 columns of the history.
QString historicDescription(const QString &nome, int variante)
{
    if (variante == 0)
        return nome;
    static const QStringList notas = { QString(), u" PROMO"_qs, u" (ANT)"_qs, u" NOVA EMB"_qs, u" L."_qs, u" REF."_qs,
        u" C/BRINDE"_qs, u" CX FECH"_qs };
    QString texto = variante % 2 ? nome.toUpper() : nome;
    variante /= 2;
    if (variante % 2)
        texto.replace(u"Cx "_qs, u"CX C/"_qs, Qt::CaseInsensitive)
            .replace(u"Pct "_qs, u"PCT C/"_qs, Qt::CaseInsensitive)
            .replace(u"Fd "_qs, u"FD C/"_qs, Qt::CaseInsensitive)
            .replace(u"kg"_qs, u" KG"_qs, Qt::CaseInsensitive)
            .replace(u"ml"_qs, u" ML"_qs, Qt::CaseInsensitive);
    variante /= 2;
    const QString &nota = notas[variante % notas.size()];
    variante /= int(notas.size());
    texto += nota;
    // Lots and references carry numbers: the part of the variant left over.
    if (variante > 0 || nota.endsWith(u'.'))
        texto += u' ' + QString::number(variante + 1).rightJustified(3, u'0');
    return texto.left(40);
}

// How many lines of each type a file of `lines` lines holds.
struct Counts {
    int cities = 0, paymentTerms = 0, paymentTypes = 0, priceTables = 0, priceTableItems = 0;
    int clients = 0, products = 0, receivables = 0, sales = 0, items = 0;

    explicit Counts(int lines)
    {
        cities = std::clamp(lines / 2000, 5, 500);
        paymentTerms = int(paymentTermNames.size());
        paymentTypes = int(paymentTypeNames.size());
        priceTables = int(priceTableNames.size());
        priceTableItems = std::clamp(lines / 100, 3, 10000);
        const int rest = std::max(0, lines - 1 - cities - paymentTerms - paymentTypes - priceTables - priceTableItems);
        clients = std::max(1, rest / 50);
        products = std::max(1, rest / 20);
        receivables = rest / 10;
        sales = std::max(1, rest / 10);
        items = std::max(0, rest - clients - products - receivables - sales);
    }
};

class Generator
{
public:
    Generator(int lines, unsigned seed, const Opcoes &opcoes, QSaveFile &file)
        : m_limit(lines)
        , m_opcoes(opcoes)
        , m_counts(lines)
        , m_seed(seed)
        , m_random(seed)
        , m_file(file)
        , m_clientes(m_counts.clients)
        , m_produtos(m_counts.products)
    {
        m_catalogo.reserve(size_t(m_counts.products));
        for (int i = 0; i < m_counts.products; ++i)
            m_catalogo.push_back(catalogueProductAt(i));
    }

    void run()
    {
        line(u"PAR"_qs, { text(u"000123"_qs, 6), text(u"JOÃO BATISTA DE ARAÚJO"_qs, 40), text(u"000457"_qs, 6) });
        for (int i = 0; i < m_counts.cities; ++i)
            line(u"CID"_qs, { cityName(i) });
        for (int i = 0; i < m_counts.paymentTerms; ++i)
            line(u"FOR"_qs, { code(i + 1, 6), text(paymentTermNames[i], 40) });
        for (const QString &name : paymentTypeNames)
            line(u"TIP"_qs, { text(name, 40) });
        for (int i = 0; i < m_counts.priceTables; ++i)
            line(u"TBL"_qs, { code(i + 1, 2), text(priceTableNames[i], 40) });
        for (int i = 0; i < m_counts.priceTableItems; ++i)
            line(u"TBI"_qs,
                { code(i % m_counts.priceTables + 1, 2), productCode(i / m_counts.priceTables % m_counts.products),
                    number(tablePrice(i), 10, 2) });
        for (int i = 0; i < m_counts.clients; ++i)
            client(i);
        for (int i = 0; i < m_counts.products; ++i)
            product(i);
        for (int i = 0; i < m_counts.receivables; ++i)
            receivable(i);
        sales();
        flush();
    }

private:
    int pick(int size) { return std::uniform_int_distribution<int>(0, size - 1)(m_random); }
    const QString &any(const QStringList &list) { return list[pick(int(list.size()))]; }
    double price() { return std::uniform_int_distribution<int>(50, 99999)(m_random) / 100.0; }

    static QString text(const QString &value, int width) { return value.leftJustified(width, u' ', true); }
    static QString code(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }
    static QString number(double value, int width, int decimals)
    {
        const QString pattern = QStringLiteral("#####0.") + QString(decimals, u'0');
        return regional::formatFloat(pattern, value).rightJustified(width, u' ', true);
    }
    static QString date(const QDate &value) { return regional::dateToStr(value); }
    // Product codes are six digits written left-aligned in their 20 columns, the same way in every
    // record that names a product.
    static QString productCode(int index) { return text(code(index + 1, 6), 20); }
    static QString clientCode(int index) { return code(index + 1, 6); }

    QString cityName(int index) const
    {
        const QString &base = cities[index % cities.size()].first;
        return index < cities.size() ? base : QStringLiteral("%1 %2").arg(base).arg(index / cities.size() + 1);
    }

    QString digits(int count)
    {
        QString result;
        for (int i = 0; i < count; ++i)
            result += QChar(u'0' + pick(10));
        return result;
    }
    QString phone(bool mobile)
    {
        return QStringLiteral("(%1) %2-%3")
            .arg(pick(80) + 11)
            .arg((mobile ? u"9"_qs : QString()) + digits(4), digits(4));
    }
    QString cnpj()
    {
        const QString d = digits(8);
        return QStringLiteral("%1.%2.%3/0001-%4").arg(d.left(2), d.mid(2, 3), d.mid(5, 3), digits(2));
    }
    QString cpf()
    {
        const QString d = digits(9);
        return QStringLiteral("%1.%2.%3-%4").arg(d.left(3), d.mid(3, 3), d.mid(6, 3), digits(2));
    }
    // A working day of the years of history, up to 2025: Sundays move to the Monday.
    QDate pastDate()
    {
        const QDate first(2026 - m_opcoes.anos, 1, 1);
        const QDate day = first.addDays(pick(int(first.daysTo(QDate(2026, 1, 1)))));
        return day.dayOfWeek() == Qt::Sunday ? day.addDays(1) : day;
    }
    // A price table's price: the retail table at the product's price, wholesale and the month's
    // promotion below it.
    double tablePrice(int index) const
    {
        const double factor[] = { 1.0, 0.92, 0.85 };
        const Produto &produto = m_catalogo[size_t(index / m_counts.priceTables % m_counts.products)];
        return double(qRound64(produto.preco * factor[index % m_counts.priceTables % 3] * 100)) / 100.0;
    }

    void client(int index)
    {
        const QString name = clientNameAt(index);
        const bool company = index % 3 < 2;
        const auto &[city, uf] = cities[pick(int(cities.size()))];
        line(u"CLI"_qs,
            { clientCode(index), text(name, 50),
                text(QStringLiteral("%1, %2").arg(any(streets)).arg(pick(2000) + 1), 50), text(any(districts), 30),
                text(city, 40), text(digits(5) + u'-' + digits(3), 10), text(uf, 2), text(phone(false), 20),
                text(phone(false), 20), text(phone(true), 20),
                text(QStringLiteral("contato%1@exemplo.com.br").arg(index + 1), 40), text(company ? cnpj() : cpf(), 20),
                text(digits(12), 20), text(personNameAt(pick(1 << 20)), 40), text(QString(), 20), text(city, 40),
                text(any(activities), 40), text(clientNameAt(pick(1 << 20)), 40),
                text(u"BANCO DO BRASIL AG. "_qs + digits(4), 40),
                text(pick(4) == 0 ? u"CLIENTE PONTUAL, ENTREGA SÓ PELA MANHÃ"_qs : QString(), 60) });
    }

    void product(int index)
    {
        const Produto &produto = m_catalogo[size_t(index)];
        const double price1 = produto.preco;
        // One product in ten has no maximum discount: the head office leaves the slot blank.
        const QString discount = pick(10) == 0 ? QString(10, u' ') : number(pick(16), 10, 2);
        line(u"PRO"_qs,
            { productCode(index), text(produto.nome, 60), text(u"REF-"_qs + digits(6), 40), text(produto.grupo, 40),
                text(produto.fornecedor, 40), discount, number(price1, 10, 2), number(price1 * 0.95, 10, 2),
                number(price1 * 0.9, 10, 2), number(pick(5000) / 10.0, 10, 3), number(pick(20000) / 10.0, 10, 3) });
    }

    void receivable(int index)
    {
        // Open receivables come from the last four months of sales.
        const QDate sale = QDate(2025, 12, 31).addDays(-pick(120));
        const double value = price() * 3;
        const double paid = pick(3) == 0 ? value / 2 : 0;
        line(u"CTA"_qs,
            { QString::number(index + 1).rightJustified(10, u' '), code(pick(999999) + 1, 6),
                clientCode(m_clientes.draw(m_random)),
                text(QStringLiteral("%1/%2").arg(digits(6)).arg(pick(3) + 1), 10), date(sale),
                date(sale.addDays(30 * (pick(3) + 1))), number(value, 10, 2), number(paid, 10, 2),
                number(value - paid, 10, 2) });
    }

    struct Sale {
        QStringList header;
        QList<QStringList> items;
    };

    // Every sale belongs to a client and carries its share of the items, so that the items' sale
    // numbers and clients match their headers. A sale is drawn from a random state of its own, so
    // that its items can be drawn again when they are written, after all the sales, as the head
    // office writes one table after another.
    Sale sale(int index)
    {
        m_random.seed(m_seed * 7919u + unsigned(index));
        const int items = m_counts.items / m_counts.sales + (index < m_counts.items % m_counts.sales ? 1 : 0);
        const QString controle = QString::number(index + 1).rightJustified(10, u' ');
        const QString client = clientCode(m_clientes.draw(m_random));
        const QDate day = pastDate();
        Sale result;
        double total = 0;
        double discounts = 0;
        for (int seq = 1; seq <= items; ++seq) {
            const int product = m_produtos.draw(m_random);
            const Produto &produto = m_catalogo[size_t(product)];
            const double quantity = pick(24) + 1;
            const double percent = std::array { 0, 0, 0, 3, 5, 10 }[size_t(pick(6))];
            const double gross = quantity * produto.preco;
            const double discount = double(qRound64(gross * percent)) / 100.0;
            const QString nome
                = m_opcoes.descricoesVariadas ? historicDescription(produto.nome, itemVariant()) : produto.nome;
            total += gross - discount;
            discounts += discount;
            // The history carries the description in 40 columns.
            result.items.append({ controle, QString::number(seq).rightJustified(6, u' '), productCode(product),
                text(nome, 40), number(quantity, 10, 3), number(produto.preco, 10, 2), number(gross - discount, 10, 2),
                number(percent, 10, 2), number(discount, 10, 2), date(day), client, text(produto.grupo, 40) });
        }
        result.header = { controle, client, code(index + 1, 6), date(day), text(any(paymentTermNames), 40),
            number(discounts, 10, 2), number(total, 10, 2) };
        return result;
    }

    // One item in two carries the catalogue's description; the others one of 511 others.
    int itemVariant() { return pick(2) == 0 ? 0 : 1 + pick(511); }

    void sales()
    {
        for (int i = 0; i < m_counts.sales; ++i)
            line(u"VEN"_qs, sale(i).header);
        if (m_opcoes.itensPorData) {
            itemsByDate();
            return;
        }
        for (int i = 0; i < m_counts.sales; ++i)
            for (const QStringList &item : sale(i).items)
                line(u"ITE"_qs, item);
    }

    // The items in the order of their date and product, as a head office that lists its item table
    // that way writes them: neighbouring items belong to different sales and clients. Each item's
    // sale is drawn again when it is written.
    void itemsByDate()
    {
        struct Lugar {
            qint64 dia;
            int produto, venda, item;
            auto key() const { return std::tie(dia, produto, venda, item); }
        };
        std::vector<Lugar> lugares;
        for (int venda = 0; venda < m_counts.sales; ++venda) {
            const Sale atual = sale(venda);
            for (int item = 0; item < atual.items.size(); ++item)
                lugares.push_back({ regional::parseDate(atual.items[item][9])->toJulianDay(),
                    atual.items[item][2].trimmed().toInt(), venda, item });
        }
        std::sort(lugares.begin(), lugares.end(), [](const Lugar &a, const Lugar &b) { return a.key() < b.key(); });
        int lida = -1;
        Sale atual;
        for (const Lugar &lugar : lugares) {
            if (lugar.venda != lida) {
                atual = sale(lugar.venda);
                lida = lugar.venda;
            }
            line(u"ITE"_qs, atual.items[lugar.item]);
        }
    }

    void line(const QString &type, const QStringList &fields)
    {
        if (m_written >= m_limit)
            return;
        m_buffer += cp1252::encode(type + fields.join(QString()));
        m_buffer += "\r\n";
        ++m_written;
        if (m_buffer.size() > (1 << 20))
            flush();
    }

    void flush()
    {
        if (m_file.write(m_buffer) != m_buffer.size())
            throw AppError(QStringLiteral("Não foi possível gravar o arquivo '%1': %2.")
                               .arg(m_file.fileName(), m_file.errorString()));
        m_buffer.clear();
    }

    int m_limit;
    Opcoes m_opcoes;
    int m_written = 0;
    Counts m_counts;
    unsigned m_seed;
    std::mt19937 m_random;
    QSaveFile &m_file;
    Popularidade m_clientes;
    Popularidade m_produtos;
    std::vector<Produto> m_catalogo;
    QByteArray m_buffer;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    Opcoes opcoes;
    bool ok = true;
    for (int i = 1; i < args.size();) {
        if (args[i] == u"--descricoes-variadas") {
            opcoes.descricoesVariadas = true;
            args.removeAt(i);
        } else if (args[i] == u"--itens-por-data") {
            opcoes.itensPorData = true;
            args.removeAt(i);
        } else if (args[i] == u"--anos" && i + 1 < args.size()) {
            opcoes.anos = args[i + 1].toInt(&ok);
            ok = ok && opcoes.anos >= 1 && opcoes.anos <= 20;
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    ok = ok && (args.size() == 3 || args.size() == 4);
    const int lines = ok ? args[1].toInt(&ok) : 0;
    const unsigned seed = args.size() == 4 ? args[3].toUInt() : 2014;
    if (!ok || lines < 0) {
        std::fprintf(stderr,
            "uso: gera-atualizacao [--anos N] [--descricoes-variadas] [--itens-por-data] LINHAS ARQUIVO [SEMENTE]\n");
        return 2;
    }
    try {
        QSaveFile file(args[2]);
        if (!file.open(QIODevice::WriteOnly))
            throw AppError(
                QStringLiteral("Não foi possível gravar o arquivo '%1': %2.").arg(args[2], file.errorString()));
        Generator(lines, seed, opcoes, file).run();
        if (!file.commit())
            throw AppError(
                QStringLiteral("Não foi possível gravar o arquivo '%1': %2.").arg(args[2], file.errorString()));
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
