#include "reports/PlanilhaPedido.h"

#include "platform/AppError.h"
#include "platform/CheckedFile.h"
#include "platform/Regional.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace
{

// `value` as `pattern` prints it, read back as a number.
double asPrinted(const QString &pattern, double value)
{
    return regional::formatFloat(pattern, value).replace(u',', u'.').toDouble();
}

class Planilha
{
public:
    // The library takes the name in UTF-8 on every system: on Windows it turns it into the wide name
    // itself, where the local 8-bit encoding would be the ANSI code page.
    explicit Planilha(const QString &path)
        : m_book(workbook_new(path.toUtf8().constData()))
        , m_sheet(m_book ? workbook_add_worksheet(m_book, "Pedido") : nullptr)
    {
        if (m_book) {
            m_bold = workbook_add_format(m_book);
            format_set_bold(m_bold);
            m_money = workbook_add_format(m_book);
            format_set_num_format(m_money, "#,##0.00");
            m_quantity = workbook_add_format(m_book);
            format_set_num_format(m_quantity, "#,##0.000");
            m_date = workbook_add_format(m_book);
            format_set_num_format(m_date, "dd/mm/yyyy");
        }
    }
    ~Planilha()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Planilha(const Planilha &) = delete;
    Planilha &operator=(const Planilha &) = delete;

    bool ok() const { return m_sheet != nullptr; }
    // Writes the file.
    lxw_error close()
    {
        const lxw_error result = workbook_close(m_book);
        m_book = nullptr;
        return result;
    }

    void text(int column, const QString &value, bool bold = false)
    {
        worksheet_write_string(m_sheet, m_row, lxw_col_t(column), value.toUtf8().constData(), bold ? m_bold : nullptr);
    }
    // Amounts and quantities hold the values the report prints, rounded to the decimals it shows, so
    // that a sum in the spreadsheet adds up to what the client reads on paper.
    void money(int column, double value)
    {
        worksheet_write_number(m_sheet, m_row, lxw_col_t(column), asPrinted(u"#####0.00"_s, value), m_money);
    }
    void quantity(int column, double value)
    {
        worksheet_write_number(m_sheet, m_row, lxw_col_t(column), asPrinted(u"#####0.000"_s, value), m_quantity);
    }
    // A real date cell; an order without a date leaves it empty.
    void date(int column, const QDate &value)
    {
        if (!value.isValid())
            return;
        lxw_datetime datetime { value.year(), value.month(), value.day(), 0, 0, 0 };
        worksheet_write_datetime(m_sheet, m_row, lxw_col_t(column), &datetime, m_date);
    }
    void label(const QString &caption) { text(0, caption, true); }
    void pair(const QString &caption, const QString &value)
    {
        label(caption);
        text(1, value);
        next();
    }
    // The document's properties, which file managers and the spreadsheet program show.
    void properties(const QString &title, const QString &author, const QString &company)
    {
        const QByteArray titulo = title.toUtf8();
        const QByteArray autor = author.toUtf8();
        const QByteArray empresa = company.toUtf8();
        lxw_doc_properties props {};
        props.title = const_cast<char *>(titulo.constData());
        props.author = const_cast<char *>(autor.constData());
        props.company = const_cast<char *>(empresa.constData());
        workbook_set_properties(m_book, &props); // copies the texts
    }
    void next() { ++m_row; }
    void widths()
    {
        const double larguras[] = { 16, 50, 12, 12, 14, 6 };
        for (int i = 0; i < 6; ++i)
            worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), larguras[i], nullptr);
    }

private:
    lxw_workbook *m_book;
    lxw_worksheet *m_sheet;
    lxw_format *m_bold = nullptr;
    lxw_format *m_money = nullptr;
    lxw_format *m_quantity = nullptr;
    lxw_format *m_date = nullptr;
    lxw_row_t m_row = 0;
};

