#pragma once

#include "reports/request.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace db { class Database; class Query; }

namespace reports {

class QueryFilter;

// One row of the trip table in use as the trip reports read it.
struct TripRow {
    QString vehicle;            // PV_CAR as stored
    QDate day;                  // PV_DAT
    QString groupTime;          // PV_HOR
    qint64 seq = 0;             // PV_SEQ
    QString line;               // PV_LIN
    QString driver, conductor;  // PV_MOT, PV_COB as stored
    QDate departureDay;         // PV_DAT1
    QString departureTime;      // PV_HOR1
    QDate arrivalDay;           // PV_DAT2
    QString arrivalTime;        // PV_HOR2
    QString duration;           // PV_CHOR "HH:MM:SS"
    qint64 passengers = 0;      // PV_PASS
    qint64 free = 0;            // PV_GRAT
    QString direction;          // PV_SENT

    qint64 paying() const { return passengers - free; }
    bool outbound() const { return direction == u"I"; }
};

// "PV_CAR, PV_DAT, …": the columns readTrips expects, table prefix free.
QString tripColumns();
// The trips of `from` (the trip table in use) that pass `filter`, in
// `orderBy` ("PV_EMP, PV_LIN, …"). Read through at once, so the caller may
// run other statements on the connection while walking them.
std::vector<TripRow> readTrips(db::Database& db, const QString& table, const QueryFilter& filter,
                               const QString& orderBy);

// Seconds since a fixed day of a date and "HH:MM:SS" text (hours may pass
// 24); nullopt for a missing date or a time that is not one.
std::optional<qint64> momentOf(const QDate& day, const QString& time);
// "HH:MM:SS" as minutes (hours × 60 + minutes, seconds dropped); 0 when not a time.
qint64 minutesOf(const QString& time);
// A span as a time of day: its absolute value past whole days, "hh:nn"
// (or "hh:nn:ss").
QString timeOfDay(qint64 seconds, bool withSeconds = false);
// A span as elapsed time, "hh:nn:ss": its absolute value, hours past 24 as they are.
QString elapsed(qint64 seconds);

// Characters 5 to 10 of a crew code; blank for "0000000000".
QString crewShown(const QString& code);

// The customer whose guide totals (CONTROLE) adjust the revenue reports.
bool norvaCompany(const QString& companyName);

// The conditional expression of the trip requests: passengers (pas1, pas2,
// pas3), trip time (via0, via1) and, for the detailed trips, plate time
// (pla0, pla1), joined by the switch se1 ("E"/"OU").
class TripCondition {
public:
    static TripCondition read(const RequestValues& values, bool withPlateTime);

    // `plateTime` is the trip's "hh:nn:ss" plate time when it has one.
    bool holds(const TripRow& trip, const std::optional<QString>& plateTime = std::nullopt) const;

private:
    enum class Count { Total, Free, Paying };
    struct Threshold {
        bool set = false;
        bool greater = true;
        QString text;       // "hh:mm:ss" for times
        qint64 number = 0;
    };

    Count m_count = Count::Total;
    Threshold m_passengers, m_tripTime, m_plateTime;
    bool m_any = false;   // "OU"
};

} // namespace reports
