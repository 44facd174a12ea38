/*
 * Drives a grid bound to the product table and checks both directions of the link: moves, filters,
 * edits and deletes made on Dados->Produtos must show in the grid, and keys or clicks in the grid
 * must move the record. Tests fill the table first, then build the grid, and show the window where
 * focus, key presses or row geometry matter. Grid rows and record numbers both count from zero, so
 * the two can be compared directly. The last test bounds how many rows the model reads from a
 * large table.
 */
#include "GuiFixture.h"

#include "gui/DBEdit.h"
#include "gui/DBGrid.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalSpy>

namespace
{

class DBGridTest : public GuiFixture
{
protected:
    // The columns come out as 0 = CODIGO, 1 = NOME and 2 = PRECO1, and the tests address cells by
    // these numbers. The window is the parent, so the fixture's TearDown deletes the grid before
    // the tables go.
    DBGrid *makeProductGrid()
    {
        auto *grid = new DBGrid(&window);
        grid->resize(600, 400);
        grid->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
        grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
        grid->addColumn(QStringLiteral("PRECO1"), QStringLiteral("Preço"), 80);
        grid->setDataSource(Dados->DSProdutos);
        return grid;
    }

    // Codes and names rise together, so the rows keep this order whether sorted by code or by
    // name: row 2 is CAPA either way. Appending leaves the table on the last product, hence the
    // closing first(), which makes record 0 the starting point.
    void addFourProducts()
    {
        addProduct(QStringLiteral("000001"), QStringLiteral("ANEL"), 1234.5);
        addProduct(QStringLiteral("000002"), QStringLiteral("BOLA"), 2);
        addProduct(QStringLiteral("000003"), QStringLiteral("CAPA"), 0.5);
        addProduct(QStringLiteral("000004"), QStringLiteral("DADO"), 10);
        Dados->Produtos->first();
    }

    static QString cell(DBGrid *grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }

    // Products "PRODUTO 000001" ... written in one transaction straight into the stored table.
    void addManyProducts(int count)
    {
        Database &db = Dados->database();
        Transaction transaction(db);
        auto insert = db.prepare(QStringLiteral("INSERT INTO produtos (CODIGO, NOME, PRECO1) VALUES (?, ?, ?)"));
        for (int i = 1; i <= count; ++i) {
            insert->reset();
            // Padding to six digits makes text order equal number order: 2 becomes "000002" and
            // sorts before "000010". Product i therefore sits in row i - 1.
            const QString number = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            insert->bindAll({ number, QStringLiteral("PRODUTO ") + number, double(i) });
            insert->run();
        }
        transaction.commit();
        // The inserts bypass Dados->Produtos, so the table is marked as changed by name, after the
        // commit has made the new rows permanent.
        db.touch(QStringLiteral("produtos"));
    }
};

} // namespace

