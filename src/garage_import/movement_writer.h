#pragma once

#include "platform/db/clock_time.h"
#include "platform/db/money.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace core { class Feedback; }
namespace db { class Database; }

namespace garage {

class FileCollector;

// What the run knows about a file once it has been read.
struct FileFacts {
    QString company;              // the collector's company() after reading
    QString vehicle;              // the main vehicle's for a second-turnstile file
    QDate logDate;                // the collection date in the file's name
    bool secondTurnstile = false;
    bool operatingDayWindow = false;   // tipo2: the day starts at windowStart
    db::ClockTime windowStart;
};

// One trip as it is written: a slot that has a driver (placeholders
// included), with its group and counts.
struct PlannedTrip {
    int slot = 0;
    bool placeholder = false;
    QDate groupDate;              // operating date of the group
    db::ClockTime groupTime;      // group start, 24 hours and more after midnight
    int numberInGroup = 1;
    QString line;
    QString driver;
    QString conductor;
    QDate startDate;
    db::ClockTime startTime;
    QDate endDate;                // the start when the trip never ended
    db::ClockTime endTime;
    db::ClockTime duration;
    int passengers = 0;
    int gratuities = 0;
    int splits = 0;
    QChar direction = u'I';
    db::Money unitFare;
    db::Money fareRevenue;
    bool written = false;         // has passengers or lasted ten minutes
};

// Revenue of one group and application, as written.
struct RevenueRow {
    QDate date;
    db::ClockTime time;
    QString application;
    int passages = 0;
    db::Money value;
};

// The trips of a file: placeholders for tallies without a trip, same-second
// starts moved apart, groups, durations and counts. Nullopt after
// "Erro fatal G-1"/"G-2" (a start or end to move that is not a time of day):
// nothing of the file's trips and revenue is written then.
std::optional<QList<PlannedTrip>> planTrips(const FileCollector& collector, const FileFacts& facts,
                                            core::Feedback& feedback);

// Each trip's tallies under (its group, application), half and quarter
// fares priced from the fare of the file.
QList<RevenueRow> planRevenue(const FileCollector& collector, const QList<PlannedTrip>& trips);

// A checkpoint of hours 00 to 02 belongs to the previous day, at 24 to 26.
std::pair<QDate, db::ClockTime> checkpointMoment(QDate date, db::ClockTime time);

// The writers. Each writes in the caller's transaction, reports every row
// that fails (error line and log) and goes on with the next one.

// PROVIAGE and PRORECEI. A second-turnstile file adds its passengers to the
// main turnstile's trips, and each trip's revenue to the group its own trip
// matched; revenue of a trip that matched nothing is listed in the log.
void writeTripsAndRevenue(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                          core::Feedback& feedback);
void writeCardUses(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                   core::Feedback& feedback);
void writeTimeOuts(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                   core::Feedback& feedback);
void writeRejected(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                   core::Feedback& feedback);
// Not for second-turnstile files.
void writeCrew(db::Database& database, const FileCollector& collector, const FileFacts& facts,
               core::Feedback& feedback);
void writeCheckpoints(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                      core::Feedback& feedback);
// Not for second-turnstile files.
void writePickups(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                  core::Feedback& feedback);

} // namespace garage
