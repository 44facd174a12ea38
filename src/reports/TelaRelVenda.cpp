/*
 * Previews one order's report and passes it on to the printer, a file or the mail program. The
 * report is read once, while the dialog is being built, so the preview and the outputs show the
 * same order data even if the tables change meanwhile. Toolbar buttons run their step through
 * guarded. Printing, saving as PDF and mailing all go through writePdf, while the spreadsheet is
 * built from the report's data; m_printer only backs the preview.
 */
#include "reports/TelaRelVenda.h"

#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/MailClient.h"
#include "platform/PrintService.h"
#include "reports/PastasPedido.h"
#include "reports/PlanilhaPedido.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// These texts are both shown in the chooser and compared with the type it returns, so save must
// use the same constants for both.
const QString filtroPdf = u"Documento PDF (*.pdf)"_s;
const QString filtroPlanilha = u"Planilha Excel (*.xlsx)"_s;

} // namespace

TFRelVenda::TFRelVenda(TDados &dados, MailClient &mail, QWidget *parent)
    : QDialog(parent, dialogWindowFlags)
    , m_dados(dados)
    , m_relatorio(DadosRelatorio::readCurrentOrder(dados, QDateTime::currentDateTime()))
    , m_envio(dados, mail, Dialogs::instance())
    , m_printer(QPrinter::HighResolution)
{
    setWindowTitle(u"Impressão do Pedido"_s);
    m_preview = new QPrintPreviewWidget(&m_printer, this);
    // The widget asks for the pages through this signal. render can raise AppError, and an
    // exception must not pass through Qt's signal delivery, hence guarded.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
        [this](QPrinter *printer) { guarded([&] { m_relatorio.render(*printer); }); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolBar();
    layout->addWidget(m_preview);
    // As much of a page as a 1024 x 768 screen holds.
    sizeAndCenter(*this, QSize(900, 700));
}

void TFRelVenda::buildToolBar()
{
    auto *barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The inner lambda keeps its own copy of `passo`, since the parameter is gone by the time the
    // button is clicked.
    const auto acao = [this, barra](const QIcon &icon, const QString &texto, std::function<void()> passo) {
        barra->addAction(icon, texto, this, [passo] { guarded(passo); });
    };
    // The preview counts its pages from 1, unlike paintPage, which counts from 0.
    acao(makeIcon(IconKind::First), u"Primeira"_s, [this] { m_preview->setCurrentPage(1); });
    acao(makeIcon(IconKind::Prior), u"Anterior"_s, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    acao(makeIcon(IconKind::Next), u"Próxima"_s, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    acao(makeIcon(IconKind::Last), u"Última"_s, [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    barra->addSeparator();
    acao(QIcon(), u"Aumentar"_s, [this] { m_preview->zoomIn(); });
    acao(QIcon(), u"Diminuir"_s, [this] { m_preview->zoomOut(); });
    acao(QIcon(), u"Página inteira"_s, [this] { m_preview->fitInView(); });
    barra->addSeparator();
    acao(makeIcon(IconKind::Print), u"Imprimir"_s, [this] { print(); });
    acao(makeIcon(IconKind::Save), u"Salvar"_s, [this] { save(); });
    acao(makeIcon(IconKind::Mail), u"Enviar"_s, [this] { RLPreviewSetup1Send(); });
    layout()->addWidget(barra);
}

void TFRelVenda::showOrder(TDados &dados, QWidget *parent)
{
    // The pending edit is posted before the dialog is built, because the constructor reads the
    // order at once.
    if (dados.Pedidos->isEditing())
        dados.Pedidos->post();
    const std::unique_ptr<MailClient> mail = MailClient::system();
    // `mail` is declared before the dialog, which is given a reference to it, and so outlives it.
    TFRelVenda tela(dados, *mail, parent);
    tela.exec();
    dados.Pedidos->edit();
}

void TFRelVenda::print()
{
    // The service gets a callback that writes the PDF to the path it supplies; a text it returns
    // is shown to the user, an empty one means there is nothing to tell.
    const QString aviso = PrintService::instance().printDocument(u"Pedido "_s + m_relatorio.data().pedido,
        [this](const QString &, const QString &path) { m_relatorio.writePdf(path); });
    if (!aviso.isEmpty())
        Dialogs::instance().message(aviso);
}

void TFRelVenda::save()
{
    const QString nome = u"Pedido"_s + m_relatorio.data().pedido;
    QString tipo;
    QString caminho = Dialogs::instance().saveFile(
        u"Salvar"_s, QDir(PastasPedido::saveFolder()).filePath(nome), filtroPdf + u";;"_s + filtroPlanilha, &tipo);
    if (caminho.isEmpty())
        return;
    // The type chosen in the chooser decides the format, and the file gets its extension.
    const bool planilha = tipo == filtroPlanilha;
    const QString extensao = planilha ? u".xlsx"_s : u".pdf"_s;
    // A name typed with the right extension in either case ("X.PDF") is kept. Any other ending
    // stays and gets the extension added: "rel.pdf" saved as a spreadsheet becomes "rel.pdf.xlsx".
    if (!caminho.endsWith(extensao, Qt::CaseInsensitive)) {
        caminho += extensao;
        // The chooser asked about the name as typed, not about this one.
        if (QFileInfo::exists(caminho)
            && !Dialogs::instance().question(
                u"O arquivo \"%1\" já existe. Deseja substituí-lo?"_s.arg(QDir::toNativeSeparators(caminho)),
                Dialogs::Default::No))
            return;
    }
    if (planilha)
        PlanilhaPedido(m_relatorio.data()).write(caminho);
    else
        m_relatorio.writePdf(caminho);
    // Reached only after a successful write, since both writers raise on failure; a folder that
    // could not be written to is not remembered.
    PastasPedido::rememberSaveFolder(caminho);
}

void TFRelVenda::RLPreviewSetup1Send()
{
    // The order matters: the folder must exist before the PDF is written, and the PDF must be
    // complete before it is sent. A failure in an earlier step raises and nothing is sent.
    const QString pdf = m_envio.pdfPath(PastasPedido::mailFolder());
    m_relatorio.writePdf(pdf);
    m_envio.send(pdf);
}