TEST_F(DBGridTest, ShowsFormattedColumnsWithBoldTitles)
{
    addFourProducts();
    DBGrid *grid = makeProductGrid();
    const QAbstractItemModel *model = grid->model();

    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("ANEL"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(cell(grid, 2, 2), QStringLiteral("0,50"));
    // The role holds horizontal and vertical flags in one integer; the mask drops the vertical
    // ones so that just left or right is compared.
    EXPECT_EQ(model->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Preço"));
    EXPECT_TRUE(model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(grid->columnWidth(2), 80);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(DBGridTest, StoredValuesShowAsTheFieldShowsThem)
{
    // The stored value is passed in directly, so no record has to be current. A date stored as the
    // text 2014-03-05 turns into 05/03/2014, the stock field shows three decimals, and a null
    // gives an empty text, not a zero.
    const struct {
        Field *field;
        QVariant stored;
        const char *shown;
    } cases[] = {
        { Dados->ProdutosPRECO1, 1234.5, "1.234,50" },
        { Dados->ProdutosESTOQUE_LOJA, -0.5, "-0,500" },
        { Dados->ProdutosDESCONTO, 2.25, "2,25" }, // no format: general form
        { Dados->FinanceiroCONTROLE, qint64(42), "42" },
        { Dados->FinanceiroVENCTO, QStringLiteral("2014-03-05"), "05/03/2014" },
        { Dados->ClientesNOME, QStringLiteral("ANA"), "ANA" },
        { Dados->ProdutosPRECO1, QVariant(), "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.field->displayTextOf(c.stored), QString::fromUtf8(c.shown)) << c.field->name().toStdString();
}

TEST_F(DBGridTest, CurrentRowAndCurrentRecordMoveTogether)
{
    addFourProducts();
    DBGrid *grid = makeProductGrid();
    showWindow();
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // First the table moves and the grid must follow; then a key press and a click in the grid
    // must move the table.
    Dados->Produtos->moveTo(2);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, {}));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(Dados->Produtos->recNo(), 3);
    EXPECT_EQ(Dados->ProdutosNOME->asString(), QStringLiteral("DADO"));

    // visualRect answers in viewport coordinates, so the click has to be sent to the viewport and
    // not to the grid itself.
    const QRect first = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(Dados->Produtos->recNo(), 0);

    QSignalSpy doubleClicks(grid, &DBGrid::gridDoubleClicked);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(300, 390)); // below the rows
    EXPECT_EQ(doubleClicks.count(), 1);
}

// Ctrl+End and Ctrl+Home move to the last and first record and keep the column; no title is cut.
TEST_F(DBGridTest, HomeAndEndKeepTheColumnAndTitlesFit)
{
    addFourProducts();
    DBGrid *grid = makeProductGrid();
    // The asked width of 20 is far too narrow for this title, so the column has to come out wider
    // than requested.
    grid->addColumn(QStringLiteral("ESTOQUE_LOJA"), QStringLiteral("Estoque na Loja do Centro"), 20);
    showWindow();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Dados->Produtos->recNo(), 3);
    EXPECT_EQ(grid->currentIndex().column(), 1);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Dados->Produtos->recNo(), 0);
    EXPECT_EQ(grid->currentIndex().column(), 1);

    // Titles are drawn bold and bold text runs wider, so measuring with the plain header font
    // could let a cut title pass.
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    EXPECT_GT(grid->columnWidth(3), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Estoque na Loja do Centro")));
}

// A record found far from the rows in view comes to the middle, with the records after it shown;
// the next record below the last one in view scrolls in by a row.
TEST_F(DBGridTest, FoundRecordIsShownWithTheRecordsAfterIt)
{
    addManyProducts(1000);
    DBGrid *grid = makeProductGrid();
    showWindow();
    Dados->Produtos->first();
    Dados->Produtos->findNearest(QStringLiteral("PRODUTO 000500"));
    const int rowHeight = grid->rowHeight(0);
    // Product 000500 is in row 499, counting from zero. More than three row heights must remain
    // above and below it, which rules out a scroll that merely brings it to an edge.
    const QRect found = grid->visualRect(grid->model()->index(499, 1));
    EXPECT_GT(found.top(), 3 * rowHeight);
    EXPECT_LT(found.bottom(), grid->viewport()->height() - 3 * rowHeight);

    // The row under the lowest viewport pixel is the last one in view, even if partly cut. Its
    // successor must end up within the bottom two row heights; centring it again would put it much
    // higher.
    const int lastInView = grid->rowAt(grid->viewport()->height() - 1);
    Dados->Produtos->moveTo(lastInView + 1);
    const QRect next = grid->visualRect(grid->model()->index(lastInView + 1, 1));
    EXPECT_GT(next.top(), grid->viewport()->height() - 2 * rowHeight);
}

TEST_F(DBGridTest, FollowsFiltersEditsAndNewRecords)
{
    addFourProducts();
    DBGrid *grid = makeProductGrid();
    showWindow();

    Dados->Produtos->setFilter(QStringLiteral("NOME='CAPA' OR NOME='DADO'"));
    Dados->Produtos->setFiltered(true);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("CAPA"));
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // Values changed in the record being edited show at once; a post puts the row in its place.
    Dados->Produtos->edit();
    Dados->ProdutosPRECO1->setAsFloat(99);
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("99,00"));
    // Renaming CAPA to DADO keeps the record inside the filter, so two rows remain. Both now read
    // DADO, and the checks hold whichever of the two comes first.
    Dados->ProdutosNOME->setAsString(QStringLiteral("DADO"));
    Dados->Produtos->post();
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("DADO"));
    EXPECT_EQ(cell(grid, 1, 1), QStringLiteral("DADO"));

    Dados->Produtos->setFiltered(false);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // Deleting the last of four records (row 3) leaves no row after it, so the current row falls
    // back to 2, the new last one.
    Dados->Produtos->last();
    Dados->Produtos->deleteRecord();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
}

