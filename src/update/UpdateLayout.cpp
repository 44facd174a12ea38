#include "update/UpdateLayout.h"

#include "platform/AppError.h"
#include "platform/Cp1252.h"
#include "platform/Regional.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace updatefile
{

namespace
{

Slot slot(int first, int width, const char *field, bool blankIsEmpty = false)
{
    return Slot { first, width, QString::fromLatin1(field), blankIsEmpty };
}

QList<Layout> buildLayouts()
{
    return {
        { QStringLiteral("CID"), QStringLiteral("Cidades"), { slot(1, maxBodyLength, "CIDADE") } },
        // Body columns 369-388 carry a field this program does not read.
        { QStringLiteral("CLI"), QStringLiteral("Clientes"),
            { slot(1, 6, "CODIGO"), slot(7, 50, "NOME"), slot(57, 50, "ENDERECO"), slot(107, 30, "BAIRRO"),
                slot(137, 40, "CIDADE"), slot(177, 10, "CEP"), slot(187, 2, "UF"), slot(189, 20, "FONE"),
                slot(209, 20, "FAX"), slot(229, 20, "CELULAR"), slot(249, 40, "EMAIL"), slot(289, 20, "CNPJ"),
                slot(309, 20, "INCRICAO"), slot(329, 40, "CONTATO"), slot(389, 40, "PRACA"), slot(429, 40, "ATIVIDADE"),
                slot(469, 40, "REF_COMERCIAL"), slot(509, 40, "REF_BANCARIA"), slot(549, 60, "OBS") } },
        { QStringLiteral("PRO"), QStringLiteral("Produtos"),
            { slot(1, 20, "CODIGO"), slot(21, 60, "NOME"), slot(81, 40, "REFERENCIA"), slot(121, 40, "GRUPO"),
                slot(161, 40, "FORNECEDOR"), slot(201, 10, "DESCONTO", true), slot(211, 10, "PRECO1"),
                slot(221, 10, "PRECO2"), slot(231, 10, "PRECO3"), slot(241, 10, "ESTOQUE_LOJA"),
                slot(251, 10, "ESTOQUE_DEPOSITO") } },
        { QStringLiteral("CTA"), QStringLiteral("Financeiro"),
            { slot(1, 10, "CONTROLE"), slot(11, 6, "NOTA"), slot(17, 6, "CLIENTE"), slot(23, 10, "DOCUMENTO"),
                slot(33, 10, "DAT_NOTA"), slot(43, 10, "VENCTO"), slot(53, 10, "VALOR"), slot(63, 10, "VL_PAGTO"),
                slot(73, 10, "VL_SALDO") } },
        { QStringLiteral("VEN"), QStringLiteral("Historico"),
            { slot(1, 10, "CONTROLE"), slot(11, 6, "CLIENTE"), slot(17, 6, "NRO_NOTA"), slot(23, 10, "DATA"),
                slot(33, 40, "FORMA"), slot(73, 10, "DESCONTO"), slot(83, 10, "TOTAL") } },
        { QStringLiteral("ITE"), QStringLiteral("HistoricoItens"),
            { slot(1, 10, "CONTROLE"), slot(11, 6, "SEQ"), slot(17, 20, "PRODUTO"), slot(37, 40, "NOME"),
                slot(77, 10, "QUANTIDADE"), slot(87, 10, "VALOR"), slot(97, 10, "TOTAL"), slot(107, 10, "PERC_DESC"),
                slot(117, 10, "VL_DESC"), slot(127, 10, "DATA"), slot(137, 6, "CLIENTE"), slot(143, 40, "GRUPO") } },
        { QStringLiteral("FOR"), QStringLiteral("Formas"), { slot(1, 6, "CODIGO"), slot(7, 40, "DESCRICAO") } },
        { QStringLiteral("TIP"), QStringLiteral("Tipos"), { slot(1, 40, "TIPO") } },
        { QStringLiteral("TBL"), QStringLiteral("Tabelas"), { slot(1, 2, "CODIGO"), slot(3, 40, "DESCRICAO") } },
        { QStringLiteral("TBI"), QStringLiteral("TabelasItens"),
            { slot(1, 2, "TABELA"), slot(3, 20, "PRODUTO"), slot(23, 10, "PRECO") } },
        { QStringLiteral("PAR"), QStringLiteral("Parametros"),
            { slot(1, 6, "VENDEDOR"), slot(7, 40, "NOME_VENDEDOR"), slot(47, 6, "MANIFESTO") } },
    };
}

bool isBlank(QByteArrayView text)
{
    for (char c : text)
        if (c != ' ')
            return false;
    return true;
}

// A slot of a number or a date as the parsers read it. Every character they accept is ASCII, and
// any other byte makes the value invalid whichever character it stands for, so the bytes are simply
// widened; the slots are short and the characters stay on the stack.
class ParsedText
{
public:
    explicit ParsedText(QByteArrayView bytes)
        : m_chars(bytes.size())
    {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            m_chars[i] = static_cast<unsigned char>(bytes[i]);
    }

    QStringView view() const { return QStringView(m_chars.data(), m_chars.size()); }

private:
    QVarLengthArray<char16_t, 16> m_chars;
};

// The slot's text as the messages show it.
QString shown(QByteArrayView bytes)
{
    return cp1252::decode(bytes.toByteArray());
}

Value numberValue(const FieldDef &field, QByteArrayView text)
{
    const auto number = regional::parseFloat(ParsedText(text).view());
    if (!number)
        throw AppError(QStringLiteral("'%1' não é um valor de ponto flutuante válido para o campo '%2'")
                           .arg(shown(text), field.name));
    Value value;
    value.kind = Value::Kind::Number;
    value.number = *number;
    return value;
}

Value integerValue(const FieldDef &field, QByteArrayView text)
{
    const auto number = regional::parseInteger(ParsedText(text).view(), field.minInteger(), field.maxInteger());
    if (!number)
        throw AppError(QStringLiteral("'%1' não é um inteiro válido para o campo '%2'").arg(shown(text), field.name));
    Value value;
    value.kind = Value::Kind::Integer;
    value.integer = *number;
    return value;
}

// Writes the stored form "yyyy-MM-dd" of a date into `out`, ten characters.
void writeIsoDate(const QDate &date, char *out)
{
    int parts[3];
    date.getDate(&parts[0], &parts[1], &parts[2]);
    const int widths[] = { 4, 2, 2 };
    int position = 0;
    for (int i = 0; i < 3; ++i) {
        for (int digit = widths[i] - 1, value = parts[i]; digit >= 0; --digit, value /= 10)
            out[position + digit] = char('0' + value % 10);
        position += widths[i];
        if (i < 2)
            out[position++] = '-';
    }
}

// The bytes of a text slot as the field keeps them: cut to its size, without trailing blanks.
QByteArrayView storedBytes(const FieldDef &field, QByteArrayView text)
{
    if (field.type == FieldType::Text && field.size > 0 && text.size() > field.size)
        text.truncate(field.size);
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return text.first(end);
}

const QList<Layout> &layouts()
{
    static const QList<Layout> all = buildLayouts();
    return all;
}

} // namespace

const Layout &layout(const QString &type)
{
    const int index = layoutIndex(type.toLatin1());
    if (index < 0)
        throw AppError(QStringLiteral("Tipo de registro de atualização desconhecido: '%1'").arg(type));
    return layout(index);
}

const Layout &layout(int index)
{
    return layouts().at(index);
}

// Asked once for every line of a file: the codes are compared as bytes.
int layoutIndex(QByteArrayView type)
{
    static const QList<QByteArray> codes = [] {
        QList<QByteArray> all;
        for (const Layout &candidate : layouts())
            all << candidate.type.toLatin1();
        return all;
    }();
    for (int i = 0; i < codes.size(); ++i)
        if (codes[i] == type)
            return i;
    return -1;
}

QByteArrayView typeOf(QByteArrayView line)
{
    return line.first(std::min<qsizetype>(line.size(), typeLength));
}

QByteArrayView bodyOf(QByteArrayView line)
{
    return cut(line, typeLength + 1, maxBodyLength);
}

QByteArrayView cut(QByteArrayView body, int first, int width)
{
    if (first > body.size())
        return {};
    return body.sliced(first - 1, std::min<qsizetype>(width, body.size() - (first - 1)));
}

// Room for every text of one record: its staged type and body and each of its slots, at three
// bytes of UTF-8 for each byte of the file at most, and a date's ten characters per slot.
constexpr qsizetype textCapacity = 4 * 3 * (typeLength + maxBodyLength);

RecordConverter::RecordConverter(const QDate &today)
    : m_today(today)
{
    m_texts.reserve(textCapacity);
}

void RecordConverter::clear()
{
    m_texts.resize(0); // keeps the reserved room, unlike clear()
}

// The buffer never grows past what it reserved, so the texts handed out before stay where they are.
char *RecordConverter::reserve(qsizetype size)
{
    Q_ASSERT(m_texts.size() + size <= textCapacity);
    const qsizetype start = m_texts.size();
    m_texts.resize(start + size);
    return m_texts.data() + start;
}

QByteArrayView RecordConverter::utf8(QByteArrayView bytes)
{
    const qsizetype start = m_texts.size();
    Q_ASSERT(start + 3 * bytes.size() <= textCapacity);
    cp1252::appendUtf8(bytes, m_texts);
    return QByteArrayView(m_texts.constData() + start, m_texts.size() - start);
}

Value RecordConverter::value(const FieldDef &field, QByteArrayView body, const Slot &slot)
{
    const QByteArrayView text = cut(body, slot.first, slot.width);
    if (text.isEmpty() || (slot.blankIsEmpty && isBlank(text)))
        return {};
    switch (field.type) {
    case FieldType::Number:
        return numberValue(field, text);
    case FieldType::Integer:
        return integerValue(field, text);
    case FieldType::Date: {
        const std::optional<QDate> date = regional::parseDate(ParsedText(text).view(), m_today);
        if (!date)
            throw AppError(QStringLiteral("'%1' não é uma data válida").arg(shown(text)));
        Value value;
        value.kind = Value::Kind::Text;
        char *iso = reserve(10);
        writeIsoDate(*date, iso);
        value.text = QByteArrayView(iso, 10);
        return value;
    }
    default: {
        const QByteArrayView stored = storedBytes(field, text);
        if (stored.isEmpty())
            return {};
        Value value;
        value.kind = Value::Kind::Text;
        value.text = utf8(stored);
        return value;
    }
    }
}

} // namespace updatefile
