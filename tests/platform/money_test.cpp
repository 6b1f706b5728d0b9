/*
 * Pins the exact arithmetic of the db layer's money, number formatting and clock times. Money is
 * checked as a signed 64-bit count of ten-thousandths. Values come in through parse and
 * fromDouble, are rounded or scaled with a chosen Rounding, and go out two ways: decimal strings
 * that round half even, or formatted text that rounds half away from zero. formatDouble and
 * formatDecimal apply patterns with grouping, required and optional digits, literals, and
 * positive, negative and zero sections. shortestDecimal gives the mantissa and scale of a double's
 * shortest text, and ClockTime counts seconds with hours allowed past 24.
 */
#include "platform/db/clock_time.h"
#include "platform/db/money.h"
#include "platform/db/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using db::ClockTime;
using db::Money;
using db::Rounding;

namespace {

// A text and the units it must parse to, or nullopt where parse must refuse it.
struct ParseCase {
    QString text;
    std::optional<qint64> units;
};

TEST(MoneyParse, ExactDecimalTextAndHalfEvenBeyondFourDecimals)
{
    // Units are ten-thousandths, so "1234.5" is 12345000. The qint64 maximum is the largest text
    // accepted and one unit more is refused. Only digits with an optional sign, at most one point
    // and outer spaces are taken: no exponent, grouping, comma decimal or inner space.
    const ParseCase cases[] = {
        {u"1234.5"_s, 12345000},
        {u"-0.29"_s, -2900},
        {u"+3"_s, 30000},
        {u"12."_s, 120000},
        {u".5"_s, 5000},
        {u"  7.25  "_s, 72500},
        {u"-0"_s, 0},
        {u"922337203685477.5807"_s, std::numeric_limits<qint64>::max()},
        // fifth decimal: ties go to the even neighbour, anything past the tie goes up
        {u"1.23456"_s, 12346},
        {u"0.00005"_s, 0},
        {u"0.00015"_s, 2},
        {u"0.00025"_s, 2},
        {u"0.000251"_s, 3},
        {u"-0.00015"_s, -2},
        {u"0.99995"_s, 10000},
        // refused
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u"1e2"_s, std::nullopt},
        {u"1.2.3"_s, std::nullopt},
        {u"1,234.50"_s, std::nullopt},
        {u"12,5"_s, std::nullopt},
        {u"abc"_s, std::nullopt},
        {u"12a"_s, std::nullopt},
        {u"-"_s, std::nullopt},
        {u"."_s, std::nullopt},
        {u"+-1"_s, std::nullopt},
        {u"1 000"_s, std::nullopt},
        {u"- 5"_s, std::nullopt},
        {u"99999999999999999999"_s, std::nullopt},
        {u"922337203685477.5808"_s, std::nullopt},
    };
    // A fifth decimal is rounded: "0.00015" is 1.5 units and ties to even 2, "0.00025" is 2.5 and
    // also goes to 2, and "0.000251" is past the tie and goes to 3.
    for (const ParseCase& c : cases) {
        const std::optional<Money> m = Money::parse(c.text);
        SCOPED_TRACE(c.text.toStdString());
        // The presence check must pass before units are compared, so a refused case never
        // dereferences an empty optional.
        ASSERT_EQ(m.has_value(), c.units.has_value());
        if (m) {
            EXPECT_EQ(m->units(), *c.units);
        }
    }
}

// fromDouble rounds the double's shortest decimal text, not its binary value: 2.675 is stored just
// below the tie yet reads as "2.675" and goes to 2.68, while 2.665 ties to even 2.66. The second
// argument is the number of decimals kept, and the result is still counted in ten-thousandths.
TEST(MoneyFromDouble, NearestDecimalOfTheShortestTextHalfEven)
{
    struct Case {
        double value;
        int decimals;
        qint64 units;
    };
    const Case cases[] = {
        {1234.5, 4, 12345000},
        {0.29, 2, 2900},       // 0.29 * 100 is 28.999999999999996 in binary
        {2.675, 2, 26800},     // binary neighbour is below the tie
        {2.665, 2, 26600},     // tie to even
        {0.125, 2, 1200},
        {-0.125, 2, -1200},
        {-2.675, 2, -26800},
        {0.00015, 4, 2},
        {1e-5, 4, 0},
        {123456789.12345, 4, 1234567891234},
        {19.99, 0, 200000},
        {1e-300, 4, 0},
        {0.0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::fromDouble(c.value, c.decimals).units(), c.units);
    }
    // NaN becomes zero rather than failing.
    EXPECT_TRUE(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()).isZero());
}