TEST_F(DBGridTest, RowColoursComeFromTheRule)
{
    addFourProducts();
    DBGrid *grid = makeProductGrid();
    // The pair is background first, then text colour, and nullopt leaves the row without colours
    // of its own. The rule gets a row number and looks up the stored code, so it can judge a row
    // that isn't the current record.
    grid->setRowColors([grid](int row) -> std::optional<QPair<QColor, QColor>> {
        if (grid->gridModel()->storedValue(row, QStringLiteral("CODIGO")).toString() == QStringLiteral("000002"))
            return QPair<QColor, QColor>(Qt::blue, Qt::white);
        return std::nullopt;
    });
    const QAbstractItemModel *model = grid->model();
    EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(model->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(model->index(0, 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(DBGridTest, RefusedMoveIsReportedAndTheGridStaysOnTheRecord)
{
    addFourProducts();
    DBGrid *grid = makeProductGrid();
    auto *price = new DBEdit(&window);
    price->setDataSource(Dados->DSProdutos);
    price->setDataField(QStringLiteral("PRECO1"));
    price->move(10, 420);
    showWindow();

    // The text "abc" can't become a price, so leaving the record fails when the grid asks for row
    // 2. The error must reach the dialogs once, and both the table and the grid's current row must
    // be at 0 afterwards.
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("abc"));
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QApplication::processEvents();
    EXPECT_EQ(dialogs.errors(),
        QStringList { QStringLiteral("'abc' não é um valor de ponto flutuante válido para o campo 'PRECO1'") });
    EXPECT_EQ(Dados->Produtos->recNo(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Ends the pending edit, which still holds the refused text, before the controls and tables
    // are torn down.
    Dados->Produtos->cancel();
}

TEST_F(DBGridTest, LargeTableOpensWithoutReadingItsRows)
{
    constexpr int count = 200000;
    addManyProducts(count);
    QElapsedTimer timer;
    timer.start();
    DBGrid *grid = makeProductGrid();
    showWindow();
    QApplication::processEvents();
    const qint64 openMs = timer.elapsed();
    const DBGridModel *model = grid->gridModel();

    EXPECT_EQ(model->rowCount(), count);
    // The row count must be known in full although fewer than 100 of the 200000 rows were read, so
    // counting can't go through the rows.
    EXPECT_LT(model->rowsRead(), 100u) << "only the rows on screen are read";
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("PRODUTO 000001"));

    timer.restart();
    Dados->Produtos->last();
    QApplication::processEvents();
    const qint64 lastMs = timer.elapsed();
    EXPECT_EQ(grid->currentIndex().row(), count - 1);
    // The price equals the product number, so the last row, 199999, shows 200000 as "200.000,00".
    EXPECT_EQ(cell(grid, count - 1, 2), QStringLiteral("200.000,00"));
    EXPECT_LT(model->rowsRead(), 200u);

    // Scrolling page by page keeps the cache bounded.
    grid->setFocus();
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(grid, Qt::Key_PageUp);
    QApplication::processEvents();
    EXPECT_LT(model->rowsRead(), 2000u);
    // The times are printed for information and never asserted, so a slow machine can't fail the
    // test; the row counts are what guard the behaviour.
    std::printf("[grid] %d rows: open %lld ms, to last %lld ms, rows read %llu\n", count, qint64(openMs),
        qint64(lastMs), static_cast<unsigned long long>(model->rowsRead()));
}
