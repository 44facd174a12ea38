/*
 * Checks the conversions between values and Brazilian-style text in both directions: numbers with
 * a decimal comma and dots between thousands, and dates as day/month/year. Most tests walk a table
 * of cases, with the input put in the trace so that a failure names its row. The formatting
 * functions return text for whatever they are given, while the parsers return an optional that is
 * empty for input they refuse. Results must depend on the arguments alone: the default QLocale has
 * no say, and parseDate is handed the current day.
 */
#include "platform/Regional.h"

#include "support/QStringPrinting.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Readable dates in failure messages; found by argument-dependent lookup, as QDate lives in the
// global namespace.
static void PrintTo(const QDate &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("invalid date"));
}

namespace
{

struct FormatCase {
    const char *pattern;
    double value;
    const char *expected;
};

// Runs each row through formatFloat. The checks are EXPECT, so one wrong row does not hide those
// after it. The traced value has six decimals, as std::to_string writes it.
void expectFormats(const std::vector<FormatCase> &cases)
{
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + std::to_string(c.value));
        EXPECT_EQ(regional::formatFloat(QString::fromLatin1(c.pattern), c.value).toStdString(), c.expected);
    }
}

// A comma in the pattern turns grouping on, but its position does not set the group size:
// "###,###0.00" still gives groups of three. Zeros before the point are the least number of
// integer digits, and those after it the fixed number of decimals.
TEST(FormatFloat, GroupsThousandsWithDotAndUsesDecimalComma)
{
    expectFormats({
        { "###,##0.00", 1234.5, "1.234,50" },
        { "###,##0.00", 0.5, "0,50" },
        { "###,##0.00", 0, "0,00" },
        { "###,##0.00", 123, "123,00" },
        { "###,##0.00", 1234567.891, "1.234.567,89" },
        { "###,##0.00", 1e15, "1.000.000.000.000.000,00" },
        { "###,##0.000", 2, "2,000" },
        { "###,##0.000", 1234.5678, "1.234,568" },
        { "###,###0.00", 1234567.891, "1.234.567,89" },
        { "###,###0.00", 123, "123,00" },
        { "###,###,##0.00", 10000000, "10.000.000,00" },
        { "###,##0.0", 1234.56, "1.234,6" },
    });
}

// Grouping has to come from the pattern alone, so the same 10000000 that prints with dots under a
// comma pattern prints as one run of digits here.
TEST(FormatFloat, WithoutCommaDoesNotGroup)
{
    expectFormats({
        { "#####0.00", 12.5, "12,50" },
        { "#####0.00", 10000000, "10000000,00" }, // wider than the pattern: all digits are kept
        { "#####0.000", 0.0005, "0,001" },
        { "##0.0", 0.5, "0,5" },
        { "##0.0", 1234.5, "1234,5" },
    });
}

// The minus sign is not counted in the width: -42 keeps six digits and becomes seven characters.
// The zeros are a minimum, so a seven-digit number is not cut.
TEST(FormatFloat, ZeroPadsToTheCountOfIntegerZeros)
{
    expectFormats({
        { "000000", 42, "000042" },
        { "000000", 0, "000000" },
        { "000000", 0.4, "000000" },
        { "000000", 1234567, "1234567" },
        { "000000", -42, "-000042" },
    });
}

TEST(FormatFloat, RoundsHalfAwayFromZeroOnFifteenSignificantDigits)
{
    // The binary doubles behind 1.005, 0.285 and 2.675 are slightly below the half; the user sees
    // the decimal text, so the half must still round up.
    expectFormats({
        { "###,##0.00", 1.005, "1,01" },
        { "###,##0.00", 0.285, "0,29" },
        { "###,##0.00", 2.675, "2,68" },
        { "###,##0.00", 0.125, "0,13" },
        { "###,##0.00", -0.125, "-0,13" },
        { "###,##0.00", 0.1 + 0.2, "0,30" },
        { "###,##0.00", 0.124, "0,12" },
        { "000000", 2.5, "000003" },
        { "000000", -2.5, "-000003" },
        { "##0.0", 99.96, "100,0" },
        { "###,##0.00", 999999.999, "1.000.000,00" }, // the carry adds a digit and a group
        { "#####0.00", 12345678901234567.0, "12345678901234600,00" },
    });
}

// The sign is decided after rounding: -0.005 becomes -0,01 and keeps it, while -0.001 has no digit
// left other than zero and must not print as -0,00.
TEST(FormatFloat, NegativeValuesGetLeadingMinusUnlessTheyRoundToZero)
{
    expectFormats({
        { "###,##0.00", -1234.5, "-1.234,50" },
        { "#####0.000", -3.14159, "-3,142" },
        { "###,##0.00", -0.005, "-0,01" },
        { "###,##0.00", -0.001, "0,00" },
        { "###,##0.00", -0.0, "0,00" },
        { "000000", -0.4, "000000" },
    });
}

