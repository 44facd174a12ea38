/*
 * Opens the order screen, its pickers, the client and product registers and the report preview one
 * after another, and checks that each fits a small screen. The order screen is also checked page
 * by page, so that no column of its two grids is cut off.
 */
#include "OrdersScreenFixture.h"

#include "consultation/TelaClientes.h"
#include "consultation/TelaProdutos.h"
#include "gui/DBGrid.h"
#include "orders/TelaConsultaClientes.h"
#include "orders/TelaConsultaFormas.h"
#include "orders/TelaConsultaProdutos.h"
#include "orders/TelaPedidos.h"
#include "reports/TelaRelVenda.h"
#include "support/SmallScreen.h"

#include "platform/XdgEmail.h"

#include <memory>

// Many salespeople's laptops have a 1024 x 768 screen: every screen of an order fits there whole.
class ScreenSizeTest : public OrdersScreenFixture
{
};

TEST_F(ScreenSizeTest, OrderScreensFitASmallScreen)
{
    TFPedidos pedidos(nullptr);
    pedidos.show();
    expectFitsSmallScreen(pedidos);
    // Every column of both lists, the totals at their right included.
    pedidos.Paginas->setCurrentWidget(pedidos.Acesso);
    // Lets the page just brought to the front finish its pending layout before its columns are
    // measured.
    QApplication::processEvents();
    expectColumnsWhole(*pedidos.findChild<DBGrid *>(QStringLiteral("DBGrid1")), 5);
    pedidos.Paginas->setCurrentWidget(pedidos.Detalhes);
    QApplication::processEvents();
    expectColumnsWhole(*pedidos.findChild<DBGrid *>(QStringLiteral("DBGrid2")), 5);

    // The array owns the screens; each is hidden again before the next is shown.
    const std::unique_ptr<QWidget> others[] = { std::make_unique<TFConsClientes>(nullptr),
        std::make_unique<TFConsFormas>(nullptr), std::make_unique<TFConsProdutos>(nullptr, QString()),
        std::make_unique<TFClientes>(nullptr), std::make_unique<TFProdutos>(nullptr) };
    for (const auto &screen : others) {
        screen->show();
        expectFitsSmallScreen(*screen);
        screen->hide();
    }
}

TEST_F(ScreenSizeTest, ReportPreviewFitsASmallScreen)
{
    add(d().Pedidos, { { "CODIGO", QStringLiteral("000001") } });
    // Makes the stored order the current record before the preview is built on the data module.
    d().Pedidos->first();
    XdgEmail mail;
    TFRelVenda preview(d(), mail);
    preview.show();
    expectFitsSmallScreen(preview);
}
