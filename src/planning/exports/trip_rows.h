#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db { class Database; class Query; }

namespace planning {

// One row of the session's trip table, as the exports use it. Key and code
// fields keep their stored width so character positions hold.
struct TripRow {
    QString car;        // PV_CAR, 10 characters
    QDate date;         // PV_DAT
    QString start;      // PV_HOR, the guide's start
    int seq = 0;
    QString line;       // PV_LIN, trimmed
    QString driver;     // PV_MOT, 10 characters
    QString conductor;  // PV_COB, 10 characters; empty when NULL
    QDate date1;        // PV_DAT1
    QString departure;  // PV_HOR1
    QString arrival;    // PV_HOR2
    QString duration;   // PV_CHOR
    qint64 passengers = 0;
    qint64 free = 0;
    QString direction;  // PV_SENT
};

// The trips of the company with PV_DAT in [from, to] (and PV_LIN one of
// `lines` when any), in `order`. `table` is one of the session's trip
// tables, never a value typed by a person.
db::Query tripQuery(db::Database& database, const QString& table, const QString& companyCode, const QDate& from,
                    const QDate& to, const QStringList& lines, const QString& order);
TripRow readTrip(const db::Query& query);

// The session's trip tables, the only names a statement takes at run time.
bool isTripTable(const QString& table);

// Line codes as the trip table stores them (zero-filled to five).
QStringList storedLineCodes(const QStringList& lines);

// " AND PV_LIN IN (:l0, ...)" for the chosen lines (empty for none), and
// the binding of its placeholders.
QString lineCondition(const QStringList& codes);
void bindLines(db::Query& query, const QStringList& codes);

// "HH:MM" with 24 hours added ("00:15" -> "24:15").
QString plus24(const QString& hhmm);
// Whole minutes of an "HH:MM..." text.
int minutesOf(const QString& hhmm);

} // namespace planning
