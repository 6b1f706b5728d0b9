/*
 * Turns an exact decimal, a digit string with a power-of-ten scale, into text after a
 * FormatFloat-style pattern. formatDigits picks the positive, negative or zero section from
 * splitSections. scanSection reads the section's placeholders into a Layout, and roundHalfAway
 * rounds the digits to the section's maximum decimals and splits them at the point. render then
 * walks the same section again, writing digits, grouping commas and quoted literals.
 * shortestDecimal gives a double's decimal form by reading back std::to_chars scientific output;
 * formatDouble and Money::fromDouble both use it.
 */
#include "platform/db/number_format.h"

#include <QList>
#include <charconv>
#include <cmath>
#include <string>

namespace db {

namespace {

// Splits at ";" outside quoted literals.
QList<QStringView> splitSections(QStringView pattern)
{
    QList<QStringView> sections;
    qsizetype start = 0;
    // Holds the open quote character; a ";" inside quotes stays in its section, and an unclosed
    // quote runs to the end.
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(pattern.mid(start, i - start));
            start = i + 1;
        }
    }
    // The text after the last ";" is always appended, so the list is never empty; "a;;c" yields an
    // empty middle section, which formatDigits treats as absent.
    sections.append(pattern.mid(start));
    return sections;
}

struct Layout {
    int integerPlaces = 0; // placeholders before the point
    int minInteger = 0;    // integer digits always shown
    int maxDecimals = 0;
    int minDecimals = 0;
    bool grouping = false;
};

// Example "#,##0.00": four placeholders before the point and two after, first "0" at place 3, last
// at 5, a comma before the point. That gives integerPlaces 4, minInteger 1, maxDecimals 2,
// minDecimals 2, grouping on. Only the first "." counts, and commas after it are ignored.
Layout scanSection(QStringView section)
{
    Layout layout;
    int count = 0;
    int pointAt = -1;
    int firstZero = -1;
    int lastZero = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = section.indexOf(c, i + 1);
            // A quoted literal is skipped whole, so digits, points or commas inside it never count
            // as placeholders.
            i = close < 0 ? section.size() : close;
        } else if (c == u'0' || c == u'#') {
            if (c == u'0') {
                if (firstZero < 0)
                    firstZero = count;
                lastZero = count;
            }
            ++count;
        } else if (c == u'.') {
            if (pointAt < 0)
                pointAt = count;
        } else if (c == u',') {
            if (pointAt < 0)
                layout.grouping = true;
        }
    }
    if (pointAt < 0)
        pointAt = count;
    layout.integerPlaces = pointAt;
    layout.minInteger = (firstZero >= 0 && firstZero < pointAt) ? pointAt - firstZero : 0;
    layout.maxDecimals = count - pointAt;
    layout.minDecimals = lastZero >= pointAt ? lastZero - pointAt + 1 : 0;
    return layout;
}

void incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Only reached when every digit was 9: "99" becomes "100", and an empty string becomes "1".
    digits.insert(digits.begin(), '1');
}

// The magnitude digits × 10^-scale, rounded half away from zero to
// `decimals` decimals and split at the point. The integer part carries no
// leading zeros (empty for zero).
struct Rounded {
    std::string integer;
    std::string fraction;
    bool isZero() const
    {
        return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

Rounded roundHalfAway(std::string digits, int scale, int decimals)
{
    // Only the first dropped digit is looked at, which on a magnitude is half away from zero.
    // Example "2675" at scale 3 to 2 decimals: the dropped '5' rounds "267" up to "268", split as
    // integer "2" and fraction "68".
    if (scale < decimals) {
        digits.append(size_t(decimals - scale), '0');
    } else if (scale > decimals) {
        const size_t drop = size_t(scale - decimals);
        bool up = false;
        if (drop <= digits.size()) {
            up = digits[digits.size() - drop] >= '5';
            digits.resize(digits.size() - drop);
        } else {
            // All digits lie beyond the kept decimals, and the first dropped one is an implied 0,
            // so the value rounds to nothing.
            digits.clear();
        }
        if (up)
            incrementDigits(digits);
    }
    // Padding to decimals + 1 digits gives at least one integer digit to split off: "5" with 2
    // decimals becomes "005", integer "0" (then stripped to empty), fraction "05".
    if (digits.size() <= size_t(decimals))
        digits.insert(digits.begin(), size_t(decimals) + 1 - digits.size(), '0');
    Rounded r;
    r.integer = digits.substr(0, digits.size() - size_t(decimals));
    r.fraction = digits.substr(digits.size() - size_t(decimals));
    const size_t firstNonZero = r.integer.find_first_not_of('0');
    r.integer.erase(0, firstNonZero == std::string::npos ? r.integer.size() : firstNonZero);
    return r;
}

QString render(QStringView section, const Layout& layout, Rounded value, bool minus)
{
    // minInteger adds leading zeros; trailing fraction zeros beyond minDecimals are dropped, so
    // "#" places after the point stay blank.
    std::string intDigits = value.integer;
    if (intDigits.size() < size_t(layout.minInteger))
        intDigits.insert(intDigits.begin(), size_t(layout.minInteger) - intDigits.size(), '0');
    std::string& frac = value.fraction;
    while (frac.size() > size_t(layout.minDecimals) && frac.back() == '0')
        frac.pop_back();

    const int length = int(intDigits.size());
    const int places = layout.integerPlaces;
    QString out;
    if (minus)
        out += u'-';
    // A comma follows a digit when the number of digits after it is a positive multiple of three:
    // "1234567" gets commas after "1" and after "4".
    auto emitInteger = [&](int index) {
        out += QLatin1Char(intDigits[size_t(index)]);
        const int rest = length - 1 - index;
        if (layout.grouping && rest > 0 && rest % 3 == 0)
            out += u',';
    };

    int placeholder = 0;
    bool pointSeen = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = section.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            out += section.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (placeholder < places) {
                // Digits beyond the pattern's places all go out at its first one.
                const int index = length - places + placeholder;
                // Example "#0" (2 places) with digits "12345": placeholder 0 maps to index 3 and
                // writes "1234", placeholder 1 writes "5". With digits "7", index -1 writes
                // nothing, then "7".
                if (placeholder == 0) {
                    for (int k = 0; k <= index && k < length; ++k)
                        emitInteger(k);
                } else if (index >= 0) {
                    emitInteger(index);
                }
            } else {
                const size_t j = size_t(placeholder - places);
                if (j < frac.size())
                    out += QLatin1Char(frac[j]);
            }
            ++placeholder;
        } else if (c == u'.') {
            if (!pointSeen) {
                pointSeen = true;
                // A pattern with no integer placeholders, such as ".00", writes all integer digits
                // at the point.
                if (places == 0)
                    for (int k = 0; k < length; ++k)
                        emitInteger(k);
                // The point only appears when some fraction digits are left to show.
                if (!frac.empty())
                    out += u'.';
            }
        } else if (c != u',') {
            // Commas are never copied, since grouping comes from emitInteger; other characters,
            // such as the brackets of a negative section, are copied as they are.
            out += c;
        }
    }
    return out;
}

