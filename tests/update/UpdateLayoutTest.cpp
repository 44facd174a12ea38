#include "update/UpdateLayout.h"
#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

using namespace updatefile;

namespace
{

const QDate today(2014, 6, 1);

// The slot of `field` in the layout of `type`.
const Slot &slotOf(const QString &type, const QString &field)
{
    for (const Slot &slot : layout(type).fieldSlots)
        if (slot.field == field)
            return slot;
    throw AppError(QStringLiteral("sem campo ") + field);
}

const FieldDef &fieldOf(const QString &type, const QString &field)
{
    return *TDados::declaration(layout(type).table)->field(field);
}

// The value the converter stores for a slot of `body`, as the table layer would hold it.
QVariant slotValue(const FieldDef &field, const QString &body, const Slot &slot, const QDate &day)
{
    RecordConverter converter(day);
    const Value value = converter.value(field, cp1252::encode(body), slot);
    switch (value.kind) {
    case Value::Kind::Text:
        return QString::fromUtf8(value.text);
    case Value::Kind::Number:
        return value.number;
    case Value::Kind::Integer:
        return value.integer;
    case Value::Kind::Empty:
        break;
    }
    return {};
}

// A body with `text` at the slot of `field`, blanks before it.
QString bodyWith(const QString &type, const QString &field, const QString &text)
{
    return QString(slotOf(type, field).first - 1, u' ') + text;
}

// The stored value as text ("NULL" when the field stays empty), or the error's message.
QString converted(const QString &type, const QString &field, const QString &body)
{
    try {
        const QVariant value = slotValue(fieldOf(type, field), body, slotOf(type, field), today);
        if (!value.isValid())
            return QStringLiteral("NULL");
        return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString();
    } catch (const AppError &error) {
        return error.message();
    }
}

struct Case {
    const char *type;
    const char *field;
    QString slot; // what stands at the slot's first column, to the end of the body
    QString expected; // stored value, "NULL", or the error message
};

} // namespace

TEST(UpdateLayout, SlotConversions)
{
    const QString blanks10(10, u' ');
    const QString contact40 = QStringLiteral("MARIA DA CONCEIÇÃO GONÇALVES DE ARAÚJO"); // 38 + 2 blanks below
    const Case cases[] = {
        // Numbers: the regional comma, an optional exponent, blanks around; no thousands separator.
        { "PRO", "PRECO1", u"   1234,50"_qs, u"1234.5"_qs },
        { "PRO", "PRECO1", u"   1234.50"_qs,
            u"'   1234.50' não é um valor de ponto flutuante válido para o campo 'PRECO1'"_qs },
        { "PRO", "PRECO1", u"  1.234,50"_qs,
            u"'  1.234,50' não é um valor de ponto flutuante válido para o campo 'PRECO1'"_qs },
        { "PRO", "PRECO1", u"    -2,5e3"_qs, u"-2500"_qs },
        { "PRO", "PRECO1", u"12,5      "_qs, u"12.5"_qs },
        { "PRO", "PRECO1", blanks10,
            u"'          ' não é um valor de ponto flutuante válido para o campo 'PRECO1'"_qs },
        // The discount is the one number slot that may be blank.
        { "PRO", "DESCONTO", blanks10, u"NULL"_qs },
        { "PRO", "DESCONTO", u"      5,5 "_qs, u"5.5"_qs },
        { "PRO", "DESCONTO", u"   abc    "_qs,
            u"'   abc    ' não é um valor de ponto flutuante válido para o campo 'DESCONTO'"_qs },
        // Integers: right-aligned or zero-padded, nothing after the digits.
        { "CTA", "CONTROLE", u"        42"_qs, u"42"_qs },
        { "CTA", "CONTROLE", u"0000000042"_qs, u"42"_qs },
        { "CTA", "CONTROLE", u"42        "_qs, u"'42        ' não é um inteiro válido para o campo 'CONTROLE'"_qs },
        { "CTA", "CONTROLE", blanks10, u"'          ' não é um inteiro válido para o campo 'CONTROLE'"_qs },
        // "VEN" carries its key as a number.
        { "VEN", "CONTROLE", u"42        "_qs, u"42"_qs },
        // Dates: dd/mm/yyyy, a two-digit year within the hundred years from 50 years back.
        { "CTA", "VENCTO", u"01/02/2014"_qs, u"2014-02-01"_qs },
        { "CTA", "VENCTO", u"  1/2/14  "_qs, u"2014-02-01"_qs },
        { "CTA", "VENCTO", u"01/02/64  "_qs, u"1964-02-01"_qs },
        { "CTA", "VENCTO", u"01/02/63  "_qs, u"2063-02-01"_qs },
        { "CTA", "VENCTO", u"31/02/2014"_qs, u"'31/02/2014' não é uma data válida"_qs },
        { "CTA", "VENCTO", u"2014-02-01"_qs, u"'2014-02-01' não é uma data válida"_qs },
        { "CTA", "VENCTO", blanks10, u"'          ' não é uma data válida"_qs },
        // Text stands as written, cut to the field's size, without its trailing blanks (the leading
        // ones stay); a slot of blanks is an empty text.
        { "CLI", "NOME", u" JOSÉ  "_qs, u" JOSÉ"_qs },
        { "CLI", "NOME", u"      "_qs, u"NULL"_qs },
        { "CLI", "CONTATO", contact40 + u"  "_qs, contact40.left(20) },
        { "CLI", "CEP", u"12345678  "_qs, u"12345678"_qs },
        // A slot the end of the line cuts short reads as the part present.
        { "PRO", "PRECO1", u"  12"_qs, u"12"_qs },
        { "CTA", "CONTROLE", u"  7"_qs, u"7"_qs },
        // The receivables' control number fills its ten digits, past the 32-bit range.
        { "CTA", "CONTROLE", u"2147483648"_qs, u"2147483648"_qs },
        { "CTA", "CONTROLE", u"9999999999"_qs, u"9999999999"_qs },
        { "CLI", "NOME", u"ANA"_qs, u"ANA"_qs },
    };
    for (const Case &c : cases) {
        const QString type = QString::fromLatin1(c.type);
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(converted(type, field, bodyWith(type, field, c.slot)), c.expected)
            << c.type << " " << c.field << " [" << qPrintable(c.slot) << "]";
    }
}

