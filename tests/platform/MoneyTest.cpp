#include "platform/Money.h"

#include "platform/AppError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

TEST(Money, FromDoubleRoundsToTheNearestTenThousandth)
{
    // Negative amounts must round by distance too: -0.00006 is -0.6 units and becomes -1, where
    // adding a half and truncating would give 0.
    const struct {
        double value;
        qint64 units;
    } cases[] = {
        { 0, 0 },
        { 0.1, 1000 },
        { 19.99, 199900 },
        { 1.23456, 12346 },
        { -1.23456, -12346 },
        { 1234.56789, 12345679 },
        { 0.00004, 0 },
        { -0.00006, -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units);
    }
}

TEST(Money, FromDoubleBreaksExactTiesToEven)
{
    // Each value times 10000 is exactly a half in binary (checked below), so only the tie rule
    // decides: half away from zero would give 1, 3, 5, 313, 20001 and -3.
    const struct {
        double value;
        qint64 units;
    } cases[] = {
        { 0.00005, 0 },
        { 0.00025, 2 },
        { 0.00035, 4 },
        { 0.03125, 312 }, // 1/32
        { 0.09375, 938 }, // 3/32
        { 2.00005, 20000 },
        { -0.00025, -2 },
        { -0.00035, -4 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const double scaled = c.value * 10000.0;
        // A row that is no exact tie after the multiplication would prove nothing about the tie
        // rule, so it ends the test.
        ASSERT_EQ(std::fabs(scaled - std::trunc(scaled)), 0.5) << "not an exact tie";
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units);
    }
}

TEST(Money, SummingADimeTenThousandTimesIsExact)
{
    double doubleTotal = 0;
    Money total;
    for (int i = 0; i < 10000; ++i) {
        // 0.1 has no exact binary form, so this sum gathers rounding errors, while each Money step
        // adds exactly 1000 units.
        doubleTotal += 0.1;
        total += Money::fromDouble(0.1);
    }
    EXPECT_NE(doubleTotal, 1000.0); // the drift Money exists to avoid
    EXPECT_EQ(total, Money::fromUnits(10'000'000));
    EXPECT_EQ(total.toDouble(), 1000.0);
}

TEST(Money, ConvertsUnitsToDouble)
{
    EXPECT_EQ(Money().units(), 0);
    EXPECT_EQ(Money::fromUnits(12345).toDouble(), 1.2345);
    EXPECT_EQ(Money::fromUnits(-5).toDouble(), -0.0005);
    // 98765.4321 is inexact as a double; the rounding in fromDouble has to bring back the same
    // count.
    EXPECT_EQ(Money::fromDouble(Money::fromUnits(987654321).toDouble()).units(), 987654321);
}

TEST(Money, ArithmeticAndComparison)
{
    const Money a = Money::fromUnits(15000);
    const Money b = Money::fromUnits(2500);
    EXPECT_EQ((a + b).units(), 17500);
    EXPECT_EQ((a - b).units(), 12500);
    EXPECT_EQ((b - a).units(), -12500);

    Money running = a;
    running += b;
    running += b;
    running -= a;
    EXPECT_EQ(running, Money::fromUnits(5000));

    EXPECT_LT(b, a);
    EXPECT_GT(a, b);
    EXPECT_LE(a, Money::fromUnits(15000));
    EXPECT_NE(a, b);
    EXPECT_LT(Money::fromUnits(-1), Money());
}

TEST(Money, RejectsValuesThatDoNotFit)
{
    const double rejected[] = {
        1e300,
        -1e300,
        1e15, // 1e15 * 10000 is past the 64-bit range
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
    };
    for (double value : rejected) {
        SCOPED_TRACE(value);
        EXPECT_THROW(Money::fromDouble(value), AppError);
    }
    // 9e14 * 10000 = 9e18 still fits below the limit of about 9.22e18.
    EXPECT_EQ(Money::fromDouble(9e14).units(), qint64(9e18));

    Money largest = Money::fromUnits(std::numeric_limits<qint64>::max());
    EXPECT_THROW(largest += Money::fromUnits(1), AppError);
    EXPECT_EQ(largest.units(), std::numeric_limits<qint64>::max()); // unchanged after the failure
    Money smallest = Money::fromUnits(std::numeric_limits<qint64>::min());
    EXPECT_THROW(smallest -= Money::fromUnits(1), AppError);
    // Needs the minimum left intact by the failed subtraction: 0 - (-2^63) is one above the
    // maximum, whereas a wrapped value would give a difference that fits.
    EXPECT_THROW(Money() - smallest, AppError);
}

} // namespace
