/*
 * Shows the untransmitted orders as fixed-width text lines, lets the user reorder them and passes
 * their texts, in the order shown, to the Transmissao object that does the sending. Building the
 * screen comes first, since the progress helper needs the finished widgets; each showing then
 * reloads the list. While a transmission runs, Transmissao reports back through the private
 * TransmissaoUi overrides at the end, most of which pass the call on to that helper. Accepting and
 * rejecting both end in done(), which refuses to close during a run and otherwise releases the
 * order table's filter.
 */
#include "transmission/TelaTransmitir.h"

#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/LongWork.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"
#include "platform/Dialogs.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// The width of a line made by listLine() in Transmissao.cpp: code 6, gap 2, date 10, gap 2, name
// 40, total 12, which makes 72. A change there must be repeated here, or the headings and the list
// width no longer fit.
constexpr int lineLength = 72;

// Where the columns of a list line start, counted in characters from 0, and where the last one ends.
constexpr int codeColumn = 0;
// 6 characters of code and 2 spaces come before the date.
constexpr int dateColumn = 8;
// The date starts at 8 and takes 10 characters, then 2 spaces: 8 + 10 + 2 = 20.
constexpr int nameColumn = 20;
// The total is right-justified, so its column is fixed by its end and not by its start.
constexpr int totalEnd = lineLength;

