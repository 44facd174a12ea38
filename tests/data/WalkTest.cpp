#include "DataFixture.h"

#include <functional>

using WalkTest = DataFixture;

namespace
{

// More sale items than a cursor lists one by one: a whole table of them is held as a run of rowids.
constexpr int itemCount = 5000;

QString client(int item)
{
    return QStringLiteral("%1").arg(item % 97, 6, 10, QLatin1Char('0'));
}

QDate date(int item)
{
    return QDate(2014, 1, 1).addDays(item % 400);
}

double total(int item)
{
    return item * 1.5;
}

QString group(int item)
{
    return QStringLiteral("GRUPO %1").arg(item % 3);
}

// Sale items 0..itemCount-1, written straight into the stored table as a bulk load does.
void fillItems(TDados &d)
{
    Transaction transaction(d.database());
    auto insert = d.database().prepare(
        QStringLiteral("INSERT INTO historicoitens (SEQ, TOTAL, DATA, CLIENTE, GRUPO) VALUES (?,?,?,?,?)"));
    for (int i = 0; i < itemCount; ++i) {
        insert->bindAll({ double(i), total(i), date(i).toString(Qt::ISODate), client(i), group(i) });
        insert->run();
    }
    transaction.commit();
}

struct Walked {
    QList<int> items;
    QStringList errors;
};

// Walks the cursor as a procedure does, reading some fields on every record and others now and then,
// and checks every value read against the item it belongs to.
Walked walk(TDados &d, const std::function<void(int seen)> &during = {})
{
    Walked walked;
    Table *t = d.Vendas;
    for (t->first(); !t->eof(); t->next()) {
        const int item = d.VendasSEQ->asInteger();
        const auto check = [&](const char *field, const QVariant &read, const QVariant &expected) {
            if (read != expected)
                walked.errors << QStringLiteral("item %1 %2: %3 instead of %4")
                                     .arg(item)
                                     .arg(QLatin1String(field), read.toString(), expected.toString());
        };
        check("CLIENTE", d.VendasCLIENTE->asString(), client(item));
        check("DATA", d.VendasDATA->asDate(), date(item));
        if (item % 5 == 0)
            check("DATA text", d.VendasDATA->asString(), date(item).toString(QStringLiteral("dd/MM/yyyy")));
        if (item % 7 == 3)
            check("TOTAL", d.VendasTOTAL->asFloat(), total(item));
        if (item == 4000)
            check("GRUPO", d.VendasGRUPO->asString(), group(item));
        walked.items << item;
        if (during)
            during(int(walked.items.size()));
    }
    return walked;
}

QList<int> itemsExcept(const QList<int> &left)
{
    QList<int> items;
    for (int i = 0; i < itemCount; ++i)
        if (!left.contains(i))
            items << i;
    return items;
}

} // namespace

// A walk reads each field only when asked, from the running query while it stands on the record and
// by one seek otherwise; a field first asked halfway joins the query. The values are always the
// record's own, whether the visible records are a run of rowids or a list.
TEST_F(WalkTest, FieldsReadOnlyWhenAskedAreEachRecordsOwn)
{
    fillItems(d());
    Table *t = d().Vendas;
    t->open();
    struct Case {
        const char *name;
        std::function<void()> before;
        QList<int> expected;
    };
    const Case cases[] = {
        { "whole table", {}, itemsExcept({}) },
        { "first and last deleted",
            [&] {
                t->first();
                t->deleteRecord();
                t->last();
                t->deleteRecord();
            },
            itemsExcept({ 0, itemCount - 1 }) },
        { "a record deleted in the middle",
            [&] {
                t->moveTo(2499);
                t->deleteRecord();
            },
            itemsExcept({ 0, 2500, itemCount - 1 }) },
        { "filtered",
            [&] {
                t->setFilter(QStringLiteral("CLIENTE='000005'"));
                t->setFiltered(true);
            },
            [] {
                QList<int> items;
                for (int i = 5; i < itemCount; i += 97)
                    items << i;
                return items;
            }() },
    };
    for (const Case &c : cases) {
        if (c.before)
            c.before();
        const Walked walked = walk(d());
        EXPECT_EQ(walked.items, c.expected) << c.name;
        EXPECT_EQ(walked.errors, QStringList()) << c.name;
        EXPECT_EQ(t->recordCount(), c.expected.size()) << c.name;
    }
}

TEST_F(WalkTest, RecordsWrittenDuringTheWalkAreSeen)
{
    fillItems(d());
    d().Vendas->open();
    auto other = d().createTable(*TDados::declaration(QStringLiteral("Vendas")));
    other->open();
    const Walked walked = walk(d(), [&](int seen) {
        if (seen == 1000)
            add(other.get(),
                { { "SEQ", QString::number(itemCount) }, { "CLIENTE", client(itemCount) },
                    { "DATA", date(itemCount).toString(QStringLiteral("dd/MM/yyyy")) },
                    { "TOTAL", QStringLiteral("7500") } });
    });
    QList<int> expected = itemsExcept({});
    expected << itemCount;
    EXPECT_EQ(walked.items, expected);
    EXPECT_EQ(walked.errors, QStringList());
}