QString formatDigits(QStringView pattern, std::string digits, int scale, bool negative)
{
    const QList<QStringView> sections = splitSections(pattern);
    auto section = [&](qsizetype i) -> std::optional<QStringView> {
        if (i < sections.size() && !sections[i].isEmpty())
            return sections[i];
        return std::nullopt;
    };
    // splitSections never returns an empty list, so first() is always there.
    const QStringView first = sections.first();
    const std::optional<QStringView> negativeSection = section(1);
    const std::optional<QStringView> zeroSection = section(2);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;

    // A zero value takes the third section if given, otherwise the first, and never shows a minus
    // sign.
    if (zero) {
        const QStringView s = zeroSection.value_or(first);
        const Layout layout = scanSection(s);
        return render(s, layout, roundHalfAway("0", 0, layout.maxDecimals), false);
    }
    QStringView chosen = first;
    bool minus = negative;
    // A negative section shows its own sign, so "-" is dropped: -1234.5 with ",0.00;(,0.00)" gives
    // "(1,234.50)".
    if (negative && negativeSection) {
        chosen = *negativeSection;
        minus = false;
    }
    Layout layout = scanSection(chosen);
    Rounded value = roundHalfAway(std::move(digits), scale, layout.maxDecimals);
    if (value.isZero()) {
        // What rounds to nothing shows as zero, never as "-0.00".
        chosen = zeroSection.value_or(first);
        // Example -0.004 with "#0.00": the digits round to an empty integer and fraction "00", so
        // it is rendered again as an unsigned zero.
        layout = scanSection(chosen);
        value = roundHalfAway("0", 0, layout.maxDecimals);
        minus = false;
    }
    return render(chosen, layout, std::move(value), minus);
}

} // namespace

QString formatDecimal(QStringView pattern, qint64 mantissa, int scale)
{
    const bool negative = mantissa < 0;
    // 0 - quint64(mantissa) gives the magnitude even for the smallest qint64, whose negation does
    // not fit in qint64.
    const quint64 magnitude = negative ? 0 - quint64(mantissa) : quint64(mantissa);
    return formatDigits(pattern, std::to_string(magnitude), scale, negative);
}

QString formatDouble(QStringView pattern, double value)
{
    const std::optional<Decimal> decimal = shortestDecimal(value);
    if (!decimal)
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return formatDecimal(pattern, decimal->mantissa, decimal->scale);
}

std::optional<Decimal> shortestDecimal(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[64];
    // With no precision given, std::to_chars writes the shortest text that reads back as the same
    // double. Example 2.675 gives "2.675e+00": mantissa 2675, 3 fraction digits, exponent 0, so
    // scale 3. 1500.0 gives "1.5e+03": mantissa 15, scale 1 - 3 = -2.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // "[-]d[.ddd]e[+-]xx": at most 17 significant digits, so they fit in qint64.
    const char* p = buffer;
    const char* end = result.ptr;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    qint64 mantissa = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        mantissa = mantissa * 10 + (*p - '0');
        if (afterPoint)
            ++fractionDigits;
    }
    int exponent = 0;
    // The '+' is skipped because from_chars does not accept a leading plus; a '-' is parsed as
    // part of the number.
    if (p < end)
        std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);
    Decimal decimal;
    decimal.mantissa = negative ? -mantissa : mantissa;
    decimal.scale = fractionDigits - exponent;
    return decimal;
}

} // namespace db