// Rounds a four-decimal value to fewer places: 12450 units (1.245) to two places is a tie, which
// HalfEven takes to 1.24 and HalfAwayFromZero to 1.25, while Truncate drops toward zero for either
// sign.
TEST(MoneyRounding, ModesAtEachNumberOfDecimals)
{
    struct Case {
        qint64 units;
        int decimals;
        Rounding mode;
        qint64 expected;
    };
    const Case cases[] = {
        {12350, 2, Rounding::HalfEven, 12400},
        {12450, 2, Rounding::HalfEven, 12400},
        {-12450, 2, Rounding::HalfEven, -12400},
        {12451, 2, Rounding::HalfEven, 12500},
        {12450, 2, Rounding::HalfAwayFromZero, 12500},
        {-12450, 2, Rounding::HalfAwayFromZero, -12500},
        {12399, 2, Rounding::Truncate, 12300},
        {-12399, 2, Rounding::Truncate, -12300},
        {25000, 0, Rounding::HalfEven, 20000},
        {35000, 0, Rounding::HalfEven, 40000},
        {25000, 0, Rounding::HalfAwayFromZero, 30000},
        {29999, 0, Rounding::Truncate, 20000},
        {12345, 4, Rounding::Truncate, 12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " to " << c.decimals << " mode " << int(c.mode));
        EXPECT_EQ(Money::fromUnits(c.units).rounded(c.decimals, c.mode).units(), c.expected);
    }
}

// scaled multiplies by a fraction and rounds the exact quotient, keeping four decimals unless told
// otherwise. 4.50 × 1/4 is exactly 1.125, which becomes 1.12 half even and 1.13 half away; 10001 /
// 3 is 3333.67 and becomes 3334; -10 / 4 is -2.5, which goes to even -2.
TEST(MoneyScaled, HalfAndQuarterFaresRoundOnTheExactQuotient)
{
    const Money fare = *Money::parse(u"4.50");
    EXPECT_EQ(fare.scaled(1, 2).units(), 22500);
    EXPECT_EQ(fare.scaled(1, 4, 2, Rounding::HalfEven).units(), 11200);
    EXPECT_EQ(fare.scaled(1, 4, 2, Rounding::HalfAwayFromZero).units(), 11300);
    EXPECT_EQ(fare.scaled(1, 4, 2, Rounding::Truncate).units(), 11200);
    EXPECT_EQ(fare.scaled(1, 4).units(), 11250);
    EXPECT_EQ(Money::fromUnits(10001).scaled(1, 3).units(), 3334);
    EXPECT_EQ(Money::fromInteger(10).scaled(1, -4).units(), -25000);
    EXPECT_EQ(Money::fromInteger(-10).scaled(1, 4, 0, Rounding::HalfEven).units(), -20000);

    // The product overflows 64 bits; the quotient does not.
    const Money large = Money::fromInteger(900'000'000'000'000);
    // 900e12 is 9e18 units, and times 3 that is past the qint64 maximum of about 9.22e18, yet
    // divided by 4 it gives 6.75e18, which fits.
    EXPECT_EQ(large.scaled(3, 4).units(), Money::fromInteger(675'000'000'000'000).units());
}

