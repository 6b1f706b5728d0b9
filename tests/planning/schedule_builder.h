/*
 * Builds the fixed-column lines of a schedule file for tests. Rec holds one record's fields with
 * working defaults, and its chained setters each change one field and return the record. text()
 * lays the fields into an 82-column line, and file() joins records into Latin-1 bytes with an end
 * of line after each.
 */
#pragma once

#include <QByteArray>
#include <QString>

namespace planning_test {

// One record of a schedule file as the planning system writes it: columns
// 1-31 blank, every field in its columns.
struct Rec {
    QString service = QStringLiteral("1A");
    QString line = QStringLiteral("00123");
    char direction = 'I';
    QString departure = QStringLiteral("05:30");
    QString arrival = QStringLiteral("06:15");
    char col80 = '1';
    char col82 = ' ';
    QString date = QStringLiteral("15032024");
    char dayType = 'U';

    QString text() const
    {
        // Columns are 1-based: put(32, date) replaces indices 31-38, so the default date fills
        // columns 32-39. The 82 blanks make column 82 the last.
        QString s(82, QChar(u' '));
        auto put = [&s](int column, const QString& v) { s.replace(column - 1, v.size(), v); };
        put(32, date);
        put(41, QString(QLatin1Char(dayType)));
        put(43, QStringLiteral("001"));
        // The service always takes four columns, 47-50: "1A" becomes "1A  " and a longer one is
        // cut to four.
        put(47, service.leftJustified(4, u' ', true));
        // The line code goes in twice, at 52 and 58; a short code like "12" leaves the rest of
        // both fields blank.
        put(52, line);
        put(58, line);
        put(64, QString(QLatin1Char(direction)));
        put(66, departure);
        put(72, arrival);
        put(78, QStringLiteral("N"));
        put(80, QString(QLatin1Char(col80)));
        put(82, QString(QLatin1Char(col82)));
        return s;
    }
    Rec& svc(const QString& v) { service = v; return *this; }
    Rec& lin(const QString& v) { line = v; return *this; }
    Rec& dir(char v) { direction = v; return *this; }
    Rec& dep(const QString& v) { departure = v; return *this; }
    Rec& c80(char v) { col80 = v; return *this; }
    Rec& c82(char v) { col82 = v; return *this; }
    Rec& day(char v) { dayType = v; return *this; }
    Rec& dat(const QString& v) { date = v; return *this; }
};

inline QByteArray file(std::initializer_list<Rec> records, const char* end = "\r\n")
{
    QByteArray bytes;
    for (const Rec& r : records)
        bytes += r.text().toLatin1() + end;
    return bytes;
}

} // namespace planning_test
