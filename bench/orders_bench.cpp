// The order screen over 100,000 orders with 500,000 items: opening the screen, "&Novo", and moving
// between orders with the navigation buttons, each on a real TFPedidos on the offscreen platform and
// each beside its floor, raw SQLite doing the same reads and writes in the same run. Prints the
// figures; asserts nothing.
// Usage: tarumo-orders-bench

#include "data/DadosTabelas.h"
#include "orders/TelaPedidos.h"
#include "platform/AppError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// Fills a temporary database, then times three actions of the order screen, each in turn with a
// function that does comparable work through prepared statements. populate() writes the rows,
// run() drives both sides on the same Database, and timed() gives the milliseconds that a Figures
// collects. The series build on one another: orders added in the second loop are still in the
// tables when the third one moves. Printing comes last.
constexpr int orderCount = 100'000;
// Five items of 20 each make up the TOTAL of 100 that populate() writes as a constant; change both
// together.
constexpr int itemsPerOrder = 5;
constexpr int repetitions = 50;

// Pads to six digits, 42 giving "000042", so that sorting CODIGO as text follows the numbers, up
// to 999999.
QString orderCode(int number)
{
    return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

void populate(TDados &dados)
{
    Database &db = dados.database();
    // One commit for all 600,000 inserts; SQLite would otherwise commit each by itself, which is
    // far slower.
    Transaction transaction(db);
    auto orders = db.prepare(QStringLiteral("INSERT INTO pedidos (CODIGO, DATA, HORA, CLIENTE, NOME_CLIENTE, "
                                            "TOTAL, TRANSMITIDO, NOTA_FISCAL, EMPRESA) VALUES (?,?,'10:00',?,?,?,?,'S',"
                                            "'1 IRMÃOS ZORVEN')"));
    auto items
        = db.prepare(QStringLiteral("INSERT INTO itens (PEDIDO, SEQ, COD_PRODUTO, DESCRICAO, QUANTIDADE, "
                                    "VL_UNITARIO, VL_TOTAL, ESTOQUE, PRECO) VALUES (?,?,?,?,2,10,20,'Loja','N')"));
    const QDate start(2014, 1, 1);
    for (int i = 1; i <= orderCount; ++i) {
        const QString code = orderCode(i);
        // Dates repeat every 365 orders, and the remainder by 5000 gives each client 20 orders:
        // order 5001 belongs to client "000001", like order 1. Odd orders get "S", even ones "N".
        orders->bindAll({ code, start.addDays(i % 365).toString(Qt::ISODate), orderCode(i % 5000),
            QStringLiteral("CLIENTE %1").arg(i % 5000), 100.0, i % 2 ? QStringLiteral("S") : QStringLiteral("N") });
        orders->run();
        for (int seq = 1; seq <= itemsPerOrder; ++seq) {
            items->bindAll({ code, double(seq), orderCode(seq), QStringLiteral("PRODUTO %1").arg(seq) });
            items->run();
        }
    }
    transaction.commit();
    for (const char *table : { "pedidos", "itens" })
        db.touch(QString::fromLatin1(table));
}

struct Figures {
    std::vector<double> ms;

    // Sorts the samples in place and reads median and maximum by position: with 50 runs the median
    // is ms[25], the upper of the two middle values. Needs at least one sample.
    void print(const char *what)
    {
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double v : ms)
            sum += v;
        std::printf("%-44s %4zu runs   mean %7.3f ms   median %7.3f ms   max %7.3f ms\n", what, ms.size(),
            sum / double(ms.size()), ms[ms.size() / 2], ms.back());
    }
};

