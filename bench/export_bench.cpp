// Speed of the sales export file: 10,000 untransmitted orders with 100,000 items and 2,000 marked
// clients (among 20,000), beside the floor of raw SQLite reading the same rows and writing a file of
// the same shape in the same run.
// Usage: tarumo-export-bench [DB]   (the database is generated on first use and reused afterwards)

#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "transmission/VendasExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{

constexpr int orderCount = 10'000;
constexpr int itemsPerOrder = 10;
constexpr int clientCount = 20'000;
constexpr int markedEvery = 10;

QString code(int number)
{
    return u"%1"_s.arg(number, 6, 10, QChar(u'0'));
}

// Fills the stored tables straight through SQL, in one transaction: the writer is measured, not the
// filling. A tenth of the orders is already transmitted, as on a real computer.
void populate(TDados &dados)
{
    QRandomGenerator rng(7);
    Database &db = dados.database();
    Transaction transaction(db);
    auto orders = db.prepare(
        u"INSERT INTO pedidos (CODIGO, DATA, HORA, CLIENTE, NOME_CLIENTE, FORMA, PRECO, TOTAL, TRANSMITIDO, "
        "NOTA_FISCAL, OBS1, OBS3, EMPRESA, ORDEM) VALUES (?,?,?,?,?,?,'N',?,?,'S',?,?,?,?)"_s);
    auto items = db.prepare(u"INSERT INTO itens (PEDIDO, SEQ, COD_PRODUTO, DESCRICAO, QUANTIDADE, VL_UNITARIO, "
                            "PER_DESC, VL_TOTAL, ESTOQUE, PRECO) VALUES (?,?,?,?,?,?,?,?,'Loja','N')"_s);
    const int total = orderCount + orderCount / 10;
    for (int i = 1; i <= total; ++i) {
        const bool sent = i % 11 == 0;
        orders->reset();
        orders->bindAll({ code(i), QDate(2014, 1, 1).addDays(i % 365).toString(Qt::ISODate), u"14:07"_s,
            code(rng.bounded(clientCount)), u"CLIENTE NÚMERO %1 DA SILVA"_s.arg(i), u"030"_s,
            rng.bounded(1'000'000) / 100.0, sent ? u"S"_s : u"N"_s, i % 3 == 0 ? u"ENTREGAR PELA MANHÃ"_s : QString(),
            u"BOLETO"_s, u"1 IRMÃOS ZORVEN"_s, double(i) });
        orders->run();
        for (int seq = 1; !sent && seq <= itemsPerOrder; ++seq) {
            const double quantity = 1 + rng.bounded(50);
            const double price = rng.bounded(100'000) / 100.0;
            items->reset();
            items->bindAll({ code(i), double(seq), code(rng.bounded(50'000)),
                u"PRODUTO %1 CAIXA COM 12"_s.arg(rng.bounded(50'000)), quantity, price, 5.0, quantity * price * 0.95 });
            items->run();
        }
    }
    auto clients = db.prepare(u"INSERT INTO clientes (CODIGO, NOME, ENDERECO, CIDADE, UF, CEP, CONCEITO, PRECO) "
                              "VALUES (?,?,'RUA DAS FLORES, 100','BAURU','SP','17010-000','J',?)"_s);
    for (int i = 0; i < clientCount; ++i) {
        clients->reset();
        clients->bindAll({ code(i), u"CLIENTE NÚMERO %1 DA SILVA"_s.arg(rng.bounded(1'000'000)),
            i % markedEvery == 0 ? u"+"_s : u"N"_s });
        clients->run();
    }
    transaction.commit();
}

// The floor: the same rows read with the SQLite C API, each column's text appended at a fixed width,
// CR LF after each line, and the bytes written to a file.
void rawExport(const QString &databasePath, const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QByteArray out;
    const auto append = [&out](sqlite3_stmt *st) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const QByteArray text(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            out += text;
            if (text.size() < 10)
                out.append(10 - text.size(), ' ');
        }
        out += "\r\n";
    };
    sqlite3_stmt *orders = nullptr;
    sqlite3_stmt *items = nullptr;
    sqlite3_stmt *clients = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT CODIGO, DATA, HORA, CLIENTE, NOME_CLIENTE, FORMA, PRECO, PERC_DESC, VL_DESC, PERC_ACRE, VL_ACRE, "
        "TOTAL, OBS1, OBS2, OBS3, NOTA_FISCAL, ORDEM, EMPRESA, obs4, obs5, obs6, obs7 FROM pedidos "
        "WHERE TRANSMITIDO='N' ORDER BY ORDEM, CODIGO, rowid",
        -1, &orders, nullptr);
    sqlite3_prepare_v2(db,
        "SELECT PEDIDO, SEQ, COD_PRODUTO, DESCRICAO, QUANTIDADE, VL_UNITARIO, PER_DESC, VL_DESC, VL_BRUTO, "
        "VL_TOTAL, ESTOQUE, TABELA_PRECO FROM itens WHERE PEDIDO=? ORDER BY SEQ, rowid",
        -1, &items, nullptr);
    sqlite3_prepare_v2(db,
        "SELECT CODIGO, NOME, REF_COMERCIAL, ENDERECO, BAIRRO, CIDADE, CEP, FONE, FAX, CELULAR, EMAIL, CNPJ, "
        "INCRICAO, CONTATO, OBS, UF, CONCEITO FROM clientes WHERE PRECO='+' OR PRECO='A' ORDER BY NOME, rowid",
        -1, &clients, nullptr);
    while (sqlite3_step(orders) == SQLITE_ROW) {
        append(orders);
        sqlite3_reset(items);
        sqlite3_bind_text(
            items, 1, reinterpret_cast<const char *>(sqlite3_column_text(orders, 0)), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(items) == SQLITE_ROW)
            append(items);
    }
    while (sqlite3_step(clients) == SQLITE_ROW)
        append(clients);
    for (sqlite3_stmt *st : { orders, items, clients })
        sqlite3_finalize(st);
    sqlite3_close(db);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(out);
}

// The best wall time and the best processor time of a few runs, in milliseconds: on a shared machine
// the processor time tells the work apart from the wait for a processor.
struct Timing {
    double wall = 1e300;
    double cpu = 1e300;
};

Timing bestOf(int runs, const std::function<void()> &work)
{
    Timing best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const std::clock_t cpuStart = std::clock();
        timer.start();
        work();
        best.wall = std::min(best.wall, double(timer.nsecsElapsed()) / 1e6);
        best.cpu = std::min(best.cpu, double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    }
    return best;
}

void print(const char *label, const Timing &timing)
{
    std::printf("%-44s %8.1f ms  (cpu %8.1f ms)\n", label, timing.wall, timing.cpu);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString databasePath = args.size() > 1 ? args[1] : QDir::temp().filePath(u"tarumo-export-bench.db"_s);
    try {
        const bool fresh = !QFileInfo::exists(databasePath);
        TDados dados(databasePath);
        if (fresh)
            populate(dados);
        QTemporaryDir folder;
        const QString prefix = folder.path() + u'/';
        ArquivoVendas file;
        const QDateTime moment(QDate(2014, 3, 5), QTime(14, 7));
        const Timing writer = bestOf(3, [&] { file = VendasExport(dados).writeInto(prefix, moment); });
        const Timing floor = bestOf(3, [&] { rawExport(databasePath, prefix + u"raw.txt"_s); });
        std::printf("export file: %d orders, %lld bytes; floor's file %lld bytes\n", int(file.pedidos.size()),
            QFileInfo(file.path).size(), QFileInfo(prefix + u"raw.txt"_s).size());
        print("VendasExport::write (best of 3)", writer);
        print("floor: raw SQLite, same rows (best of 3)", floor);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
