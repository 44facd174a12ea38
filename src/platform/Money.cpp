#include "platform/Money.h"

#include "platform/AppError.h"

#include <QString>
#include <cmath>

namespace
{

// Four decimals: one unit is 0.0001.
constexpr qint64 unitsPerOne = 10000;

// 2^63 is exactly representable, so comparing against it decides without rounding whether the
// scaled value fits in qint64 (converting an out-of-range double to an integer is undefined).
constexpr double twoToThe63 = 9223372036854775808.0;

[[noreturn]] void throwOutOfRange()
{
    throw AppError(QStringLiteral("Valor monetário fora do intervalo permitido."));
}

} // namespace

Money Money::fromDouble(double value)
{
    const double scaled = std::nearbyint(value * double(unitsPerOne));
    if (!(scaled >= -twoToThe63 && scaled < twoToThe63)) // also rejects NaN
        throwOutOfRange();
    return fromUnits(qint64(scaled));
}

Money Money::fromUnits(qint64 units)
{
    Money money;
    money.m_units = units;
    return money;
}

qint64 Money::units() const
{
    return m_units;
}

double Money::toDouble() const
{
    return double(m_units) / double(unitsPerOne);
}

Money &Money::operator+=(Money other)
{
    qint64 sum = 0;
    if (qAddOverflow(m_units, other.m_units, &sum))
        throwOutOfRange(); // leaves this amount unchanged
    m_units = sum;
    return *this;
}

Money &Money::operator-=(Money other)
{
    qint64 difference = 0;
    if (qSubOverflow(m_units, other.m_units, &difference))
        throwOutOfRange(); // leaves this amount unchanged
    m_units = difference;
    return *this;
}

Money operator+(Money a, Money b)
{
    return a += b;
}

Money operator-(Money a, Money b)
{
    return a -= b;
}