// Courier New, or the system's fixed-pitch font where that is missing: the columns must line up.
QFont listFont()
{
    QFont font(u"Courier New"_s);
    // QFont keeps the name asked for even when the system substitutes another font; QFontInfo
    // describes the font really used.
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

QLabel *makeLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Transmissao receives this window as its TransmissaoUi before any widget exists. That works
// because its constructor only keeps the reference; it must not call back until buildScreen() has
// run. Dados is dereferenced here, so it must exist before the window does.
TFTransmitir::TFTransmitir(QWidget *parent, int ftpPort)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_transmissao(*Dados, *this, Dialogs::instance(), ftpPort)
{
    setObjectName(u"FTransmitir"_s);
    setWindowTitle(u"Tarumo"_s);
    buildScreen();
}

TFTransmitir::~TFTransmitir() = default;

void TFTransmitir::buildScreen()
{
    auto *layout = new QVBoxLayout(this);
    Panel2 = makeTitlePanel(u"Transmissão das Vendas"_s, this);
    Panel2->setObjectName(u"Panel2"_s);
    layout->addWidget(Panel2);

    auto *listArea = new QHBoxLayout;
    auto *listColumn = new QVBoxLayout;
    // The list is created before the headings, although it stands below them, because
    // buildHeadings() measures the font and frame of ListBox1.
    QWidget *list = buildList();
    listColumn->addWidget(buildHeadings());
    listColumn->addWidget(list);
    listArea->addLayout(listColumn);

    auto *arrows = new QVBoxLayout;
    BitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn4 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    arrows->addStretch();
    for (QPushButton *button : { BitBtn3, BitBtn4 }) {
        // Inside a dialog a push button is auto-default and would take over Enter when focused;
        // Enter is left to BitBtn2.
        button->setAutoDefault(false);
        button->setFixedSize(36, 36);
        button->setIconSize(QSize(20, 20));
        arrows->addWidget(button);
    }
    arrows->addStretch();
    listArea->addLayout(arrows);
    layout->addLayout(listArea);

    layout->addWidget(buildStatusLine());
    layout->addLayout(buildButtons());
    // Must follow the builders above: it dereferences Cancelar and takes the other widgets by
    // pointer, all still null before them.
    m_work = new LongWork(*this, Status, *Cancelar, { BitBtn1, BitBtn2, BitBtn3, BitBtn4, ListBox1 });

    connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
}

QWidget *TFTransmitir::buildList()
{
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setFont(listFont());
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wide enough for a whole line, with the text margins of the items and the scroll bar.
    const int textWidth = QFontMetrics(ListBox1->font()).horizontalAdvance(QString(lineLength + 2, u'0'));
    ListBox1->setMinimumWidth(
        textWidth + 2 * ListBox1->frameWidth() + ListBox1->verticalScrollBar()->sizeHint().width());
    ListBox1->setMinimumHeight(QFontMetrics(ListBox1->font()).height() * 16);
    return ListBox1;
}

// The headings stand over the columns of the list lines, which the fixed-pitch font keeps in place.
QWidget *TFTransmitir::buildHeadings()
{
    auto *headings = new QWidget(this);
    ListBox1->ensurePolished(); // its frame as the style draws it
    const QFontMetricsF metrics(ListBox1->font());
    // Item views indent their text by the focus frame margin plus one pixel, inside the frame.
    const qreal textStart = ListBox1->frameWidth() + style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // The x of a column is the width of that many zeros after the text start: with 7-pixel
    // characters, column 8 lies 56 pixels to the right of it.
    const auto columnX
        = [&](int column) { return qRound(textStart + metrics.horizontalAdvance(QString(column, u'0'))); };
    const auto place = [&](QLabel *&label, const QString &text, const char *name, int column) {
        label = makeLabel(text, name, headings);
        makeBold(*label);
        label->adjustSize();
        label->move(columnX(column), 0);
    };
    place(Label3, u"Pedido"_s, "Label3", codeColumn);
    place(Label4, u"Data"_s, "Label4", dateColumn);
    place(Label5, u"Nome do Cliente"_s, "Label5", nameColumn);
    place(Label6, u"Valor R$"_s, "Label6", totalEnd);
    // place() put the left edge at the end of the total; moving it back by its own width aligns
    // the heading right, like the figures.
    Label6->move(columnX(totalEnd) - Label6->width(), 0);
    // The labels are positioned by hand without a layout, so the widget has no height of its own
    // to offer.
    headings->setFixedHeight(Label3->height());
    return headings;
}

QWidget *TFTransmitir::buildStatusLine()
{
    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *layout = new QGridLayout(line);
    layout->setContentsMargins(6, 4, 6, 4);
    Label2 = makeLabel(u"Status:"_s, "Label2", line);
    Status = makeLabel(QString(), "Status", line);
    makeBold(*Status);
    // A long status (what a cancel left changed) wraps instead of widening the window.
    Status->setWordWrap(true);
    Motivo = makeLabel(QString(), "Motivo", line);
    Motivo->setWordWrap(true);
    Motivo->setStyleSheet(u"color: #a00000"_s);
    // Room for a reason of two lines, so the window keeps its layout when one shows.
    Motivo->setMinimumHeight(Motivo->fontMetrics().lineSpacing() * 2);
    layout->addWidget(Label2, 0, 0);
    layout->addWidget(Status, 0, 1);
    layout->addWidget(Motivo, 1, 1);
    layout->setColumnStretch(1, 1);
    return line;
}

QLayout *TFTransmitir::buildButtons()
{
    auto *buttons = new QHBoxLayout;
    BitBtn2 = makeButton(IconKind::Ok, u"Confirma"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setDefault(true);
    BitBtn1 = makeButton(IconKind::Cancel, u"Cancela"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setAutoDefault(false);
    Cancelar = makeCancelButton(this);
    buttons->addStretch();
    for (QPushButton *button : { Cancelar, BitBtn2, BitBtn1 }) {
        button->setMinimumSize(110, 36);
        buttons->addWidget(button);
    }
    return buttons;
}

void TFTransmitir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimized window.
    // Reloading then would discard a sequence the user has arranged but not yet confirmed.
    if (event->spontaneous())
        return;
    centerOnScreen(*this);
    guarded([this] { FormShow(); });
}

void TFTransmitir::FormShow()
{
    ListBox1->clear();
    ListBox1->addItems(m_transmissao.listOrders());
    ListBox1->setFocus();
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

void TFTransmitir::BitBtn3Click()
{
    moveSelected(-1);
}

void TFTransmitir::BitBtn4Click()
{
    moveSelected(+1);
}

// One place up or down; the first line goes up to the end and the last one down to the top.
void TFTransmitir::moveSelected(int step)
{
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    const int count = ListBox1->count();
    // Adding count keeps the dividend from going negative: with 5 lines, row 0 going up gives (0 -
    // 1 + 5) % 5 = 4, and row 4 going down gives 10 % 5 = 0.
    const int target = (row + step + count) % count;
    // takeItem() hands ownership to the caller and insertItem() gives it back. The target needs no
    // correction for the removed row, as it is the final position wanted.
    QListWidgetItem *item = ListBox1->takeItem(row);
    ListBox1->insertItem(target, item);
    ListBox1->setCurrentRow(target);
}

void TFTransmitir::BitBtn2Click()
{
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    Motivo->clear();
    // Stays false unless transmit() returns true, so a failed or cancelled run leaves the window
    // open.
    bool closes = false;
    m_work->run([&] { closes = m_transmissao.transmit(lines); });
    // Called only after run() has returned, because done() ignores the request while the work is
    // running.
    if (closes)
        accept();
}

void TFTransmitir::BitBtn1Click()
{
    reject();
}

void TFTransmitir::FormClose()
{
    m_transmissao.finish();
}

void TFTransmitir::done(int result)
{
    // Accept, reject and the title bar's close button all arrive here, so this one check keeps the
    // window and its widgets in place while the transmission still uses them.
    if (m_work->isRunning())
        return;
    // The order table is shared, and listOrders() left it filtered to untransmitted orders; the
    // filter comes off before the dialog ends.
    guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TFTransmitir::status(const QString &text)
{
    m_work->status(text);
}

bool TFTransmitir::keepGoing()
{
    return m_work->keepGoing();
}

bool TFTransmitir::pause(int milliseconds)
{
    return m_work->pause(milliseconds);
}

void TFTransmitir::failure(const QString &reason)
{
    Motivo->setText(reason);
}

void TFTransmitir::beyondCancel()
{
    // Called from within the upload, once the file is in the journal and before its rename.
    Cancelar->hide();
}

// The buttons are off and the window refuses to close meanwhile, so the wait paints but takes no input.
void TFTransmitir::holdNotice()
{
    Cancelar->hide(); // the work is done: there is nothing left to cancel
    // The result is ignored, since an interrupted wait changes nothing about the outcome already
    // reached.
    m_work->pause(m_noticeDelay);
}
