#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace session {

// A date/time pattern in the old Pascal notation the configuration file uses
// ("dd/mm/yyyy", "dd-mmm-yyyy", "hh:nn:ss": "m" is the month, "n" the minute,
// "m" right after an hour is the minute too). Month and weekday names come
// from fixed Portuguese tables, never from the workstation's locale, so the
// month-name conversion always sees "dez", "fev" ...
class DatePattern {
public:
    explicit DatePattern(QString pascalPattern = QStringLiteral("dd/mm/yyyy"));

    const QString& pascal() const { return m_pascal; }

    // The equivalent Qt pattern ("dd/MM/yyyy", "dd-MMM-yyyy", "hh:mm:ss");
    // quoted literals kept quoted.
    QString qtPattern() const;

    QString format(const QDate& date) const;
    QString format(const QDateTime& moment) const;

    // Reads a date typed in this pattern (numeric day, month and year parts;
    // month names accepted in either case). Two-digit years are 2000-based
    // below 50 and 1900-based otherwise. Invalid dates give nullopt.
    std::optional<QDate> parseDate(QStringView text) const;

private:
    QString m_pascal;
};

// Fixed tables (index 1..12 / 1..7 Sunday first): "jan" ... "dez",
// "janeiro" ... "dezembro", "dom" ... "sáb", "domingo" ... "sábado".
QString shortMonthName(int month);
QString longMonthName(int month);
QString shortDayName(int dayOfWeekSundayFirst);
QString longDayName(int dayOfWeekSundayFirst);

} // namespace session