double timed(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

// What opening the screen reads: the order numbers in order, and the last order with its items.
void openingFloor(Database &db)
{
    auto ordered = db.prepare(QStringLiteral("SELECT rowid FROM pedidos ORDER BY CODIGO"));
    // Ends as the rowid of the highest CODIGO, since the loop visits the orders in that order;
    // stays 0 on an empty table.
    qint64 last = 0;
    while (ordered->step())
        last = ordered->columnInt64(0);
    auto row = db.prepare(QStringLiteral("SELECT * FROM pedidos WHERE rowid=?"));
    row->bind(1, last);
    row->step();
    auto items = db.prepare(QStringLiteral("SELECT rowid FROM itens WHERE PEDIDO=? ORDER BY PEDIDO, SEQ"));
    items->bind(1, row->column(0));
    while (items->step()) { }
}

// What "&Novo" writes: the highest number, one new order.
void newOrderFloor(Database &db, int &number)
{
    auto highest = db.prepare(QStringLiteral("SELECT max(CODIGO) FROM pedidos"));
    // The maximum is read for its cost alone: the number inserted comes from the caller's counter,
    // where 900,000 gives "900001" first.
    highest->step();
    auto insert = db.prepare(QStringLiteral("INSERT INTO pedidos (CODIGO, DATA, HORA, TRANSMITIDO, NOTA_FISCAL) VALUES "
                                            "(?, '2014-03-05', '10:00', 'N', 'S')"));
    insert->bind(1, orderCode(++number));
    insert->run();
}

// What a move writes and reads: the order stored, the next order and its items.
void moveFloor(Database &db, qint64 rowid)
{
    auto update = db.prepare(QStringLiteral("UPDATE pedidos SET OBS1=? WHERE rowid=?"));
    update->bindAll({ QStringLiteral("X"), rowid });
    update->run();
    auto row = db.prepare(QStringLiteral("SELECT * FROM pedidos WHERE rowid=?"));
    // The previous order is rowid - 1 because populate() inserted the orders in number order into
    // a new database.
    row->bind(1, rowid - 1);
    row->step();
    auto items = db.prepare(QStringLiteral("SELECT * FROM itens WHERE PEDIDO=? ORDER BY PEDIDO, SEQ"));
    items->bind(1, row->column(0));
    while (items->step()) { }
}

int run()
{
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first, before the temporary folder is removed.
    TDados dados(dir.filePath(QStringLiteral("bench.db")));
    QElapsedTimer clock;
    clock.start();
    populate(dados);
    std::printf("generated %d orders with %d items in %.0f ms\n", orderCount, orderCount * itemsPerOrder,
        double(clock.elapsed()));
    Database &db = dados.database();
    // Ensured before the first sample, so that ORDER BY and max() on CODIGO in the raw functions
    // can use an index.
    db.ensureIndex(QStringLiteral("pedidos"), { QStringLiteral("CODIGO") });

    Figures opening;
    Figures openingRaw;
    for (int i = 0; i < 10; ++i) {
        // Reset outside the timed part, so that an order left by an earlier round does not carry
        // over.
        dados.Pedidos->setOrder(QString());
        // The screen lives inside the lambda, so its destruction is timed along with building and
        // showing it.
        opening.ms.push_back(timed([&] {
            TFPedidos screen(nullptr);
            screen.show();
            QCoreApplication::processEvents();
        }));
        openingRaw.ms.push_back(timed([&] { openingFloor(db); }));
    }

    TFPedidos screen(nullptr);
    screen.show();
    QApplication::setActiveWindow(&screen);
    if (!QTest::qWaitForWindowExposed(&screen)) {
        std::fprintf(stderr, "the order screen did not appear\n");
        return 1;
    }
    Figures newOrder;
    Figures newOrderRaw;
    int rawNumber = 900'000;
    for (int i = 0; i < repetitions; ++i) {
        newOrder.ms.push_back(timed([&] {
            screen.B1->click();
            QCoreApplication::processEvents();
        }));
        newOrderRaw.ms.push_back(timed([&] { newOrderFloor(db, rawNumber); }));
    }
    Figures moving;
    Figures movingRaw;
    for (int i = 0; i < repetitions; ++i) {
        moving.ms.push_back(timed([&] {
            screen.BitBtn5->click();
            QCoreApplication::processEvents();
        }));
        // The first round updates rowid 100000 and reads 99999; the last updates 99951 and reads
        // 99950.
        movingRaw.ms.push_back(timed([&] { moveFloor(db, orderCount - i); }));
    }

    opening.print("opening the order screen");
    openingRaw.print("  floor: ordered numbers, last order, items");
    newOrder.print("\"&Novo\" (number, append, post, details)");
    newOrderRaw.print("  floor: max(CODIGO), INSERT");
    moving.print("previous order (post, move, edit, items)");
    movingRaw.print("  floor: UPDATE, SELECT order, SELECT items");
    screen.close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is built, which picks the platform plugin; a value from the
    // environment is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return run();
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