// toDecimalString rounds half even: 1250 units (0.125) become 0.12 and 1350 become 0.14. A single
// negative unit rounds to zero and prints "0.00" with no sign, and the qint64 minimum prints in
// full.
TEST(MoneyText, DecimalStringRoundsHalfEvenAndNeverShowsMinusZero)
{
    struct Case {
        qint64 units;
        int decimals;
        QString text;
    };
    const Case cases[] = {
        {-12345000, 2, u"-1234.50"_s},
        {1250, 2, u"0.12"_s},
        {1350, 2, u"0.14"_s},
        {-1, 2, u"0.00"_s},
        {120000, 0, u"12"_s},
        {15000, 0, u"2"_s},
        {25000, 0, u"2"_s},
        {12346, 4, u"1.2346"_s},
        {-5, 4, u"-0.0005"_s},
        {0, 2, u"0.00"_s},
        {std::numeric_limits<qint64>::min(), 4, u"-922337203685477.5808"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromUnits(c.units).toDecimalString(c.decimals), c.text) << c.units;
}

TEST(MoneyText, FormatRoundsHalfAwayForDisplay)
{
    // format takes the same patterns as formatDouble, here with a bracketed negative section and
    // thousands grouping.
    EXPECT_EQ(Money::parse(u"-1234.5")->format(u",0.00;(,0.00)"), u"(1,234.50)"_s);
    EXPECT_EQ(Money::parse(u"1234567.891")->format(u"#,##0.00"), u"1,234,567.89"_s);
    // 0.0005 to three decimals: half away for display, half even for storage
    EXPECT_EQ(Money::fromUnits(5).format(u"#0.000"), u"0.001"_s);
    EXPECT_EQ(Money::fromUnits(5).toDecimalString(3), u"0.000"_s);
}

// A pattern, a double, and the exact text it must format to.
struct FormatCase {
    QString pattern;
    double value;
    QString expected;
};

// "," groups thousands, "0" is a required digit and "#" an optional one, ";" separates the
// positive, negative and zero sections, and quoted text is copied as it is. Rounding is half away
// from zero on the decimal value, so 2.5 gives 3 and 1.005 gives 1.01.
TEST(FormatDouble, PascalPatterns)
{
    const FormatCase cases[] = {
        {u"#,##0.00"_s, 1234.5, u"1,234.50"_s},
        {u"#0.00"_s, -0.005, u"-0.01"_s},
        {u",0.00;(,0.00)"_s, -1234.5, u"(1,234.50)"_s},
        {u",0.00;(,0.00)"_s, 1234.5, u"1,234.50"_s},
        {u"#,##0.0"_s, 0.04, u"0.0"_s},
        {u"#0"_s, 2.5, u"3"_s},
        {u"#0"_s, -2.5, u"-3"_s},
        {u"#,##0"_s, 1234567, u"1,234,567"_s},
        {u"#,##0"_s, -123456, u"-123,456"_s},
        {u"#,##0"_s, 123, u"123"_s},
        {u"#,##0.00"_s, 0, u"0.00"_s},
        {u"#0.00"_s, 2.675, u"2.68"_s},
        {u"#0.00"_s, 1.005, u"1.01"_s},
        {u"#,##0.00"_s, 999.995, u"1,000.00"_s},
        {u"#,##0.0000"_s, 1234567.5, u"1,234,567.5000"_s},
        {u"#0.00"_s, 12345678.9, u"12345678.90"_s},
        {u"0000"_s, 42, u"0042"_s},
        {u"#0.##"_s, 1.5, u"1.5"_s},
        {u"#0.##"_s, 2, u"2"_s},
        {u"#0.0#"_s, 2.456, u"2.46"_s},
        {u"#0.0#"_s, 2.4, u"2.4"_s},
        {u"#.##"_s, 0.5, u".5"_s},
        {u"R$ #,##0.00"_s, 1234.5, u"R$ 1,234.50"_s},
        {u"#0.00 'km'"_s, 3, u"3.00 km"_s},
        {u"#,##0"_s, 1e20, u"100,000,000,000,000,000,000"_s},
        // nothing that rounds to zero carries a sign
        {u"#0.00"_s, -0.004, u"0.00"_s},
        {u",0.00;(,0.00)"_s, -0.004, u"0.00"_s},
        // third section for zero, also for what rounds to zero
        {u",0.00;(,0.00);'nada'"_s, 0, u"nada"_s},
        {u",0.00;(,0.00);'nada'"_s, -0.001, u"nada"_s},
        {u",0.00;(,0.00);'nada'"_s, 5, u"5.00"_s},
        // an empty negative section falls back to the first with a sign
        {u"#0.0;;'zero'"_s, -1.25, u"-1.3"_s},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern.toStdString() << " " << c.value);
        EXPECT_EQ(db::formatDouble(c.pattern, c.value), c.expected);
    }
}