TEST(FormatFloat, NonFiniteValues)
{
    // The pattern has no influence on these values: no decimals, padding or grouping are applied.
    const QString pattern = QStringLiteral("###,##0.00");
    EXPECT_EQ(regional::formatFloat(pattern, std::numeric_limits<double>::quiet_NaN()), u"NAN");
    EXPECT_EQ(regional::formatFloat(pattern, std::numeric_limits<double>::infinity()), u"INF");
    EXPECT_EQ(regional::formatFloat(pattern, -std::numeric_limits<double>::infinity()), u"-INF");
}

TEST(FloatToStr, GeneralFormWithFifteenSignificantDigits)
{
    // Plain notation covers 0.0001 up to just below 1e15; outside that range the exponent form is
    // used, written without a plus sign or padding zeros. Trailing zeros are dropped, so 0.1 + 0.2
    // reads 0,3.
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        { 1234.5, "1234,5" },
        { 0.1, "0,1" },
        { -3, "-3" },
        { 100, "100" },
        { 0, "0" },
        { -0.0, "0" },
        { 0.1 + 0.2, "0,3" },
        { 1.0 / 3, "0,333333333333333" },
        { -2.0 / 3, "-0,666666666666667" },
        { 999999999999999, "999999999999999" },
        { 123456789.125, "123456789,125" },
        { 0.0001, "0,0001" },
        { 0.00012345, "0,00012345" },
        { 1e15, "1E15" },
        { 999999999999999.9, "1E15" }, // rounds to 15 digits first, then picks the form
        { 1.5e15, "1,5E15" },
        { -1.5e20, "-1,5E20" },
        { 123456789012345678.0, "1,23456789012346E17" },
        { 1e100, "1E100" },
        { 1e-5, "1E-5" },
        { 1.25e-7, "1,25E-7" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(regional::floatToStr(c.value).toStdString(), c.expected);
    }
}

TEST(DateTimeToStr, UsesFixedBrazilianFormats)
{
    EXPECT_EQ(regional::dateToStr(QDate(2014, 3, 5)), u"05/03/2014");
    EXPECT_EQ(regional::dateToStr(QDate(1999, 12, 31)), u"31/12/1999");
    EXPECT_EQ(regional::dateToStr(QDate()), u"");
    // 30 February makes an invalid QDate, which prints as empty text just like a null one.
    EXPECT_EQ(regional::dateToStr(QDate(2014, 2, 30)), u"");

    EXPECT_EQ(regional::timeToStr(QTime(9, 5, 3)), u"09:05:03");
    EXPECT_EQ(regional::timeToStr(QTime(23, 59, 59)), u"23:59:59");
    // Midnight is a valid time and must not be confused with the null QTime below, which prints as
    // nothing.
    EXPECT_EQ(regional::timeToStr(QTime(0, 0)), u"00:00:00");
    EXPECT_EQ(regional::timeToStr(QTime()), u"");
}

TEST(Regional, IgnoresTheDefaultQLocale)
{
    // A default-constructed QLocale copies the current default, which is kept here to be put back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString formatted = regional::formatFloat(QStringLiteral("###,##0.00"), 1234.5);
    const QString general = regional::floatToStr(0.5);
    const std::optional<double> parsed = regional::parseFloat(QStringLiteral("1234,5"));
    const QString date = regional::dateToStr(QDate(2014, 3, 5));
    // The default locale is shared by the whole process, so it is restored as soon as the results
    // are collected; otherwise later tests would run under the US one.
    QLocale::setDefault(previous);

    // US conventions would have given 1,234.50.
    EXPECT_EQ(formatted, u"1.234,50");
    EXPECT_EQ(general, u"0,5");
    EXPECT_EQ(parsed, 1234.5);
    EXPECT_EQ(date, u"05/03/2014");
}

