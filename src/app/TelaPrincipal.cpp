/*
 * Shows the main menu and opens each screen of the program modally from it. The constructor builds
 * the buttons and the status line, then runs the access check, so a password dialog may appear
 * before the menu has been shown; the creator asks accessGranted() afterwards and shows the menu
 * only if it is granted. Once shown, an empty parameters table opens the parameters screen. The
 * status line reads from Dados, so the data module must exist before the menu is constructed.
 */
#include "app/TelaPrincipal.h"

#include "app/AccessCheck.h"
#include "app/TelaAcesso.h"
#include "app/TelaParametros.h"
#include "consultation/TelaClientes.h"
#include "consultation/TelaProdutos.h"
#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/DBText.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"
#include "orders/TelaPedidos.h"
#include "platform/Dialogs.h"
#include "statistics/TelaEstatisticas.h"
#include "transmission/TelaTransmitir.h"
#include "update/TelaAtualiza.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

TFPrincipal::TFPrincipal(const InstallationSettings &installation, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_installation(installation)
{
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(QStringLiteral("Tarumo - 2014.1"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitlePanel(QStringLiteral("Menu Principal"), this));
    buildButtons(layout);
    layout->addWidget(buildStatusLine());
    centerOnScreen(*this);

    FormCreate();
}

void TFPrincipal::buildButtons(QVBoxLayout *layout)
{
    // `button` is a reference to the member pointer, so the loop below fills BitBtn1 to BitBtn7
    // through the table. The table is gone when a button is clicked, which is why the connection
    // copies the handler out of its entry.
    struct Entry {
        QPushButton *&button;
        const char *name;
        IconKind icon;
        QString caption;
        void (TFPrincipal::*handler)();
    };
    const Entry entries[] = {
        { BitBtn1, "BitBtn1", IconKind::Orders, QStringLiteral(" Digitação de Pedidos"), &TFPrincipal::BitBtn1Click },
        { BitBtn2, "BitBtn2", IconKind::Transmit, QStringLiteral("Transmissão das Vendas"),
            &TFPrincipal::BitBtn2Click },
        { BitBtn3, "BitBtn3", IconKind::Update, QStringLiteral("Atualização de Dados"), &TFPrincipal::BitBtn3Click },
        { BitBtn4, "BitBtn4", IconKind::Clients, QStringLiteral("Clientes"), &TFPrincipal::BitBtn4Click },
        { BitBtn5, "BitBtn5", IconKind::Products, QStringLiteral("Produtos"), &TFPrincipal::BitBtn5Click },
        { BitBtn6, "BitBtn6", IconKind::Statistics, QStringLiteral("Estatísticas"), &TFPrincipal::BitBtn6Click },
        { BitBtn7, "BitBtn7", IconKind::Exit, QStringLiteral("&Finalizar"), &TFPrincipal::BitBtn7Click },
    };
    int index = 0;
    // The position in the table decides the grouping: the extra space goes in before index 3
    // (BitBtn4) and index 6 (BitBtn7), giving groups of three, three and one. An entry inserted
    // earlier shifts these borders.
    for (const Entry &entry : entries) {
        // Three groups: the order work, the consultations, and leaving.
        if (index == 3 || index == 6)
            layout->addSpacing(16);
        entry.button = makeButton(entry.icon, entry.caption, this);
        entry.button->setObjectName(QString::fromLatin1(entry.name));
        entry.button->setMinimumHeight(40);
        makeBold(*entry.button);
        // A failing screen ends only this action: the menu reports it and stays usable.
        connect(entry.button, &QPushButton::clicked, this,
            [this, handler = entry.handler] { guarded([&] { (this->*handler)(); }); });
        layout->addWidget(entry.button);
        ++index;
    }
}

QWidget *TFPrincipal::buildStatusLine()
{
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("StatusBar1"));
    line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(4, 2, 4, 2);
    DBText1 = new DBText(line);
    DBText2 = new DBText(line);
    const QList<std::tuple<DBText *, QString, QString>> texts = {
        { DBText1, QStringLiteral("DBText1"), QStringLiteral("VENDEDOR") },
        { DBText2, QStringLiteral("DBText2"), QStringLiteral("NOME_VENDEDOR") },
    };
    for (const auto &[text, name, field] : texts) {
        text->setObjectName(name);
        text->setDataSource(Dados->DSParametros);
        text->setDataField(field);
        // Either text opens the parameters screen, including on an empty record, as the double
        // click does not depend on what the text shows.
        connect(text, &DBText::doubleClicked, this, [this] { guarded([this] { DBText1DblClick(); }); });
    }
    DBText1->setMinimumWidth(60);
    // Room for the longest salesperson name from the start, so the menu keeps its size when the
    // name changes.
    DBText2->setMinimumWidth(DBText2->fontMetrics().averageCharWidth() * 40);
    // Ignored drops the width the text itself asks for, so only the minimum above counts; the
    // stretch factor of 1 below then gives this text the width left over in the line.
    DBText2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(DBText1);
    layout->addWidget(DBText2, 1);
    return line;
}

void TFPrincipal::FormCreate()
{
    // Without a required password no dialog is created and m_accessGranted keeps its initial
    // value.
    if (!AccessCheck().required())
        return;
    TFAcesso acesso(this);
    acesso.exec();
    // exec() blocks until the dialog closes, so `Liberado` is final here; closing it by any way
    // other than the right password stores false.
    m_accessGranted = acesso.Liberado;
}

// The queued call runs only when control is back in the event loop. The show() in progress can
// finish first, and is not held up inside this handler by a modal parameters screen.
void TFPrincipal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once the menu is on screen (not when it only comes back from being minimised), a first run
    // opens the parameters over it.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(
            this, [this] { guarded([this] { FormShow(); }); }, Qt::QueuedConnection);
}

// Runs after every show made by the program, but does nothing once the parameters table holds a
// record. If the record could not be opened, the table may still be empty and the next such show
// tries again.
void TFPrincipal::FormShow()
{
    if (Dados->Parametros->isEmpty())
        DBText1DblClick();
}

// The screens of the other subsystems join here, each opened modally with the menu as owner:
// `TFxxx screen(this); screen.exec();`.
void TFPrincipal::BitBtn1Click()
{
    // The screen lives on the stack: exec() returns when it is closed, and it is destroyed as the
    // handler ends. The next click starts with a new one.
    TFPedidos screen(this);
    screen.exec();
}

void TFPrincipal::BitBtn2Click()
{
    TFTransmitir screen(this);
    screen.exec();
}

void TFPrincipal::BitBtn3Click()
{
    TFAtualiza screen(this);
    screen.exec();
}

void TFPrincipal::BitBtn4Click()
{
    TFClientes screen(this);
    // Has to be set before exec(), which does not return until the screen has been closed.
    screen.NovoCliente = false;
    screen.exec();
}

void TFPrincipal::BitBtn5Click()
{
    TFProdutos screen(this);
    screen.exec();
}

void TFPrincipal::BitBtn6Click()
{
    TFABC screen(this);
    screen.exec();
}

void TFPrincipal::BitBtn7Click()
{
    // Takes the same path as the window's own close button.
    close();
}

void TFPrincipal::DBText1DblClick()
{
    // Also called by FormShow() on a first run. TFParametros::exec() opens the record before
    // showing anything, so an error there passes through here to the guarded() call around the
    // caller, and the menu remains.
    TFParametros parametros(m_installation, this);
    parametros.exec();
}
