#include "platform/Regional.h"

#include <QByteArray>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace regional
{

namespace
{

// Delphi works with 15 significant digits of a double; formatting from those digits (instead of the
// exact binary value) is what makes 1.005 print as "1,01" the way users expect.
constexpr int significantDigits = 15;

// A finite value reduced to its 15 significant decimal digits: |value| = d.ddd... x 10^exponent.
struct DecimalDigits {
    bool negative = false;
    QByteArray digits; // always significantDigits ASCII digits
    int exponent = 0;
};

DecimalDigits toDecimalDigits(double value)
{
    // std::to_chars ignores the C locale, unlike printf, which would print ',' under pt_BR.
    char buffer[64];
    const auto result = std::to_chars(
        buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, significantDigits - 1);
    const QByteArray text(buffer, int(result.ptr - buffer)); // "d.ddddddddddddddde[+-]xx"

    DecimalDigits decimal;
    decimal.negative = std::signbit(value);
    const qsizetype exponentMark = text.indexOf('e');
    decimal.digits = text.left(1) + text.mid(2, exponentMark - 2);
    decimal.exponent = text.mid(exponentMark + 1).toInt();
    return decimal;
}

bool isAllZeros(const QByteArray &digits)
{
    for (char digit : digits) {
        if (digit != '0')
            return false;
    }
    return true;
}

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// What a FormatFloat pattern asks for; other characters in it are not used by the program and are ignored.
struct Pattern {
    int minIntegerDigits = 0;
    bool grouping = false;
    int decimals = 0;
    int fixedDecimals = 0; // decimals written with '0', printed even when zero
};

Pattern parsePattern(const QString &pattern)
{
    Pattern parsed;
    bool afterPoint = false;
    for (QChar c : pattern) {
        if (c == u'.') {
            afterPoint = true;
        } else if (!afterPoint) {
            if (c == u'0')
                ++parsed.minIntegerDigits;
            else if (c == u',')
                parsed.grouping = true;
        } else if (c == u'0' || c == u'#') {
            ++parsed.decimals;
            if (c == u'0')
                parsed.fixedDecimals = parsed.decimals;
        }
    }
    return parsed;
}

// Adds one unit in the last place of a string of digits, growing it when the carry runs off the front.
void incrementDigits(QByteArray &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.prepend('1');
}

// |value| as fixed-point digits rounded half away from zero to `decimals` places.
struct FixedDigits {
    QByteArray integer; // may carry leading zeros
    QByteArray fraction; // exactly `decimals` digits
};

FixedDigits toFixedDigits(const DecimalDigits &decimal, int decimals)
{
    QByteArray all = decimal.digits;
    int integerLength = decimal.exponent + 1;
    if (integerLength <= 0) {
        // 0.00ddd: put zeros in front so the integer part is a single "0".
        all.prepend(QByteArray(1 - integerLength, '0'));
        integerLength = 1;
    }
    const int keptLength = integerLength + decimals;
    if (all.size() <= keptLength)
        all.append(QByteArray(keptLength + 1 - all.size(), '0'));

    QByteArray kept = all.left(keptLength);
    if (all[keptLength] >= '5')
        incrementDigits(kept);
    return { kept.left(kept.size() - decimals), kept.right(decimals) };
}

QString groupThousands(const QString &digits)
{
    QString grouped;
    const qsizetype length = digits.size();
    for (qsizetype i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            grouped += thousandsSeparator;
        grouped += digits[i];
    }
    return grouped;
}

QString formatIntegerPart(QByteArray digits, const Pattern &pattern)
{
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() && digits[firstSignificant] == '0')
        ++firstSignificant;
    digits.remove(0, firstSignificant);
    if (digits.size() < pattern.minIntegerDigits)
        digits.prepend(QByteArray(pattern.minIntegerDigits - digits.size(), '0'));

    const QString text = QString::fromLatin1(digits);
    return pattern.grouping ? groupThousands(text) : text;
}

QString formatFractionPart(QByteArray digits, const Pattern &pattern)
{
    while (digits.size() > pattern.fixedDecimals && digits.endsWith('0'))
        digits.chop(1);
    return QString::fromLatin1(digits);
}

QString joinNumber(bool negative, const QString &integer, const QString &fraction)
{
    QString text;
    if (negative)
        text += u'-';
    text += integer;
    if (!fraction.isEmpty()) {
        text += decimalSeparator;
        text += fraction;
    }
    return text;
}

QByteArray withoutTrailingZeros(QByteArray digits)
{
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    return digits;
}

QString exponentForm(const DecimalDigits &decimal, const QByteArray &digits)
{
    QString text
        = joinNumber(decimal.negative, QString::fromLatin1(digits.left(1)), QString::fromLatin1(digits.mid(1)));
    text += u'E';
    text += QString::number(decimal.exponent);
    return text;
}

QString plainForm(const DecimalDigits &decimal, const QByteArray &digits)
{
    QByteArray integer;
    QByteArray fraction;
    if (decimal.exponent >= 0) {
        integer = digits.left(decimal.exponent + 1);
        if (integer.size() < decimal.exponent + 1)
            integer.append(QByteArray(decimal.exponent + 1 - integer.size(), '0'));
        fraction = digits.mid(decimal.exponent + 1);
    } else {
        integer = "0";
        fraction = QByteArray(-decimal.exponent - 1, '0') + digits;
    }
    return joinNumber(decimal.negative, QString::fromLatin1(integer), QString::fromLatin1(fraction));
}

// Blanks accepted around numbers and date parts: plain spaces, as typed in the program's fields.
qsizetype skipSpaces(QStringView text, qsizetype position)
{
    while (position < text.size() && text[position] == u' ')
        ++position;
    return position;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Consumes a run of ASCII digits starting at `position` and returns them.
// Digits and numbers are gathered in std::string: short ones stay in its inline buffer, so parsing the
// usual texts allocates nothing (a full update parses some six million of them).
std::string takeDigits(QStringView text, qsizetype &position)
{
    std::string digits;
    while (position < text.size() && isAsciiDigit(text[position]))
        digits += char(text[position++].unicode());
    return digits;
}

std::optional<double> toDouble(const std::string &ascii)
{
    double value = 0;
    const char *end = ascii.data() + ascii.size();
    const auto result = std::from_chars(ascii.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The usual number, of at most 15 digits with at most 22 of them after the separator, computed
// directly: its digits as a whole number and the power of ten it is divided by are both exact doubles,
// and a division of exact doubles is correctly rounded, as std::from_chars is, so both give the very
// same double. A full update reads millions of such numbers. nullopt for any other number.
std::optional<double> exactQuotient(const std::string &integer, const std::string &fraction)
{
    constexpr std::size_t maxDigits = 15; // below 2^53, so every such whole number is an exact double
    constexpr std::size_t maxFraction = 22; // 10^22 is the largest power of ten that is an exact double
    if (integer.size() + fraction.size() > maxDigits || fraction.size() > maxFraction)
        return std::nullopt;
    double mantissa = 0;
    for (const std::string *digits : { &integer, &fraction })
        for (char digit : *digits)
            mantissa = mantissa * 10 + (digit - '0');
    double divisor = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i)
        divisor *= 10;
    return mantissa / divisor;
}

// One date part: 1 to `maxDigits` ASCII digits with optional spaces around; -1 when malformed.
struct DatePart {
    int value = -1;
    qsizetype digitCount = 0;
};

DatePart parseDatePart(QStringView part, qsizetype maxDigits)
{
    qsizetype position = skipSpaces(part, 0);
    const std::string digits = takeDigits(part, position);
    position = skipSpaces(part, position);
    if (position != part.size() || digits.empty() || qsizetype(digits.size()) > maxDigits)
        return {};
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return { value, qsizetype(digits.size()) };
}

// The common form dd/mm/yyyy read in place, without splitting; nullopt when the text has another
// shape (the general reading then decides), an invalid date when it has this shape but no such day.
std::optional<QDate> exactShortDate(QStringView text)
{
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return std::nullopt;
    const auto number = [&](int first, int count) {
        int value = 0;
        for (int i = first; i < first + count; ++i) {
            if (!isAsciiDigit(text[i]))
                return -1;
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    const int day = number(0, 2);
    const int month = number(3, 2);
    const int year = number(6, 4);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    return QDate(year, month, day);
}

// Places a year written with one or two digits in the 100-year window [todayYear-50, todayYear+49].
int expandTwoDigitYear(int shortYear, int todayYear)
{
    const int windowStart = todayYear - 50;
    int year = windowStart - windowStart % 100 + shortYear;
    if (year < windowStart)
        year += 100;
    return year;
}

} // namespace

QString formatFloat(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);

    const Pattern parsed = parsePattern(pattern);
    const DecimalDigits decimal = toDecimalDigits(value);
    const FixedDigits fixed = toFixedDigits(decimal, parsed.decimals);
    const bool negative = decimal.negative && !isAllZeros(fixed.integer + fixed.fraction);
    return joinNumber(negative, formatIntegerPart(fixed.integer, parsed), formatFractionPart(fixed.fraction, parsed));
}

QString floatToStr(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return QStringLiteral("0"); // also for -0.0, which users never expect to see signed

    const DecimalDigits decimal = toDecimalDigits(value);
    const QByteArray digits = withoutTrailingZeros(decimal.digits);
    if (decimal.exponent >= significantDigits || decimal.exponent < -4)
        return exponentForm(decimal, digits);
    return plainForm(decimal, digits);
}

QString dateToStr(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Built by hand: the day and month order must not follow the machine locale.
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.year(), 4, 10, QChar(u'0'));
}

QString timeToStr(const QTime &time)
{
    if (!time.isValid())
        return {};
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour(), 2, 10, QChar(u'0'))
        .arg(time.minute(), 2, 10, QChar(u'0'))
        .arg(time.second(), 2, 10, QChar(u'0'));
}

std::optional<double> parseFloat(QStringView text)
{
    qsizetype position = skipSpaces(text, 0);
    bool negative = false;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
        negative = text[position++] == u'-';

    const std::string integer = takeDigits(text, position);
    std::string fraction;
    if (position < text.size() && text[position] == decimalSeparator)
        fraction = takeDigits(text, ++position);
    if (integer.empty() && fraction.empty())
        return std::nullopt;

    std::string exponent;
    if (position < text.size() && (text[position] == u'e' || text[position] == u'E')) {
        ++position;
        if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
            exponent += char(text[position++].unicode());
        const std::string exponentDigits = takeDigits(text, position);
        if (exponentDigits.empty())
            return std::nullopt;
        exponent += exponentDigits;
    }
    if (skipSpaces(text, position) != text.size())
        return std::nullopt;

    if (exponent.empty())
        if (const auto exact = exactQuotient(integer, fraction))
            return negative ? -*exact : *exact;
    // Rebuilt in the C form std::from_chars reads, which never depends on the locale.
    std::string ascii
        = (integer.empty() ? std::string("0") : integer) + '.' + (fraction.empty() ? std::string("0") : fraction);
    if (!exponent.empty())
        ascii += 'e' + exponent;
    const std::optional<double> magnitude = toDouble(ascii);
    if (!magnitude)
        return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

std::optional<qint64> parseInteger(QStringView text, qint64 min, qint64 max)
{
    qsizetype position = skipSpaces(text, 0);
    bool negative = false;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
        negative = text[position++] == u'-';
    if (position == text.size())
        return std::nullopt;

    // Accumulated unsigned and checked before every digit, so any number of leading zeros is fine and
    // nothing overflows.
    const quint64 limit = negative ? quint64(-(min + 1)) + 1 : quint64(max);
    quint64 magnitude = 0;
    for (; position < text.size(); ++position) {
        if (!isAsciiDigit(text[position]))
            return std::nullopt;
        const quint64 digit = text[position].unicode() - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? qint64(~magnitude + 1) : qint64(magnitude);
}

std::optional<qint32> parseInt(const QString &text)
{
    const auto number = parseInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return number ? std::optional<qint32>(qint32(*number)) : std::nullopt;
}

std::optional<QDate> parseDate(QStringView text, const QDate &today)
{
    if (const auto date = exactShortDate(text))
        return date->isValid() ? date : std::nullopt;
    const QList<QStringView> parts = text.split(u'/');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;

    const DatePart day = parseDatePart(parts[0], 2);
    const DatePart month = parseDatePart(parts[1], 2);
    if (day.value < 0 || month.value < 0)
        return std::nullopt;

    int year = today.year();
    if (parts.size() == 3) {
        const DatePart written = parseDatePart(parts[2], 4);
        if (written.value < 0)
            return std::nullopt;
        year = written.digitCount <= 2 ? expandTwoDigitYear(written.value, today.year()) : written.value;
    }

    const QDate date(year, month.value, day.value);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace regional