void fillSheet(Planilha &p, const DadosRelatorio &d)
{
    p.properties(u"Pedido "_s + d.pedido, d.vendedor, d.empresa);
    p.widths();
    p.text(0, d.empresa, true);
    p.next();
    p.pair(u"Número Pedido:"_s, d.pedido);
    p.label(u"Data do Pedido:"_s);
    p.date(1, d.dataPedido);
    p.next();
    p.pair(u"Vendedor:"_s, d.vendedor);
    p.label(u"Cliente:"_s);
    p.text(1, d.clienteCodigo);
    p.text(2, d.clienteNome);
    p.next();
    p.pair(u"Endereço:"_s, d.endereco);
    p.pair(u"Bairro:"_s, d.bairro);
    p.pair(u"Cidade:"_s, d.cidade);
    p.pair(u"UF:"_s, d.uf);
    p.pair(u"CEP:"_s, d.cep);
    p.pair(u"CPF/CNPJ:"_s, d.cnpj);
    p.pair(u"I.E.:"_s, d.inscricao);
    p.pair(u"Telefone:"_s, d.fone);
    p.pair(u"Fax:"_s, d.fax);
    p.next();
    const QString titulos[] = { u"Produto"_s, u"Descrição"_s, u"Quant."_s, u"Vlr.Unit."_s, u"Vlr.Total"_s, u"Tbl."_s };
    for (int i = 0; i < 6; ++i)
        p.text(i, titulos[i], true);
    p.next();
    for (const ItemRelatorio &item : d.itens) {
        p.text(0, item.produto);
        p.text(1, item.descricao);
        p.quantity(2, item.quantidade);
        p.money(3, item.unitario);
        p.money(4, item.total);
        p.text(5, item.tabela);
        p.next();
    }
    p.next();
    p.pair(u"Forma de Pagamento:"_s, d.formaPagamento);
    p.pair(u"Tipo de Pagamento:"_s, d.tipoPagamento);
    p.label(u"Valor Desconto:"_s);
    p.money(4, d.desconto);
    p.next();
    p.label(u"Total do Pedido:"_s);
    p.money(4, d.total);
    p.next();
    p.label(u"Observações:"_s);
    for (const QString &obs : d.observacoes) {
        p.text(1, obs);
        p.next();
    }
}

[[noreturn]] void throwWriteError(const QString &path, const QString &detail)
{
    throw AppError(u"Não foi possível gravar o arquivo '%1' (%2)"_s.arg(path, detail));
}

// The library does not say why it could not write; less room left than a small workbook takes
// (tens of kilobytes) says it.
bool lowOnSpace(const QString &path)
{
    constexpr qint64 minimoLivre = 64 * 1024;
    return QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() < minimoLivre;
}

} // namespace

PlanilhaPedido::PlanilhaPedido(const DadosRelatorio &dados)
    : m_dados(dados)
{
}

void PlanilhaPedido::write(const QString &path) const
{
    // The library writes only to a named file: the workbook is written beside its destination under
    // a scratch name, then read back and written whole under the chosen name, checked to the last byte.
    QTemporaryFile temp(QFileInfo(path).absolutePath() + u"/.planilha-XXXXXX.xlsx"_s);
    if (!temp.open())
        throwWriteError(path, temp.errorString());
    temp.close();
    {
        Planilha planilha(temp.fileName());
        if (!planilha.ok())
            throwWriteError(path, u"a planilha não pôde ser criada"_s);
        fillSheet(planilha, m_dados);
        if (const lxw_error erro = planilha.close(); erro != LXW_NO_ERROR) {
            if (lowOnSpace(path))
                throw AppError(CheckedFile::diskFullFailure(path));
            throwWriteError(path, QString::fromUtf8(lxw_strerror(erro)));
        }
    }
    if (!temp.open())
        throwWriteError(path, temp.errorString());
    const QByteArray planilha = temp.readAll();
    temp.remove(); // its room is needed for the final file
    CheckedFile::writeAll(path, planilha);
}
