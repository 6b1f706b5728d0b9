/*
 * Shared trip-table helpers for the exports. They normalize chosen line codes, build an IN
 * condition with numbered placeholders and bind them, run the trip query with a fixed column list,
 * map each row to a TripRow, and do "HH:MM" arithmetic. lineCondition and bindLines both use the
 * names :l0, :l1, ..., so they must be given the same code list, as tripQuery does.
 */
#include "planning/exports/trip_rows.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/text_helpers.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace planning {

QStringList storedLineCodes(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty())
            out << session::text::zeroFill(l, 5);
    // Duplicates are removed after zero-filling, so entries that become equal once filled appear
    // only once.
    out.removeDuplicates();
    return out;
}

bool isTripTable(const QString& table)
{
    return table == u"PROVIAGE"_s || table == u"PROVIAGE_GPS"_s;
}

QString lineCondition(const QStringList& codes)
{
    if (codes.isEmpty())
        return {};
    QStringList marks;
    for (int i = 0; i < codes.size(); ++i)
        marks << u":l%1"_s.arg(i);
    return u" AND PV_LIN IN ("_s + marks.join(u", "_s) + u")"_s;
}

void bindLines(db::Query& query, const QStringList& codes)
{
    for (int i = 0; i < codes.size(); ++i)
        query.bind(u":l%1"_s.arg(i), codes.at(i));
}

db::Query tripQuery(db::Database& database, const QString& table, const QString& companyCode, const QDate& from,
                    const QDate& to, const QStringList& lines, const QString& order)
{
    // The table name is pasted into the SQL text, so only the two known names get through. Any
    // other name throws.
    if (!isTripTable(table))
        throw std::invalid_argument("trip table");
    QString sql = u"SELECT PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_DAT1, PV_HOR1, PV_HOR2, "
                  u"PV_CHOR, PV_PASS, PV_GRAT, PV_SENT FROM "_s
                  + table + u" WHERE PV_EMP = :emp AND PV_DAT >= :d1 AND PV_DAT <= :d2"_s;
    const QStringList codes = storedLineCodes(lines);
    sql += lineCondition(codes);
    sql += u" ORDER BY "_s + order;
    auto q = database.prepare(sql);
    q.bind(u":emp"_s, companyCode).bind(u":d1"_s, from).bind(u":d2"_s, to);
    bindLines(q, codes);
    q.exec();
    return q;
}

TripRow readTrip(const db::Query& q)
{
    TripRow r;
    r.car = q.raw(u"PV_CAR"_s);
    r.date = q.date(u"PV_DAT"_s);
    r.start = q.text(u"PV_HOR"_s);
    r.seq = int(q.integer(u"PV_SEQ"_s));
    r.line = q.text(u"PV_LIN"_s).trimmed();
    r.driver = q.raw(u"PV_MOT"_s);
    // A NULL conductor becomes an empty string rather than a padded blank field.
    r.conductor = q.isNull(u"PV_COB"_s) ? QString() : q.raw(u"PV_COB"_s);
    r.date1 = q.date(u"PV_DAT1"_s);
    r.departure = q.text(u"PV_HOR1"_s);
    r.arrival = q.text(u"PV_HOR2"_s);
    r.duration = q.text(u"PV_CHOR"_s);
    r.passengers = q.integer(u"PV_PASS"_s);
    r.free = q.integer(u"PV_GRAT"_s);
    r.direction = q.text(u"PV_SENT"_s);
    return r;
}

QString plus24(const QString& hhmm)
{
    // Example: "01:30" becomes "25:30". Only the first two characters count as the hour.
    return QString::number(hhmm.left(2).toInt() + 24).rightJustified(2, u'0') + hhmm.mid(2);
}

int minutesOf(const QString& hhmm)
{
    // Reads characters 0–1 as hours and 3–4 as minutes, so "01:45:00" gives 105.
    return hhmm.left(2).toInt() * 60 + hhmm.mid(3, 2).toInt();
}

} // namespace planning
