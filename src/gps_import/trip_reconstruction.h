#pragma once

#include "platform/db/money.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

// Trips rebuilt from one vehicle's stop passages of one operating day, with
// crew, passengers and revenue counted from its card uses. Pure: the
// database work (reading the registers and card uses, writing the rows)
// lives in the M2M run.
namespace gps {

// One row of the itinerary stop list, in LP_LIN, LP_SEN, LP_SEQ order.
struct ItineraryEntry {
    int line = 0;                  // L_CODM, whole
    QString shortName;             // L_DESC2, first seven characters
    QChar direction = u'I';        // LP_SEN
    std::array<QChar, 5> modelFlags{};   // L_TIPO1 .. L_TIPO5
    QChar kind = u'M';             // 'I' first stop, 'M' middle, 'F' last
    int stop = 0;                  // LP_PON
    QString minimumTime = QStringLiteral("00:00");   // L_VIA_MIN, HH:MM
    int sequence = 0;              // LP_SEQ, only to mark the kinds
};
using ItineraryList = std::vector<ItineraryEntry>;

// Marks the position kinds: "I" at sequence 1, else "M"; the last entry of
// every itinerary (same line, short name and direction) "F"; the list's last
// entry "F" unless it is "I".
void markKinds(ItineraryList& list);

// "HH:MM" of a minimum time as stored: blank or the empty mask ":" is
// "00:00" (no minimum).
QString minimumOrNone(const QString& stored);

struct Passage {
    QDateTime at;   // to the second, in UTC (no daylight saving shifts)
    int stop = 0;
};

// The run's window kind and bounds, as the screen set them.
struct RunWindow {
    QDate date;
    bool sameDay = true;      // tipo1; else tipo2 from startSeconds
    int startSeconds = 0;     // hor3
    // Passage bounds: D 00:00:00 .. D 23:59:00, or D start .. D+1 start - 1 s.
    QDateTime first() const;
    QDateTime last() const;
};

// A moment as card uses are compared: the date and an HH:MM:SS text.
struct Moment {
    QDate date;
    QString time;
    static Moment of(const QDateTime& at);
};

// A card use of the vehicle (PROUTILI), with its application row if any.
struct CardUse {
    QDate date;
    QString time;          // PU_HOR as stored, may read 24:00:00 and more
    int application = 0;   // PU_APL
    db::Money value;       // PU_VLR
    QString driver;        // PU_MOT
    QString conductor;     // PU_COB
    bool hasApplication = false;   // a row in APLICACOES
    bool free = false;             // A_GRAT = "S"
};

// Whether a use falls in an interval: on one date the times inclusive; over
// several dates every date between, less the uses before the from-time on
// the from-date and after the to-time on the to-date.
bool inInterval(const CardUse& use, const Moment& from, const Moment& to);

// A trip while one vehicle is processed.
struct Trip {
    bool located = false;
    int line = 0;              // 0: an unlocated trip
    QString shortName;
    QChar direction = u'I';
    QDateTime start, end;
    QString duration;          // HH:MM
    QString driver = QStringLiteral("000000");
    QString conductor = QStringLiteral("000000");
    int passengers = 0;
    int freePassengers = 0;
    bool startsGroup = false;
    bool hasCrew() const;
};

// Step 2: the located trips, in the order found. `model` is C_TFO2.
std::vector<Trip> locateTrips(const ItineraryList& list, const std::vector<Passage>& passages, int model);

// Step 3: the stretches between located trips; `minimum` is P_VIA_MIN.
std::vector<Trip> unlocatedTrips(const std::vector<Passage>& passages, const std::vector<Trip>& located,
                                 const QString& minimum);

// Step 5: both lists by start time, a located trip first on equal starts.
std::vector<Trip> consolidate(std::vector<Trip> located, std::vector<Trip> unlocated);

// The counting window of a vehicle whose consolidated trips are `trips`.
struct CountingWindow {
    Moment start, end;
};
CountingWindow countingWindow(const RunWindow& run, const std::vector<Trip>& trips);

// The dates whose card uses the counting needs: from the window start to the
// later of the window end and the last trip's end.
std::pair<QDate, QDate> useDates(const RunWindow& run, const std::vector<Trip>& trips);

// Crew "000000" unless known: characters 5 to 10, trimmed, zero-filled to six.
QString crewCode(const QString& recorded);

// Steps 4, 6 and 7 on the consolidated list: crew of located trips from the
// uses (in PU_DAT, PU_HOR order), the fill, passengers and group marks.
void countTrips(std::vector<Trip>& trips, const std::vector<CardUse>& uses, const CountingWindow& window);

// The rows written, in column order of PROVIAGE_GPS and PRORECEI_GPS.
struct TripRow {
    QString car;          // PV_CAR, ten digits
    QDate groupDate;      // PV_DAT
    QString groupTime;    // PV_HOR
    int sequence = 0;     // PV_SEQ
    QString line;         // PV_LIN, five digits or more
    QString driver, conductor;   // ten digits
    QDate startDate;
    QString startTime;
    QDate endDate;
    QString endTime;
    QString duration;     // PV_CHOR "HH:MM:00"
    int passengers = 0;
    QChar direction;
    int freePassengers = 0;
    QDate log;
    friend bool operator==(const TripRow&, const TripRow&) = default;
};

struct RevenueRow {
    QString car;
    QDate groupDate;
    QString groupTime;
    int application = 0;
    int count = 0;
    db::Money value;
    QDate log;
    friend bool operator==(const RevenueRow&, const RevenueRow&) = default;
};

struct VehicleRows {
    std::vector<TripRow> trips;
    std::vector<RevenueRow> revenue;
};

// Step 8's rows: trips under their group's start, revenue per group and
// application. `ticketing` is C_BIL.
VehicleRows rowsFor(const std::vector<Trip>& trips, qint64 ticketing, const std::vector<CardUse>& uses,
                    const CountingWindow& window);

// Steps 2, 3 and 5: the vehicle's consolidated trips, not yet counted.
std::vector<Trip> rebuildTrips(const ItineraryList& list, const std::vector<Passage>& passages, int model,
                               const QString& minimumUnlocated);

} // namespace gps
