#pragma once

#include "platform/db/money.h"

#include <QDate>
#include <QString>

namespace db { class Query; }

namespace reports {

// One row of the trip table in use, as the guide console and the guide
// reports read it.
struct TripRecord {
    QString car, hour;      // with the date, the guide key
    QDate date;
    int seq = 0;
    QString line, driver, conductor;
    QDate date1, date2;
    QString hour1, hour2, duration, direction;
    qint64 passengers = 0, free = 0;
    db::Money fare;         // PV_TAR
    QDate log;
};

// The columns readTripRecord reads, for a SELECT list.
QString tripRecordColumns();
TripRecord readTripRecord(const db::Query& q);

} // namespace reports