// A parsed date is kept only while the record's value stays the same.
TEST_F(WalkTest, DateReadAgainAfterItChanges)
{
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000001") }, { "DATA", QStringLiteral("05/03/2014") } });
    Field *data = d().PedidosDATA;
    EXPECT_EQ(data->asDate(), QDate(2014, 3, 5));
    d().Pedidos->edit();
    data->setAsString(QStringLiteral("06/03/2014"));
    EXPECT_EQ(data->asDate(), QDate(2014, 3, 6));
    EXPECT_EQ(data->asString(), QStringLiteral("06/03/2014"));
    d().Pedidos->cancel();
    EXPECT_EQ(data->asDate(), QDate(2014, 3, 5));
    d().Pedidos->edit();
    data->clear();
    EXPECT_EQ(data->asDate(), QDate());
    EXPECT_EQ(data->asString(), QStringLiteral(""));
}

// Opening and a bulk change find no records until they are needed; the first access stands on the
// first record.
TEST_F(WalkTest, RefreshedCursorStandsOnTheFirstRecord)
{
    fillItems(d());
    Table *t = d().Vendas;
    t->open();
    EXPECT_EQ(d().VendasSEQ->asInteger(), 0);
    EXPECT_TRUE(t->bof());
    t->moveTo(300);
    d().database().prepare(QStringLiteral("DELETE FROM historicoitens WHERE SEQ < 10"))->run();
    d().database().touch(t->storedName());
    t->refresh();
    EXPECT_EQ(t->recNo(), 0);
    EXPECT_EQ(d().VendasSEQ->asInteger(), 10);
    EXPECT_EQ(t->recordCount(), itemCount - 10);
}

// The items of one sale repeat their client and date, which a walk does not convert again: the values
// read still follow every change, whatever form the numbers were stored in.
TEST_F(WalkTest, RepeatedValuesAndStoredFormsReadAsTheRecordsOwn)
{
    struct Item {
        QVariant cliente;
        QVariant data;
        QVariant total;
        QString clienteRead;
        QDate dataRead;
        double totalRead;
    };
    const QString jose = QStringLiteral("JOSÉ");
    const QString ana = QStringLiteral("ANA");
    const Item items[] = {
        { jose, QStringLiteral("2014-03-05"), 10, jose, QDate(2014, 3, 5), 10 },
        { jose, QStringLiteral("2014-03-05"), 2.5, jose, QDate(2014, 3, 5), 2.5 },
        { jose, QStringLiteral("2014-03-06"), QVariant(), jose, QDate(2014, 3, 6), 0 },
        { ana, QStringLiteral("2014-03-06"), QStringLiteral("7.25"), ana, QDate(2014, 3, 6), 7.25 },
        { QVariant(), QVariant(), 1e12, QString(), QDate(), 1e12 },
        { ana, QStringLiteral("2014-03-06"), -3, ana, QDate(2014, 3, 6), -3 },
        { ana, QStringLiteral("não é data"), 0.1, ana, QDate(), 0.1 },
    };
    {
        Transaction transaction(d().database());
        auto insert = d().database().prepare(
            QStringLiteral("INSERT INTO historicoitens (SEQ, CLIENTE, DATA, TOTAL) VALUES (?,?,?,?)"));
        int seq = 0;
        for (int round = 0; round < 3; ++round)
            for (const Item &item : items) {
                insert->bindAll({ seq++, item.cliente, item.data, item.total });
                insert->run();
            }
        transaction.commit();
    }
    Table *t = d().Vendas;
    t->open();
    int read = 0;
    for (t->first(); !t->eof(); t->next(), ++read) {
        const Item &item = items[read % std::size(items)];
        EXPECT_EQ(d().VendasCLIENTE->asString(), item.clienteRead) << read;
        EXPECT_EQ(d().VendasDATA->asDate(), item.dataRead) << read;
        EXPECT_DOUBLE_EQ(d().VendasTOTAL->asFloat(), item.totalRead) << read;
        if (read % std::size(items) == 3) {
            EXPECT_EQ(d().VendasCLIENTE->value(), QVariant(ana)) << read;
        }
    }
    EXPECT_EQ(read, 3 * int(std::size(items)));
}

// Another program may store a client as a blob or as empty text instead of NULL: a walk reads each as
// a seek of the record does, an empty text apart from a missing one.
TEST_F(WalkTest, TextStoredByAnotherProgramReadsAsTheRecordsOwn)
{
    struct Item {
        const char *stored; // SQL literal
        QString read;
        bool null;
    };
    const Item items[] = {
        { "'ANA'", QStringLiteral("ANA"), false },
        { "X'414E41'", QStringLiteral("ANA"), false },
        { "''", QStringLiteral(""), false },
        { "NULL", QString(), true },
        { "''", QStringLiteral(""), false },
        { "X''", QStringLiteral(""), false },
        { "'ANA'", QStringLiteral("ANA"), false },
    };
    int seq = 0;
    for (int round = 0; round < 2; ++round)
        for (const Item &item : items)
            d().database().exec(QStringLiteral("INSERT INTO historicoitens (SEQ, CLIENTE) VALUES (%1, %2)")
                                    .arg(seq++)
                                    .arg(QLatin1String(item.stored)));
    Table *t = d().Vendas;
    t->open();
    int read = 0;
    for (t->first(); !t->eof(); t->next(), ++read) {
        const Item &item = items[read % std::size(items)];
        const QString text = d().VendasCLIENTE->asString();
        EXPECT_EQ(text, item.read) << read;
        EXPECT_EQ(text.isNull(), item.null) << read;
        EXPECT_EQ(d().VendasCLIENTE->value().toString(), item.read) << read;
    }
    EXPECT_EQ(read, 2 * int(std::size(items)));
}