// A slot that begins after the end of the line leaves the field empty, whatever its kind.
TEST(UpdateLayout, SlotAfterTheEndOfTheLineIsEmpty)
{
    for (const char *field : { "PRECO1", "CODIGO", "ESTOQUE_DEPOSITO" })
        EXPECT_EQ(converted(u"PRO"_qs, QString::fromLatin1(field), QString()), u"NULL"_qs) << field;
    const QString shortBody(slotOf(u"CTA"_qs, u"VENCTO"_qs).first - 1, u'x');
    EXPECT_EQ(converted(u"CTA"_qs, u"VENCTO"_qs, shortBody), u"NULL"_qs);
    EXPECT_EQ(converted(u"CTA"_qs, u"CONTROLE"_qs, QString()), u"NULL"_qs);
}

TEST(UpdateLayout, CuttingSlots)
{
    EXPECT_EQ(cut("ABCDEF", 2, 3).toByteArray(), "BCD");
    EXPECT_EQ(cut("ABCDEF", 5, 3).toByteArray(), "EF");
    EXPECT_TRUE(cut("ABCDEF", 7, 3).isEmpty());
    EXPECT_EQ(cut("ABCDEF", 6, 3).toByteArray(), "F");
}

TEST(UpdateLayout, TypeAndBodyOfALine)
{
    const QByteArray longLine = "CLI" + QByteArray(999, 'a') + "bcd"; // 1005 characters
    EXPECT_EQ(typeOf(longLine).toByteArray(), "CLI");
    EXPECT_EQ(bodyOf(longLine).toByteArray(), QByteArray(999, 'a') + "b"); // columns 4-1003
    EXPECT_EQ(typeOf("PRO").toByteArray(), "PRO");
    EXPECT_TRUE(bodyOf("PRO").isEmpty());
    EXPECT_EQ(typeOf("cli000001").toByteArray(), "cli");
    EXPECT_EQ(typeOf("PR").toByteArray(), "PR");
    EXPECT_TRUE(typeOf("").isEmpty());
    EXPECT_EQ(layoutIndex("CLI"), layoutIndex(QByteArray("CLI000001").first(3)));
    EXPECT_EQ(layoutIndex("cli"), -1);
    EXPECT_EQ(layoutIndex("PR"), -1);
    EXPECT_THROW(layout(u"cli"_qs), AppError);
}

// Every slot names a declared field of its table, slots do not overlap, and each layout ends where
// the head office's file ends it.
TEST(UpdateLayout, LayoutsMatchTheDeclaredTablesAndTheFileWidths)
{
    const QList<QPair<QString, int>> bodyLengths = {
        { u"CLI"_qs, 608 },
        { u"PRO"_qs, 260 },
        { u"CTA"_qs, 82 },
        { u"VEN"_qs, 92 },
        { u"ITE"_qs, 182 },
        { u"FOR"_qs, 46 },
        { u"TIP"_qs, 40 },
        { u"TBL"_qs, 42 },
        { u"TBI"_qs, 32 },
        { u"PAR"_qs, 52 },
    };
    for (const auto &[type, length] : bodyLengths) {
        const Layout &l = layout(type);
        int end = 0;
        for (const Slot &slot : l.fieldSlots) {
            EXPECT_NE(TDados::declaration(l.table)->field(slot.field), nullptr)
                << qPrintable(type) << qPrintable(slot.field);
            EXPECT_GT(slot.first, end) << qPrintable(type) << " " << qPrintable(slot.field);
            end = slot.first + slot.width - 1;
        }
        EXPECT_EQ(end, length) << qPrintable(type);
    }
    EXPECT_EQ(layout(u"CID"_qs).fieldSlots.first().width, maxBodyLength);
    // "CLI" skips body columns 369-388.
    EXPECT_EQ(slotOf(u"CLI"_qs, u"PRACA"_qs).first, 389);
}

