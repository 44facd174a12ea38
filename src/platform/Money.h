#pragma once

#include <QtGlobal>
#include <compare>

// Fixed-point amount with four decimals for running totals. Adding doubles drifts (0.1 added ten
// thousand times is not 1000); adding whole units of 0.0001 does not.
class Money
{
public:
    Money() = default;

    // Scales by 10000 and rounds to the nearest unit, ties to even (std::nearbyint in the default
    // rounding mode). Throws AppError when the value is not finite or does not fit.
    static Money fromDouble(double value);
    static Money fromUnits(qint64 units);

    qint64 units() const;
    double toDouble() const; // units / 10000.0

    // Throw AppError when the result would not fit in 64 bits.
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b);
    friend Money operator-(Money a, Money b);

    friend auto operator<=>(const Money &, const Money &) = default;
    friend bool operator==(const Money &, const Money &) = default;

private:
    qint64 m_units = 0;
};
