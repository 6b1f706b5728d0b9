#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace db {

// A time of day as the movement tables store it: "HH:MM:SS" text in a CHAR(8)
// column. Unlike QTime it runs past 23:59:59, because a trip group or a
// checkpoint that belongs to the previous operating day reads 24:00:00 and
// more.
class ClockTime {
public:
    constexpr ClockTime() = default;
    static constexpr ClockTime fromSeconds(int seconds) { return ClockTime(seconds); }
    static ClockTime fromHms(int hours, int minutes, int seconds);

    // "HH:MM:SS" or "HH:MM" (seconds 0); hours of one to three digits,
    // minutes and seconds 00..59. Surrounding blanks are ignored.
    static std::optional<ClockTime> parse(QStringView text);

    constexpr int totalSeconds() const { return m_seconds; }
    int hours() const { return m_seconds / 3600; }
    int minutes() const { return (m_seconds / 60) % 60; }
    int secs() const { return m_seconds % 60; }

    QString text() const;   // "HH:MM:SS", two digits each (more for 100 hours and over)
    QString hhmm() const;   // "HH:MM"

    // The same moment 24 hours later (the operating-day clock after midnight).
    ClockTime nextDay() const { return ClockTime(m_seconds + 86400); }

    friend constexpr ClockTime operator+(ClockTime a, int seconds) { return ClockTime(a.m_seconds + seconds); }
    friend constexpr int operator-(ClockTime a, ClockTime b) { return a.m_seconds - b.m_seconds; }
    friend constexpr auto operator<=>(ClockTime, ClockTime) = default;

private:
    constexpr explicit ClockTime(int seconds) : m_seconds(seconds) {}
    int m_seconds = 0;
};

} // namespace db