// An oracle written apart from the regional parsers: the accepted forms as regular expressions, the
// value of a number by the C library's correctly rounded strtod (the tests run in the C locale), the
// date by QDate after the two-digit-year window. A number that does not fit a double (strtod's range
// error, overflow or underflow) is refused; a date may leave out its year, which is then this year's.
std::optional<double> oracleNumber(const QString &text)
{
    static const QRegularExpression form(u"^ *([+-]?(?:[0-9]+,?[0-9]*|,[0-9]+)(?:[eE][+-]?[0-9]+)?) *$"_qs);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray c = match.captured(1).replace(u',', u'.').toLatin1();
    errno = 0;
    const double value = std::strtod(c.constData(), nullptr);
    if (errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QDate> oracleDate(const QString &text, const QDate &now)
{
    static const QRegularExpression form(u"^ *([0-9]{1,2}) */ *([0-9]{1,2}) *(?:/ *([0-9]{1,4}) *)?$"_qs);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString yearText = match.captured(3);
    int year = yearText.isEmpty() ? now.year() : yearText.toInt();
    if (!yearText.isEmpty() && yearText.size() <= 2) {
        const int first = now.year() - 50; // the window's first year
        year += first - first % 100;
        if (year < first)
            year += 100;
    }
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid() || year < 1)
        return std::nullopt;
    return date;
}

// Numbers and dates in the head office's usual forms are read by a fast path of their own; whatever
// the text, the value or the refusal must be the one the oracle gives.
TEST(UpdateLayout, NumbersAndDatesAgreeWithAnIndependentOracle)
{
    std::mt19937 random(7);
    const QString numberAlphabet = u"0123456789   ,,--+.eE"_qs;
    const QString dateAlphabet = u"0123456789//  "_qs;
    const auto randomText = [&](const QString &alphabet, int maxLength) {
        QString text;
        for (int n = std::uniform_int_distribution<int>(1, maxLength)(random); n > 0; --n)
            text += alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)];
        return text;
    };
    QStringList numbers = { u"   1234,50"_qs, u"-0,0"_qs, u"0,1"_qs, u"  9007199254740993"_qs, u"1,"_qs, u",5"_qs,
        u"123456789012345678901234567890123"_qs, u"99999999999999999999,9999999999"_qs, u"1e400"_qs, u"1,5e-3"_qs,
        // Around the limits of the direct computation: 15 digits, 22 after the separator.
        u"999999999999999"_qs, u"9999999999999999"_qs, u"0,123456789012345"_qs, u"0,0000000000000000000001"_qs,
        u"0,00000000000000000000001"_qs, u"-12345678,9012345"_qs };
    for (int i = 0; i < 20000; ++i)
        numbers << randomText(numberAlphabet, 10);
    const FieldDef &price = fieldOf(u"PRO"_qs, u"PRECO1"_qs);
    for (const QString &text : numbers) {
        const auto expected = oracleNumber(text);
        try {
            const QVariant value = slotValue(price, text, Slot { 1, int(text.size()), u"PRECO1"_qs }, today);
            ASSERT_TRUE(expected.has_value()) << qPrintable(text);
            const double actual = value.toDouble();
            EXPECT_EQ(std::memcmp(&actual, &*expected, sizeof actual), 0) << qPrintable(text);
        } catch (const AppError &) {
            EXPECT_FALSE(expected.has_value()) << qPrintable(text);
        }
    }

    QStringList dates = { u"01/02/2014"_qs, u"29/02/2012"_qs, u"29/02/2013"_qs, u"00/01/2014"_qs, u"01/13/2014"_qs,
        u"01/01/0000"_qs, u"31/12/9999"_qs, u"1/2/2014  "_qs, u"1/2/63"_qs, u"1/2/64"_qs };
    for (int i = 0; i < 20000; ++i)
        dates << randomText(dateAlphabet, 10);
    const FieldDef &due = fieldOf(u"CTA"_qs, u"VENCTO"_qs);
    for (const QString &text : dates) {
        const auto expected = oracleDate(text, today);
        try {
            const QVariant value = slotValue(due, text, Slot { 1, int(text.size()), u"VENCTO"_qs }, today);
            ASSERT_TRUE(expected.has_value()) << qPrintable(text);
            EXPECT_EQ(value.toString(), expected->toString(Qt::ISODate)) << qPrintable(text);
        } catch (const AppError &) {
            EXPECT_FALSE(expected.has_value()) << qPrintable(text);
        }
    }
}