// Blanks are allowed at both ends, and digits may be missing on one side of the comma, but not on
// both.
TEST(ParseFloat, AcceptsRegionalNumbers)
{
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        { "1234,50", 1234.5 },
        { "   1234,50", 1234.5 },
        { "1234,50   ", 1234.5 },
        { "12", 12 },
        { "000012", 12 },
        { "-7,25", -7.25 },
        { "+3", 3 },
        { ",5", 0.5 },
        { "5,", 5 },
        { "1,5E3", 1500 },
        { "2e-2", 0.02 },
        { "1E+2", 100 },
        { "-1,5e3", -1500 },
        { "0", 0 },
        { "0,1", 0.1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> parsed = regional::parseFloat(QString::fromLatin1(c.text));
        // Stops before the dereference below, which is undefined on an empty optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(ParseFloat, RejectsAnythingElse)
{
    // UTF-16 literals are needed because the Arabic-Indic digits do not exist in Latin-1.
    // Thousands dots are refused, so grouped output of formatFloat does not read back, and 1e400,
    // beyond the range of a double, must be refused and not become infinity.
    const char16_t *const cases[] = {
        u"", u"     ", u"1234.50", u"1.234,50", u"1,2,3", u"abc", u"12a", u"1 2", u"- 5", u"1,5E", u"E3", u",", u"+",
        u"-", u"1e400", u"1,5E3,0", u"--1", u"\u0661\u0662", // Arabic-Indic digits
    };
    for (const char16_t *text : cases) {
        const QString input = QString::fromUtf16(text);
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(regional::parseFloat(input), std::nullopt);
    }
}

TEST(ParseInt, AcceptsLeadingBlanksAndZeros)
{
    // Overflow is judged by value, not by length: the 22-character row is still the largest
    // qint32. The minimum must be accepted although its digits without the sign exceed the
    // maximum.
    const struct {
        const char *text;
        qint32 expected;
    } cases[] = {
        { "42", 42 },
        { "   42", 42 },
        { "000042", 42 },
        { "-7", -7 },
        { "+7", 7 },
        { "-0", 0 },
        { "0000000000002147483647", 2147483647 },
        { "-2147483648", std::numeric_limits<qint32>::min() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(regional::parseInt(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(ParseInt, RejectsTrailingBlanksDecimalsAndOverflow)
{
    // Unlike parseFloat, trailing blanks are refused here. The twenty-digit row is too large even
    // for a 64-bit integer, so a wider intermediate type alone would not catch it.
    const char *const cases[] = {
        "42  ",
        "",
        "   ",
        "4,2",
        "4.2",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "-",
        "+",
        "- 7",
        "1e3",
        "0x10",
        "4 2",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(regional::parseInt(QString::fromLatin1(text)), std::nullopt);
    }
}

// The current day is part of the case because it supplies a missing year and places a short one;
// fixed days keep the results independent of the clock.
struct DateCase {
    const char *text;
    QDate today;
    QDate expected;
};

TEST(ParseDate, ReadsDayMonthYear)
{
    const QDate today(2026, 6, 15);
    const DateCase cases[] = {
        { "05/03/2014", today, QDate(2014, 3, 5) },
        { "5/3/2014", today, QDate(2014, 3, 5) },
        { "  05/03/2014  ", today, QDate(2014, 3, 5) },
        { "05 / 03 / 2014", today, QDate(2014, 3, 5) },
        { "31/12/1999", today, QDate(1999, 12, 31) },
        { "1/1/0014", today, QDate(14, 1, 1) }, // three or four digits are taken as written
        { "1/1/014", today, QDate(14, 1, 1) },
        { "05/03", today, QDate(2026, 3, 5) },
        { "29/02/2024", today, QDate(2024, 2, 29) },
        { "29/02/2000", today, QDate(2000, 2, 29) },
        { "29/02", QDate(2024, 1, 1), QDate(2024, 2, 29) },
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(regional::parseDate(QString::fromLatin1(c.text), c.today), c.expected);
    }
}

// The window runs from 50 years before the current year to 49 after it. With 2026, 76 becomes 1976
// but 75 becomes 2075; a single digit is treated the same way, so 5 becomes 2005.
TEST(ParseDate, PlacesShortYearsInTheFiftyYearWindow)
{
    const QDate today(2026, 6, 15); // window 1976..2075
    const QDate turnOfCentury(2000, 1, 1); // window 1950..2049
    const DateCase cases[] = {
        { "05/03/14", today, QDate(2014, 3, 5) },
        { "01/01/76", today, QDate(1976, 1, 1) },
        { "01/01/75", today, QDate(2075, 1, 1) },
        { "31/12/99", today, QDate(1999, 12, 31) },
        { "01/01/00", today, QDate(2000, 1, 1) },
        { "01/01/5", today, QDate(2005, 1, 1) },
        { "29/02/24", today, QDate(2024, 2, 29) },
        { "01/01/49", turnOfCentury, QDate(2049, 1, 1) },
        { "01/01/50", turnOfCentury, QDate(1950, 1, 1) },
        { "01/01/00", turnOfCentury, QDate(2000, 1, 1) },
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " today " + c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(regional::parseDate(QString::fromLatin1(c.text), c.today), c.expected);
    }
}

TEST(ParseDate, RejectsMalformedTextAndImpossibleDates)
{
    const QDate today(2026, 6, 15);
    // Day and month take at most two digits and the year at most four. Short years are expanded
    // before the calendar check: 29/02/23 means 2023, which has no 29 February. Blanks may
    // surround a part but not split it, as in "20 14".
    const char *const cases[] = {
        "29/02/2023",
        "29/02/23",
        "29/02/1900",
        "31/02/2014",
        "31/04/2014",
        "0/1/2014",
        "32/01/2014",
        "01/13/2014",
        "01/00/2014",
        "1/1/0000",
        "1/1/20145",
        "001/01/2014",
        "01/001/2014",
        "",
        "   ",
        "05-03-2014",
        "05.03.2014",
        "05/03/2014/1",
        "a5/03/2014",
        "05//2014",
        "/03/2014",
        "05/03/",
        "05",
        "-5/03/2014",
        "+5/03/2014",
        "05/03/20 14",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(regional::parseDate(QString::fromLatin1(text), today), std::nullopt);
    }
    // Two parts take today's year, so 29/02 is only valid in a leap year.
    EXPECT_EQ(regional::parseDate(QStringLiteral("29/02"), today), std::nullopt);
}

} // namespace
