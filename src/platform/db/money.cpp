/*
 * Implements the fixed-point money type, held as ten-thousandths. It parses decimal text, converts
 * from a double, rounds, scales by a fraction and prints. Intermediate values use 128-bit
 * integers, so products and power-of-ten shifts cannot overflow before the result is range-checked
 * or saturated to 64 bits. divideRounded is the one rounding step shared by rounded, scaled,
 * fromDouble and toDecimalString; display patterns go to formatDecimal with scale 4.
 */
#include "platform/db/money.h"

#include "platform/db/number_format.h"

#include <limits>

namespace db {

namespace {

using Wide = __int128;

constexpr qint64 powerOfTen(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

int clampDecimals(int decimals)
{
    return decimals < 0 ? 0 : decimals > 4 ? 4 : decimals;
}

// numerator ÷ denominator rounded to a whole number with `mode`.
Wide divideRounded(Wide numerator, Wide denominator, Rounding mode)
{
    // A positive denominator makes the remainder take the numerator's sign, so step points away
    // from zero. Example -7 ÷ 2: quotient -3, remainder -1, twice equals 2, an exact half;
    // HalfEven sees -3 is odd and gives -4, HalfAwayFromZero also -4, Truncate -3.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    if (remainder == 0 || mode == Rounding::Truncate)
        return quotient;
    const Wide step = numerator < 0 ? -1 : 1;
    const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > denominator)
        return quotient + step;
    if (twice < denominator)
        return quotient;
    if (mode == Rounding::HalfAwayFromZero || quotient % 2 != 0)
        return quotient + step;
    return quotient;
}

bool fitsInUnits(Wide value)
{
    return value >= std::numeric_limits<qint64>::min() && value <= std::numeric_limits<qint64>::max();
}

qint64 saturate(Wide value)
{
    if (value > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (value < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<Money> Money::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Whole part and the first four decimals accumulate exactly; the fifth
    // decimal and whether anything non-zero follows decide the rounding.
    Wide units = 0;
    int decimals = 0;
    int nextDigit = -1;
    bool beyondNonZero = false;
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (!isAsciiDigit(c))
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        if (!point) {
            // Checking after each whole digit keeps the 128-bit accumulator from growing without
            // bound; the check at the end covers the sign and the scaling by 10^4.
            units = units * 10 + digit;
            if (units > Wide(std::numeric_limits<qint64>::max()))
                return std::nullopt;
        } else if (decimals < 4) {
            units = units * 10 + digit;
            ++decimals;
        } else if (nextDigit < 0) {
            nextDigit = digit;
        } else if (digit != 0) {
            beyondNonZero = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Fewer than four decimals are padded: "12.5" gives 125 × 10^3 = 125000 units.
    units *= powerOfTen(4 - decimals);
    // Half-even on the fifth decimal. "0.12345" gives 1234 with next digit 5, nothing beyond, 1234
    // even, so it stays 1234; "0.12355" gives 1235, which is odd, so 1236; "0.123451" rounds up on
    // the non-zero tail.
    if (nextDigit > 5 || (nextDigit == 5 && (beyondNonZero || units % 2 != 0)))
        units += 1;
    if (negative)
        units = -units;
    if (!fitsInUnits(units))
        return std::nullopt;
    return Money(qint64(units));
}

Money Money::fromDouble(double value, int decimals)
{
    decimals = clampDecimals(decimals);
    const std::optional<Decimal> decimal = shortestDecimal(value);
    if (!decimal)
        return Money();
    // mantissa × 10^(4 - scale), rounded to `decimals` on the way.
    const int drop = decimal->scale - decimals;
    Wide atDecimals;
    // Too few decimals: the mantissa is multiplied up, and the loop stops once it leaves the
    // 64-bit range so saturate returns the bound. Too many decimals: the mantissa is divided down
    // with half-even. Example 2.675 with 2 decimals: mantissa 2675, scale 3, drop 1; 2675 ÷ 10 is
    // 267 with an exact half, 267 is odd, so 268, × 10^2 = 26800 units.
    if (drop <= 0) {
        // A shift of more than 30 places only happens for values far beyond the 64-bit range, so
        // the result saturates by the mantissa's sign.
        if (drop < -30)
            return Money(decimal->mantissa < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
        atDecimals = decimal->mantissa;
        for (int i = 0; i < -drop && fitsInUnits(atDecimals); ++i)
            atDecimals *= 10;
    } else if (drop > 20) {
        atDecimals = 0; // |mantissa| < 10^18: far below half a unit
    } else {
        Wide divisor = 1;
        for (int i = 0; i < drop; ++i)
            divisor *= 10;
        atDecimals = divideRounded(decimal->mantissa, divisor, Rounding::HalfEven);
    }
    return Money(saturate(atDecimals * powerOfTen(4 - decimals)));
}

Money Money::rounded(int decimals, Rounding mode) const
{
    const qint64 step = powerOfTen(4 - clampDecimals(decimals));
    // Example 12345 units (1.2345) to 2 decimals: step 100, 123 remainder 45, twice 90 < 100, so
    // 123 × 100 = 12300.
    return Money(saturate(divideRounded(m_units, step, mode) * step));
}

Money Money::scaled(qint64 numerator, qint64 denominator, int decimals, Rounding mode) const
{
    Q_ASSERT(denominator != 0);
    if (denominator == 0)
        return Money();
    const qint64 step = powerOfTen(4 - clampDecimals(decimals));
    // One division by denominator × step rounds only once. Example 12500 units (1.25) × 1 ÷ 4 to 2
    // decimals: 12500 ÷ 400 is 31 remainder 100, twice 200 < 400, so 31 × 100 = 3100 (0.31).
    const Wide exact = Wide(m_units) * numerator;
    return Money(saturate(divideRounded(exact, Wide(denominator) * step, mode) * step));
}

QString Money::toDecimalString(int decimals) const
{
    // More than four decimals print four real digits then zeros. Example -12345000 units, 2
    // decimals: value -123450, giving "-1234" then ".50".
    decimals = decimals < 0 ? 0 : decimals;
    const int kept = decimals > 4 ? 4 : decimals;
    const Wide value = divideRounded(m_units, powerOfTen(4 - kept), Rounding::HalfEven);
    const Wide magnitude = value < 0 ? -value : value;
    const Wide divisor = powerOfTen(kept);
    QString text;
    if (value < 0)
        text += u'-';
    text += QString::number(quint64(magnitude / divisor));
    if (decimals > 0) {
        text += u'.';
        if (kept > 0)
            text += QString::number(quint64(magnitude % divisor)).rightJustified(kept, u'0');
        text += QString(decimals - kept, u'0');
    }
    return text;
}

QString Money::format(QStringView pattern) const
{
    return formatDecimal(pattern, m_units, 4);
}

} // namespace db
