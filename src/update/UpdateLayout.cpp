#include "update/UpdateLayout.h"

#include "platform/AppError.h"
#include "platform/Regional.h"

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

bool isBlank(QStringView text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

QVariant numberValue(const FieldDef &field, QStringView text)
{
    // The parser reads the characters in place; `text` outlives the call.
    const auto number = regional::parseFloat(QString::fromRawData(text.data(), text.size()));
    if (!number)
        throw AppError(
            QStringLiteral("'%1' não é um valor de ponto flutuante válido para o campo '%2'").arg(text, field.name));
    return *number;
}

QVariant integerValue(const FieldDef &field, QStringView text)
{
    // The parser reads the characters in place; `text` outlives the call.
    const auto number = regional::parseInteger(
        QString::fromRawData(text.data(), text.size()), field.minInteger(), field.maxInteger());
    if (!number)
        throw AppError(QStringLiteral("'%1' não é um inteiro válido para o campo '%2'").arg(text, field.name));
    return *number;
}

// The stored form "yyyy-MM-dd", written by hand: QDate::toString goes through a printf-style
// formatter, which a full update would call over a million times.
QString isoDate(const QDate &date)
{
    const int parts[] = { date.year(), date.month(), date.day() };
    const int widths[] = { 4, 2, 2 };
    QString text(10, u'-');
    int position = 0;
    for (int i = 0; i < 3; ++i) {
        for (int digit = widths[i] - 1, value = parts[i]; digit >= 0; --digit, value /= 10)
            text[position + digit] = QChar(u'0' + value % 10);
        position += widths[i] + 1;
    }
    return text;
}

QVariant dateValue(QStringView text, const QDate &today)
{
    const std::optional<QDate> date = regional::parseDate(QString::fromRawData(text.data(), text.size()), today);
    if (!date)
        throw AppError(QStringLiteral("'%1' não é uma data válida").arg(text));
    return isoDate(*date);
}

} // namespace

const Layout &layout(const QString &type)
{
    static const QList<Layout> layouts = buildLayouts();
    for (const Layout &candidate : layouts)
        if (candidate.type == type)
            return candidate;
    throw AppError(QStringLiteral("Tipo de registro de atualização desconhecido: '%1'").arg(type));
}

QString typeOf(QStringView line)
{
    return line.left(typeLength).toString();
}

QString bodyOf(QStringView line)
{
    return line.mid(typeLength).left(maxBodyLength).toString();
}

QStringView cut(QStringView body, int first, int width)
{
    if (first > body.size())
        return {};
    return body.mid(first - 1).left(width);
}

QVariant slotValue(const FieldDef &field, QStringView body, const Slot &slot, const QDate &today)
{
    const QStringView text = cut(body, slot.first, slot.width);
    if (text.isEmpty() || (slot.blankIsEmpty && isBlank(text)))
        return {};
    switch (field.type) {
    case FieldType::Number:
        return numberValue(field, text);
    case FieldType::Integer:
        return integerValue(field, text);
    case FieldType::Date:
        return dateValue(text, today);
    default:
        return storedText(field, text);
    }
}

} // namespace updatefile
