/*
 * Turns clock text into a count of seconds and back, checking each field as it reads it. Parsing
 * splits on colons and reads every field as a fixed-range run of ASCII digits. Formatting writes
 * hours and minutes from the absolute value, so one sign covers the whole text.
 */
#include "platform/db/clock_time.h"

#include <QList>

namespace db {

namespace {

// A run of ASCII digits of length minDigits..maxDigits, or -1.
int readNumber(QStringView part, int minDigits, int maxDigits)
{
    // Any size outside the range, or any character that is not a digit, gives -1; for example "7"
    // read with two minimum digits fails.
    if (part.size() < minDigits || part.size() > maxDigits)
        return -1;
    int value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

ClockTime ClockTime::fromHms(int hours, int minutes, int seconds)
{
    return ClockTime(hours * 3600 + minutes * 60 + seconds);
}

std::optional<ClockTime> ClockTime::parse(QStringView text)
{
    // Two parts means seconds are 0: "25:30" gives 91800 seconds. Hours may reach three digits, so
    // "124:00:00" parses.
    const QList<QStringView> parts = text.trimmed().split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    const int hours = readNumber(parts[0], 1, 3);
    const int minutes = readNumber(parts[1], 2, 2);
    const int seconds = parts.size() == 3 ? readNumber(parts[2], 2, 2) : 0;
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    return fromHms(hours, minutes, seconds);
}

QString ClockTime::text() const
{
    // The seconds field also comes from the absolute value: -90 seconds reads "-00:01:30".
    return hhmm() + u':' + twoDigits((m_seconds < 0 ? -m_seconds : m_seconds) % 60);
}

QString ClockTime::hhmm() const
{
    // A negative value only comes from arithmetic gone below midnight.
    const ClockTime magnitude(m_seconds < 0 ? -m_seconds : m_seconds);
    return (m_seconds < 0 ? QStringLiteral("-") : QString()) + twoDigits(magnitude.hours()) + u':'
        + twoDigits(magnitude.minutes());
}

} // namespace db
