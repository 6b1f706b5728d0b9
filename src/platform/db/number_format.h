#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace db {

// Formats an exact decimal (value = mantissa ÷ 10^scale) with a display
// pattern of the old Pascal FormatFloat kind: "#0", "#,##0.00", "#0.000",
// ",0.00;(,0.00)" (a second section for negatives, shown without sign),
// literal characters kept. A "," anywhere before the decimal point turns on
// thousands grouping. Always "," for thousands and "." for decimals. Rounds
// half away from zero to the pattern's decimals, as FormatFloat does.
QString formatDecimal(QStringView pattern, qint64 mantissa, int scale);

// The same for a double (converted to its shortest exact decimal first, so
// 2.675 formats as written, not as its binary neighbour).
QString formatDouble(QStringView pattern, double value);

// The shortest decimal that reads back as the same double (value = mantissa ÷
// 10^scale, scale may be negative); nullopt for NaN and infinities.
struct Decimal {
    qint64 mantissa = 0;
    int scale = 0;
};
std::optional<Decimal> shortestDecimal(double value);

} // namespace db
