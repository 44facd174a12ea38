#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <optional>

// Brazilian regional settings, fixed in code. The program's files and screens always use these
// conventions, so the result must never depend on the machine's locale (LC_ALL, QLocale default).
namespace regional
{

inline constexpr char16_t decimalSeparator = u',';
inline constexpr char16_t thousandsSeparator = u'.';

// Formats like Delphi's FormatFloat for the patterns the program uses: "###,##0.00", "###,##0.000",
// "###,###0.00", "###,###,##0.00", "###,##0.0", "##0.0", "#####0.00", "#####0.000", "000000".
// In a pattern, "," anywhere in the integer part means: group the integer digits by three with '.';
// "." is the decimal point, output as ','; the count of '0'/'#' after the point is the number of
// decimals ('0' always printed, '#' dropped when a trailing zero); the count of '0' before the point
// is the minimum number of integer digits (zero-padded: "000000" formats 42 as "000042", and
// "##0.0" formats 0.5 as "0,5").
// Rounding: first to 15 significant digits (as the double would print), then to the pattern's
// decimals, half away from zero on that decimal text (1.005 -> "1,01", 0.125 -> "0,13",
// 2.5 with "000000" -> "000003").
// Negative values get a leading '-'; a value that rounds to zero prints without '-'.
// NaN and infinities print as "NAN", "INF" and "-INF".
QString formatFloat(const QString &pattern, double value);

// General form like Delphi's FloatToStr: up to 15 significant digits, no grouping, decimal comma,
// no trailing zeros ("1234,5", "0,1", "-3", "100"); values with a decimal exponent >= 15 or < -4
// in exponent form ("1,5E15", "1E-5").
QString floatToStr(double value);

// "dd/MM/yyyy"; a null or invalid date gives "".
QString dateToStr(const QDate &date);

// "hh:mm:ss"; a null or invalid time gives "".
QString timeToStr(const QTime &time);

// Number with the regional decimal comma, optional sign, optional exponent ("1,5E3", "2e-2"); no
// thousands separators; leading and trailing spaces allowed; empty or all blanks invalid.
// Returns std::nullopt when invalid or when the value does not fit a finite double.
std::optional<double> parseFloat(QStringView text);

// 32-bit signed integer; optional sign; leading spaces and leading zeros allowed; trailing spaces,
// empty text, decimals and out-of-range values invalid.
std::optional<qint32> parseInt(const QString &text);
// The same for any range of whole numbers [min, max].
std::optional<qint64> parseInteger(QStringView text, qint64 min, qint64 max);

// Date d/m/y with '/' separators, spaces allowed around each part; day and month 1-2 digits; a year
// of 1-2 digits falls in [todayYear-50, todayYear+49]; a year of 3-4 digits is taken as written.
// Two parts "d/m" take today's year. Only a real calendar date is valid.
std::optional<QDate> parseDate(QStringView text, const QDate &today = QDate::currentDate());

} // namespace regional
