/*
 * Reads one trip-table row into a TripRecord; tripRecordColumns supplies the matching SELECT list,
 * so the two must name the same columns.
 */
#include "reports/trip_record.h"

#include "platform/db/query.h"

using namespace Qt::StringLiterals;

namespace reports {

QString tripRecordColumns()
{
    return u"PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB, PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, "
           u"PV_PASS, PV_SENT, PV_GRAT, PV_TAR, PV_LOG"_s;
}

// Values are read by column name, so the order of the SELECT list does not matter, only the names
// in it.
TripRecord readTripRecord(const db::Query& q)
{
    TripRecord t;
    t.car = q.text(u"PV_CAR"_s);
    t.date = q.date(u"PV_DAT"_s);
    t.hour = q.text(u"PV_HOR"_s);
    t.seq = int(q.integer(u"PV_SEQ"_s));
    t.line = q.text(u"PV_LIN"_s);
    t.driver = q.text(u"PV_MOT"_s);
    t.conductor = q.text(u"PV_COB"_s);
    t.date1 = q.date(u"PV_DAT1"_s);
    t.hour1 = q.text(u"PV_HOR1"_s);
    t.date2 = q.date(u"PV_DAT2"_s);
    t.hour2 = q.text(u"PV_HOR2"_s);
    t.duration = q.text(u"PV_CHOR"_s);
    t.passengers = q.integer(u"PV_PASS"_s);
    t.direction = q.text(u"PV_SENT"_s);
    t.free = q.integer(u"PV_GRAT"_s);
    t.fare = q.money(u"PV_TAR"_s);
    t.log = q.date(u"PV_LOG"_s);
    return t;
}

} // namespace reports
