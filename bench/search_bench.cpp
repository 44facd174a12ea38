// Time per keystroke in the client register's search edit over 100,000 clients: a real TFClientes on
// the offscreen platform, keys sent with QTest into the search edit, each followed by the repaint it
// causes. Prints the figures; asserts nothing.
// Usage: tarumo-search-bench

#include "consultation/TelaClientes.h"
#include "data/DadosTabelas.h"
#include "platform/AppError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// Fills a temporary database with generated clients, opens the register once and measures key by
// key how long the search edit keeps its user waiting. populate() hands back the names it stored,
// and run() types the beginnings of randomly picked ones, so the searches are drawn from existing
// clients. Each key goes through timedKey() into one of three series, printed once all are
// complete. Both random generators have fixed seeds, so the same build repeats the same data and
// keys.
constexpr int clientCount = 100'000;
// Each search types 3 to 12 characters and erases two, so 300 give 900 to 3600 typing samples and
// 600 erasing ones.
constexpr int searches = 300;
constexpr int arrowKeys = 300;

// All plain ASCII, so that run() can turn each character into a key with toLatin1().
const char *const firstNames[] = { "JOSE", "MARIA", "ANTONIO", "ANA", "FRANCISCO", "JOAO", "LUCIA", "PEDRO",
    "CONCEICAO", "PAULO", "SEBASTIAO", "RAIMUNDA", "MERCADO", "PADARIA", "AUTO PECAS" };
const char *const lastNames[] = { "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "LIMA", "PEREIRA", "FERREIRA", "COSTA",
    "RODRIGUES", "ALMEIDA", "NASCIMENTO", "ARAUJO" };

// The three-argument arg() fills %1 to %3 in one pass and the number then takes %4, as in "ANA
// LIMA COSTA 512". Names may repeat.
QString randomName(QRandomGenerator &rng)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromLatin1(firstNames[rng.bounded(int(std::size(firstNames)))]),
            QString::fromLatin1(lastNames[rng.bounded(int(std::size(lastNames)))]),
            QString::fromLatin1(lastNames[rng.bounded(int(std::size(lastNames)))]))
        .arg(rng.bounded(100000));
}

// Clients with two receivables and one sale each, written straight through SQL in one transaction.
QStringList populate(TDados &dados)
{
    QRandomGenerator rng(7);
    QStringList names;
    Database &db = dados.database();
    // Without it SQLite would commit each of the 400,000 client, receivable and sale rows by
    // itself.
    Transaction transaction(db);
    auto clients = db.prepare(
        QStringLiteral("INSERT INTO clientes (CODIGO, NOME, ENDERECO, CIDADE, UF, PRECO) VALUES (?,?,?,?,'SP','N')"));
    auto receivables = db.prepare(
        QStringLiteral("INSERT INTO financeiro (CLIENTE, DOCUMENTO, VENCTO, VALOR, VL_SALDO) VALUES (?,?,?,?,?)"));
    auto sales = db.prepare(QStringLiteral("INSERT INTO historico (CONTROLE, CLIENTE, NRO_NOTA, DATA, TOTAL) "
                                           "VALUES (?,?,?,?,?)"));
    const QDate start(2014, 1, 1);
    for (int i = 0; i < clientCount; ++i) {
        const QString code = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString name = randomName(rng);
        names << name;
        clients->bindAll({ code, name, QStringLiteral("RUA %1, %2").arg(rng.bounded(900)).arg(rng.bounded(2000)),
            QStringLiteral("CIDADE %1").arg(rng.bounded(500)) });
        clients->run();
        for (int r = 0; r < 2; ++r) {
            // Whole cents from 0.00 to 999.99: 54321 becomes 543.21. VALOR and VL_SALDO both get
            // this amount.
            const double amount = rng.bounded(100000) / 100.0;
            receivables->bindAll({ code, QStringLiteral("%1/%2").arg(i).arg(r),
                start.addDays(rng.bounded(365)).toString(Qt::ISODate), amount, amount });
            receivables->run();
        }
        sales->bindAll({ double(i), code, code, start.addDays(rng.bounded(365)).toString(Qt::ISODate),
            rng.bounded(100000) / 100.0 });
        sales->run();
    }
    db.exec(QStringLiteral("INSERT INTO parametros (PROXIMA_NF) VALUES (1)"));
    transaction.commit();
    for (const char *table : { "clientes", "financeiro", "historico", "parametros" })
        db.touch(QString::fromLatin1(table));
    return names;
}

