/*
 * Builds one day's guide report from the ticketing trips table. The fleet numbers by ticketing
 * number and the line labels are read first. The day's trip rows are then grouped into guides by
 * vehicle and starting hour, and the guides are ordered by shift. They are printed as fixed-column
 * text in either the News or the BGMRodotec layout, in Latin-1 with CRLF line ends, written
 * through QSaveFile.
 */
#include "demo_data/guide_report_writer.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace demo {
namespace {

// Puts `value` at 1-based `column`, widening the line as needed.
void put(QString& line, int column, const QString& value)
{
    // Pads with spaces only when the line is too short, then overwrites whatever stood there: a
    // 10-character date at column 45 of an empty line widens it to 54.
    if (line.size() < column - 1 + value.size())
        line = line.leftJustified(column - 1 + value.size());
    line.replace(column - 1, value.size(), value);
}

// The clock on the sheet: an operating day's "24:45" is 00:45.
QString clockOnPaper(const QString& hhmm)
{
    const int hour = hhmm.left(2).toInt();
    // Hours past 23 wrap: "24:45" becomes "00:45" and "26:10" becomes "02:10". Earlier hours come
    // back unchanged.
    return hour < 24 ? hhmm : QString::number(hour % 24).rightJustified(2, u'0') + hhmm.mid(2);
}

struct Guide {
    QString vehicle, label, driver, conductor, start, end;
    qint64 passengers = 0, ticketing = 0;
    int trips = 0;
    // A string comparison, which works because start is zero-padded "HH:MM". After clockOnPaper, a
    // start of "00:45" counts as shift 1.
    int shift() const { return start < u"12:00" ? 1 : 2; }
};

} // namespace

int writeGuideReport(db::Database& database, const GuideReportOptions& o, QString* error)
{
    // Maps C_BIL to C_COD for the integration's vehicles; a ticketing number missing here is
    // printed as itself.
    QHash<qint64, QString> fleet;
    {
        auto q = database.prepare(u"SELECT C_COD, C_BIL FROM MANCARRO WHERE C_EMP = :emp"_s);
        q.bind(u":emp"_s, o.integration).exec();
        while (q.next())
            fleet.insert(q.integer(u"C_BIL"_s), q.text(u"C_COD"_s));
    }
    QHash<QString, QString> labels;
    {
        auto q = database.prepare(u"SELECT L_CODM, L_DESC2 FROM LINHAS"_s);
        q.exec();
        while (q.next())
            labels.insert(QString::number(q.integer(u"L_CODM"_s)), q.text(u"L_DESC2"_s));
    }
    // Only the two known table names can reach the SQL text; any other value reads PROVIAGE.
    const QString table = o.tripTable == u"PROVIAGE_GPS" ? u"PROVIAGE_GPS"_s : u"PROVIAGE"_s;
    auto q = database.prepare(u"SELECT PV_CAR, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_HOR1, PV_HOR2, PV_PASS FROM "_s
                              + table + u" WHERE PV_EMP = :emp AND PV_DAT = :dat ORDER BY PV_CAR, PV_HOR, PV_SEQ"_s);
    q.bind(u":emp"_s, o.company).bind(u":dat"_s, o.day).exec();
    std::vector<Guide> guides;
    QString previous;
    while (q.next()) {
        // The rows arrive ordered by vehicle, hour and sequence, so each guide's rows are
        // consecutive. The first row sets line, crew and start; every row moves the end, adds its
        // passengers and counts one trip.
        const QString key = q.text(u"PV_CAR"_s) + u'|' + q.text(u"PV_HOR"_s);
        if (key != previous) {
            previous = key;
            Guide g;
            g.ticketing = q.text(u"PV_CAR"_s).toLongLong();
            g.vehicle = fleet.value(g.ticketing, QString::number(g.ticketing));
            const QString line = QString::number(q.text(u"PV_LIN"_s).toInt());
            g.label = labels.value(line, line).left(7);
            g.driver = q.text(u"PV_MOT"_s).right(6);
            g.conductor = q.text(u"PV_COB"_s).right(6);
            g.start = clockOnPaper(q.text(u"PV_HOR1"_s).left(5));
            guides.push_back(g);
        }
        Guide& g = guides.back();
        g.end = clockOnPaper(q.text(u"PV_HOR2"_s).left(5));
        g.passengers += q.integer(u"PV_PASS"_s);
        ++g.trips;
    }
    // The stable sort keeps vehicle and hour order within each shift.
    std::stable_sort(guides.begin(), guides.end(),
                     [](const Guide& a, const Guide& b) { return a.shift() < b.shift(); });

    const QString date = o.day.toString(u"dd/MM/yyyy"_s);
    QStringList out;
    if (o.news) {
        out << u"rmo04083            SISTEMA DE ARRECADACAO - NEWS                        PAG.    1"_s;
        QString header;
        put(header, 1, u"RELATORIO DE CONFERENCIA DE GUIAS DO DIA"_s);
        put(header, 45, date);
        out << header << QString();
        out << u" GUIA        LIN     T  VEIC.   VIAG  PASS."_s;
    } else {
        out << u"Conferencia de Movimento de Guias"_s << u"Data: "_s + date << QString();
    }
    int number = 0, shift = 0;
    for (const Guide& g : guides) {
        ++number;
        // Counter readings that wrap now and then, as worn turnstiles do.
        const qint64 counterStart = (g.ticketing * 7919 + number * 104729) % 100000;
        const qint64 counterEnd = (counterStart + g.passengers) % 100000;
        QString line;
        if (o.news) {
            put(line, 1, QString::number(1000 + number).rightJustified(6));
            put(line, 15, g.label.left(3));
            put(line, 23, QString::number(g.shift()));
            put(line, 26, g.vehicle.left(6));
            // Trips are printed in pairs with a half for an odd trip: 5 trips print as " 2.5".
            put(line, 34, QString::number(g.trips / 2).rightJustified(2));
            put(line, 36, u"."_s);
            put(line, 37, QString::number(g.trips % 2 * 5));
            put(line, 40, QString::number(g.passengers % 100000).rightJustified(5));
        } else {
            // The BGMRodotec layout prints a shift heading each time the shift changes; after the
            // sort, at most twice.
            if (g.shift() != shift) {
                shift = g.shift();
                out << QString() << u"Turno Guia: %1"_s.arg(shift);
            }
            line = QString(114, u' ');
            put(line, 1, date);
            put(line, 13, g.label);
            put(line, 39, QString::number(number % 1000).rightJustified(3));
            put(line, 52, g.vehicle.left(5));
            put(line, 58, g.driver);
            put(line, 65, g.start);
            put(line, 71, g.end);
            put(line, 77, g.conductor);
            put(line, 98, QString::number(counterStart).rightJustified(5, u'0'));
            put(line, 106, QString::number(counterEnd).rightJustified(5, u'0'));
            put(line, 113, QString::number(std::min(g.trips, 99)).rightJustified(2));
        }
        out << line;
    }
    out << QString() << u"Total de guias: %1"_s.arg(guides.size());

    QSaveFile file(o.file);
    // QSaveFile replaces the target only on a successful commit.
    if (!file.open(QIODevice::WriteOnly)) {
        *error = u"Erro gravando arquivo "_s + o.file;
        return -1;
    }
    file.write(out.join(u"\r\n"_s).toLatin1() + "\r\n");
    if (!file.commit()) {
        *error = u"Erro gravando arquivo "_s + o.file;
        return -1;
    }
    return int(guides.size());
}

} // namespace demo
