/*
 * Builds the lines of the two fixed-column guide reports, bgm and news, that the import and
 * command-line tests write into files. Each builder starts from a blank line of fixed width,
 * places each field at its 1-based column through put, right-justifies numeric fields so they end
 * at fixed positions, and returns the line in Latin-1 ending in CRLF.
 */
#pragma once

// Lines of the two guide report layouts, each field in its columns.

#include <QByteArray>
#include <QString>

namespace guide_files {

// Overwrites the line with value from a 1-based column, padding it with spaces first when too
// short; on the 120-wide bgm line, column 98 with a 5-character counter covers indexes 97 to 101.
inline void put(QString& line, int column, const QString& value)
{
    if (line.size() < column - 1 + value.size())
        line = line.leftJustified(column - 1 + value.size());
    line.replace(column - 1, value.size(), value);
}

struct BgmGuide {
    QString date, label, guide, vehicle, driver, start, end, conductor, counterStart, counterEnd, trips;
};

// The shift header that precedes the bgm guide lines and sets their shift.
inline QByteArray bgmShift(const QString& shift)
{
    return (QStringLiteral("Turno Guia: ") + shift + QStringLiteral("   (manha)")).toLatin1() + "\r\n";
}

inline QByteArray bgm(const BgmGuide& g)
{
    QString line(120, u' ');
    put(line, 1, g.date);
    put(line, 13, g.label);
    put(line, 39, g.guide);
    put(line, 52, g.vehicle);
    put(line, 58, g.driver);
    put(line, 65, g.start);
    put(line, 71, g.end);
    put(line, 77, g.conductor);
    put(line, 98, g.counterStart.rightJustified(5));
    put(line, 106, g.counterEnd.rightJustified(5));
    put(line, 113, g.trips.rightJustified(2));
    return line.toLatin1() + "\r\n";
}

// The fixed first line the news import looks for; a file without it is refused as an unexpected
// layout.
inline QByteArray newsFirst()
{
    return "rmo04083            SISTEMA DE ARRECADACAO                  PAG. 1\r\n";
}

inline QByteArray newsHeader(const QString& date)
{
    QString line(60, u' ');
    put(line, 1, QStringLiteral("RELATORIO DE CONFERENCIA DE GUIAS DO DIA"));
    put(line, 45, date);
    return line.toLatin1() + "\r\n";
}

struct NewsGuide {
    QString guide, label, shift, vehicle, whole, tenth, passengers;
};

inline QByteArray news(const NewsGuide& g)
{
    QString line(50, u' ');
    put(line, 1, g.guide.rightJustified(6));
    put(line, 15, g.label);
    put(line, 23, g.shift);
    put(line, 26, g.vehicle);
    put(line, 34, g.whole.rightJustified(2));
    put(line, 37, g.tenth);
    put(line, 40, g.passengers.rightJustified(5));
    return line.toLatin1() + "\r\n";
}

} // namespace guide_files
