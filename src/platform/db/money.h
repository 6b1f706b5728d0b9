#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace db {

enum class Rounding {
    HalfEven,          // the default wherever values are "rounded"
    Truncate,          // "cut down": towards zero
    HalfAwayFromZero,  // display only
};

// Money as the system sums it: fixed point with four decimals, held as a
// count of ten-thousandths. Never passes through double on the way in or out
// of the database.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromCents(qint64 cents) { return Money(cents * 100); }
    static constexpr Money fromInteger(qint64 whole) { return Money(whole * Scale); }

    // Decimal text with "." as the decimal point: "1234.5", "-0.29", "+3",
    // "12.", ".5", "1e2" is refused. More than four decimals are rounded half
    // to even. Thousands separators are refused (database and file texts
    // carry none). Surrounding blanks are ignored; an empty text is nullopt.
    static std::optional<Money> parse(QStringView text);

    // For drivers that hand NUMERIC back as double (SQLite): the nearest value
    // with `decimals` decimals (0..4), half to even.
    static Money fromDouble(double value, int decimals = 4);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    bool isZero() const { return m_units == 0; }

    // Rounded to `decimals` decimals (0..4) with the given mode.
    Money rounded(int decimals, Rounding mode = Rounding::HalfEven) const;

    // this × numerator ÷ denominator, rounded to `decimals` with `mode`
    // (half and quarter fares: fare × 1 ÷ 2, fare × 1 ÷ 4).
    Money scaled(qint64 numerator, qint64 denominator, int decimals = 4,
                 Rounding mode = Rounding::HalfEven) const;

    // Plain decimal text for binding and files: "-1234.50" with exactly
    // `decimals` decimals (half to even when the value has more).
    QString toDecimalString(int decimals = 2) const;

    // Display patterns: "#,##0.00", "#0.00", ",0.00;(,0.00)", "#,##0.0",
    // "#,##0", "#0" and the like; always "," for thousands and "." for
    // decimals whatever the locale; rounding half away from zero.
    QString format(QStringView pattern) const;

    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_units + b.m_units); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_units - b.m_units); }
    friend constexpr Money operator-(Money a) { return Money(-a.m_units); }
    friend constexpr Money operator*(Money a, qint64 n) { return Money(a.m_units * n); }
    friend constexpr Money operator*(qint64 n, Money a) { return Money(a.m_units * n); }
    Money& operator+=(Money o) { m_units += o.m_units; return *this; }
    Money& operator-=(Money o) { m_units -= o.m_units; return *this; }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace db