struct Figures {
    std::vector<double> ms;

    // Sorts in place, then at() picks by rank: with 300 samples, 0.5 reads ms[150] and 0.95 reads
    // ms[285]. The cap keeps a q of 1 inside the vector. Needs at least one sample.
    void print(const char *what)
    {
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
        double sum = 0;
        for (double v : ms)
            sum += v;
        std::printf("%-32s %6zu keys   mean %6.2f ms   median %6.2f ms   p95 %6.2f ms   max %6.2f ms\n", what,
            ms.size(), sum / double(ms.size()), at(0.5), at(0.95), ms.back());
    }
};

// One key into the search edit, and everything it causes up to the repaint.
double timedKey(const std::function<void()> &press)
{
    QElapsedTimer timer;
    timer.start();
    press();
    // Handles what the key left in the event queue, such as a posted repaint, which would
    // otherwise fall outside the measured time.
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

int run()
{
    QTemporaryDir dir;
    TDados dados(dir.filePath(QStringLiteral("bench.db")));
    QElapsedTimer timer;
    timer.start();
    const QStringList names = populate(dados);
    std::printf("generated %d clients with receivables and sales in %.0f ms\n", clientCount, double(timer.elapsed()));

    // Leaves the generation out of the opening time, which does include the wait until the window
    // is exposed.
    timer.restart();
    TFClientes screen(nullptr);
    screen.show();
    QApplication::setActiveWindow(&screen);
    if (!QTest::qWaitForWindowExposed(&screen)) {
        std::fprintf(stderr, "the register did not appear\n");
        return 1;
    }
    QCoreApplication::processEvents();
    std::printf("opening the register (build, show, first client): %.0f ms\n", double(timer.elapsed()));

    QLineEdit *edit = screen.Consulta;
    edit->setFocus();
    QRandomGenerator rng(11);
    Figures typing;
    Figures erasing;
    for (int i = 0; i < searches; ++i) {
        // Emptying the edit and the work it causes are finished before timing starts, so the first
        // letter does not pay for them.
        edit->clear();
        QCoreApplication::processEvents();
        // Typed in lower case, while the stored names are upper case. bounded(10) gives 0 to 9,
        // hence 3 to 12 characters, spaces included.
        const QString wanted = names[rng.bounded(int(names.size()))].toLower().left(3 + rng.bounded(10));
        for (QChar c : wanted)
            typing.ms.push_back(timedKey([&] { QTest::keyClick(edit, c.toLatin1()); }));
        // Removes two of at least three typed characters, so these keys do not empty the edit.
        for (int k = 0; k < 2; ++k)
            erasing.ms.push_back(timedKey([&] { QTest::keyClick(edit, Qt::Key_Backspace); }));
    }
    Figures arrows;
    // Repeats down, down, up: both directions are timed, with a net of 100 steps down over the 300
    // keys.
    for (int i = 0; i < arrowKeys; ++i)
        arrows.ms.push_back(timedKey([&] { QTest::keyClick(edit, i % 3 == 2 ? Qt::Key_Up : Qt::Key_Down); }));

    typing.print("typing a letter");
    erasing.print("erasing a letter (Backspace)");
    arrows.print("up / down arrow");
    screen.close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        // An AppError gives exit code 1, the same as a window that does not appear.
        return run();
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