// The value is the mantissa times ten to the minus scale: 123455 at scale 3 is 123.455 and rounds
// half away to 123.46, scale -3 turns 12 into 12000, and the qint64 minimum at scale 4 rounds to
// one place.
TEST(FormatDecimal, ExactMantissaAndScale)
{
    EXPECT_EQ(db::formatDecimal(u"#,##0.00", 123456, 2), u"1,234.56"_s);
    EXPECT_EQ(db::formatDecimal(u"#,##0.00", 123455, 3), u"123.46"_s);
    EXPECT_EQ(db::formatDecimal(u"#,##0", 12, -3), u"12,000"_s);
    EXPECT_EQ(db::formatDecimal(u"#0.0", std::numeric_limits<qint64>::min(), 4), u"-922337203685477.6"_s);
}

// shortestDecimal gives the mantissa and scale of the shortest text that reads back as the same
// double, with trailing zeros dropped: 1e20 is 1 at scale -20. Infinity has no such text.
TEST(ShortestDecimal, ReadsBackAsTheSameDouble)
{
    struct Case {
        double value;
        qint64 mantissa;
        int scale;
    };
    const Case cases[] = {{2.675, 2675, 3}, {-0.29, -29, 2}, {1e20, 1, -20}, {0.0, 0, 0}, {1234.5, 12345, 1}};
    for (const Case& c : cases) {
        const auto d = db::shortestDecimal(c.value);
        ASSERT_TRUE(d) << c.value;
        EXPECT_EQ(d->mantissa, c.mantissa) << c.value;
        EXPECT_EQ(d->scale, c.scale) << c.value;
    }
    EXPECT_FALSE(db::shortestDecimal(std::numeric_limits<double>::infinity()));
}

// parse takes H:MM or H:MM:SS with outer spaces, two-digit minutes and seconds below 60, and hours
// past 24, up to 100 as shown; "1000" hours, a single-digit minute, a sign, a missing part or an
// extra part are refused.
TEST(ClockTimeParse, HoursPastMidnightAndRefusedTexts)
{
    const std::pair<QString, std::optional<int>> cases[] = {
        {u"25:30:00"_s, 25 * 3600 + 30 * 60},
        {u"7:05:00"_s, 7 * 3600 + 5 * 60},
        {u"07:05"_s, 7 * 3600 + 5 * 60},
        {u" 08:00:09 "_s, 8 * 3600 + 9},
        {u"100:00:00"_s, 100 * 3600},
        {u"00:00:00"_s, 0},
        {u"23:59:59"_s, 86399},
        {u""_s, std::nullopt},
        {u"7:5:00"_s, std::nullopt},
        {u"07:60:00"_s, std::nullopt},
        {u"07:00:60"_s, std::nullopt},
        {u"1000:00:00"_s, std::nullopt},
        {u"07-00-00"_s, std::nullopt},
        {u"07:00:00:00"_s, std::nullopt},
        {u"07:00:"_s, std::nullopt},
        {u":07:00"_s, std::nullopt},
        {u"-1:00:00"_s, std::nullopt},
        {u"ab:cd:ef"_s, std::nullopt},
        {u"07"_s, std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<ClockTime> t = ClockTime::parse(text);
        ASSERT_EQ(t.has_value(), seconds.has_value());
        if (t) {
            EXPECT_EQ(t->totalSeconds(), *seconds);
        }
    }
}

// text pads each part to two digits but lets the hours grow. nextDay adds 24 hours, + adds
// seconds, and subtracting two times gives the seconds between them.
TEST(ClockTimeText, TwoDigitsPerPartAndRoundTrip)
{
    EXPECT_EQ(ClockTime::fromHms(7, 5, 3).text(), u"07:05:03"_s);
    EXPECT_EQ(ClockTime::fromSeconds(0).text(), u"00:00:00"_s);
    EXPECT_EQ(ClockTime::fromHms(7, 5, 3).hhmm(), u"07:05"_s);
    EXPECT_EQ(ClockTime::fromHms(100, 0, 1).text(), u"100:00:01"_s);
    EXPECT_EQ(ClockTime::fromHms(1, 30, 0).nextDay().text(), u"25:30:00"_s);

    const ClockTime t = ClockTime::fromHms(26, 59, 59);
    // A time past 24 hours must parse back from its own text to an equal value.
    EXPECT_EQ(ClockTime::parse(t.text()), t);
    EXPECT_EQ((t + 1).text(), u"27:00:00"_s);
    EXPECT_EQ(t - ClockTime::fromHms(26, 0, 0), 3599);
}

} // namespace
