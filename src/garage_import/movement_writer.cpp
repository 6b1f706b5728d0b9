/*
 * Writes one garage file's collected movement to the database, inside the transaction its caller
 * holds. planTrips turns the collector's trip slots, plus a placeholder for each tally slot no
 * trip took, into numbered trips grouped by start, and planRevenue adds the tallies up per group
 * and application. writeTripsAndRevenue either inserts those trips and that revenue, adding onto
 * rows already there, or, for a second turnstile, adds them onto the main turnstile's trips it
 * finds. The other writers each insert one table's rows from the collector. A failing row is
 * reported through Feedback and the writing goes on with the next row.
 */
#include "garage_import/movement_writer.h"

#include "garage_import/file_collector.h"
#include "garage_import/messages.h"
#include "platform/core/feedback.h"
#include "platform/db/batch_insert.h"
#include "platform/db/database.h"
#include "platform/db/query.h"


#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace garage {

namespace {

// Seconds in a day, used to turn a date difference into seconds.
constexpr int kDay = 86400;
// Crew code given to placeholder trips' driver and conductor; writeCrew also passes over crew
// entries with this code.
const QString kNoCrew = u"0000000000"_s;

// A slot whose driver is blank gets no planned trip, so its tallies reach neither a trip nor the
// revenue; placeholders carry kNoCrew and pass.
bool hasDriver(const QString& driver)
{
    return !driver.trimmed().isEmpty();
}

// Date text for the log and for the date error lines; an invalid date gives empty text.
QString dateText(QDate date)
{
    return date.toString(u"dd/MM/yyyy"_s);
}

// Seconds from one moment to the other; a time of 24 hours or more runs
// into the next day.
qint64 secondsBetween(QDate fromDate, db::ClockTime fromTime, QDate toDate, db::ClockTime toTime)
{
    // When either date is invalid only the times count. Example: 01/03 23:00:00 to 02/03 01:00:00
    // is 86400 + (3600 - 82800) = 7200, the same as 23:00:00 to 25:00:00 on one date.
    const qint64 days = fromDate.isValid() && toDate.isValid() ? fromDate.daysTo(toDate) : 0;
    return days * kDay + (toTime - fromTime);
}

// Trips and revenue report on the error line, in the log (with the
// statement, when there is one) and in a message box.
void reportTrips(core::Feedback& feedback, const QString& text, const QString& sql = {})
{
    // The same text goes to the error line, the log and a message box; the log also gets the
    // statement after two blanks.
    feedback.errorLine(text);
    feedback.log(sql.isEmpty() ? text : text + u"  "_s + sql);
    feedback.message(text);
}

void reportTripFailure(core::Feedback& feedback, QStringView code, const QString& sql)
{
    // Used for trip and revenue failures, so they reach a message box as well, unlike the per-row
    // I-04 to I-09 failures.
    reportTrips(feedback, code.toString(), sql);
}

// I-04 to I-09: the code, the statement and a blank line.
void reportRowFailure(core::Feedback& feedback, QStringView code, const QString& sql)
{
    // Error line gets only the code; the log gets the code, the statement and a blank separator
    // line.
    feedback.errorLine(code.toString());
    feedback.log(code.toString());
    feedback.log(sql);
    feedback.log(QString());
}

// The rows of one INSERT, each failed row reported as above.
db::BatchInsert rowBatch(db::Database& database, const QString& sql, QStringView code, core::Feedback& feedback)
{
    // The callback keeps feedback by reference, so feedback must outlive the batch; code and sql
    // are copied in. The failed row's index and result are not used.
    return db::BatchInsert(database, sql, [&feedback, code, sql](qsizetype, const db::TryResult&) {
        reportRowFailure(feedback, code, sql);
    });
}

void reportSkipped(core::Feedback& feedback, QStringView code)
{
    // A row left out before any statement ran: error line and log only, with no statement and no
    // message box.
    feedback.errorLine(code.toString());
    feedback.log(code.toString());
}

// Application and code columns are numbers; a field that is not one is
// stored as NULL rather than failing the row.
void bindNumber(db::Query& q, const QString& name, const QString& digits)
{
    // Example: "0592" binds 592, " 12 " binds 12, while "", "ab" and "-3" bind NULL.
    bool ok = false;
    const int n = digits.trimmed().toInt(&ok);
    if (ok && n >= 0)
        q.bind(name, n);
    else
        q.bindNull(name);
}

// Insert, and on a duplicate key add to the row that is there.
void insertOrAdd(db::Query& insert, db::Query& update, QStringView code, core::Feedback& feedback)
{
    // Both queries must already carry the same key values; the update runs only when the insert
    // failed on a duplicate key.
    const db::TryResult inserted = insert.tryExec();
    if (inserted)
        return;
    // Any other insert failure is reported and the update is not tried, so the row's counts are
    // lost.
    if (!inserted.duplicateKey) {
        reportTripFailure(feedback, code, insert.sql());
        return;
    }
    // An update that runs yet touches no row is reported too.
    const db::TryResult updated = update.tryExec();
    if (!updated || update.rowsAffected() < 1)
        reportTripFailure(feedback, code, update.sql());
}

// The date and start time of a trip group's first trip; trips and revenue are filed under it.
struct GroupKey {
    QDate date;
    db::ClockTime time;
};

// Each listed slot's tallies, in slot order, added under its group and
// application; then the half and quarter fares priced per passage.
QList<RevenueRow> revenueOf(const FileCollector& collector, const QList<std::pair<int, GroupKey>>& slotGroups)
{
    // Rows are found by a linear search on date, time and application, so rows keep the order in
    // which their first tally was met.
    QList<RevenueRow> rows;
    for (const auto& [slot, group] : slotGroups) {
        for (const ApplicationTally& t : collector.tallies()) {
            if (t.slot != slot)
                continue;
            auto it = std::find_if(rows.begin(), rows.end(), [&](const RevenueRow& r) {
                return r.date == group.date && r.time == group.time && r.application == t.application;
            });
            if (it == rows.end()) {
                rows.append({group.date, group.time, t.application, 0, {}});
                it = rows.end() - 1;
            }
            it->passages += t.passages;
            it->value += t.value;
        }
    }
    for (RevenueRow& r : rows) {
        // The tallies hold cut-down cents per passage; the row prices the
        // exact half or quarter fare.
        db::Money priced;
        // Only these two applications are repriced, from the collector's half and quarter fare;
        // example: half fare 2.25 over 3 passages gives 6.75 instead of the summed cut-down cents.
        if (r.application == u"0592")
            priced = (collector.halfFare() * r.passages).rounded(2);
        else if (r.application == u"0594")
            priced = (collector.quarterFare() * r.passages).rounded(2);
        // A price of zero (no fare known, or another application) leaves the summed tally value.
        if (priced > db::Money())
            r.value = priced;
    }
    return rows;
}

// The key is company, vehicle, group date, group time and number in group; kAddToTrip adds to the
// row with that key.
const QString kInsertTrip = uR"(INSERT INTO PROVIAGE (PV_EMP, PV_CAR, PV_DAT, PV_HOR, PV_SEQ, PV_LIN, PV_MOT, PV_COB,
 PV_DAT1, PV_HOR1, PV_DAT2, PV_HOR2, PV_CHOR, PV_PASS, PV_SENT, PV_SUBL, PV_KMRO, PV_GRAT, PV_TAR, PV_LOG)
 VALUES (:emp, :car, :dat, :hor, :seq, :lin, :mot, :cob, :dat1, :hor1, :dat2, :hor2, :chor, :pass, :sent,
 :subl, :kmro, :grat, :tar, :log))"_s;
// Used row by row after a duplicate key: adds passengers, splits and gratuities and leaves every
// other column of the existing row as it was.
const QString kAddToTrip = uR"(UPDATE PROVIAGE SET PV_PASS = PV_PASS + :pass, PV_KMRO = PV_KMRO + :kmro,
 PV_GRAT = PV_GRAT + :grat WHERE PV_EMP = :emp AND PV_CAR = :car AND PV_DAT = :dat AND PV_HOR = :hor
 AND PV_SEQ = :seq)"_s;
// The main turnstile's trip in progress when this one started: the earliest
// to end of those ending no earlier.
const QString kFindMainTrip = uR"(SELECT PV_DAT, PV_HOR, PV_SEQ FROM PROVIAGE WHERE PV_EMP = :emp AND PV_CAR = :car
 AND PV_DAT = :dat AND PV_DAT1 = :dat1 AND PV_HOR2 >= :hor1 ORDER BY PV_HOR2, PV_HOR1, PV_SEQ)"_s;
// Adds only passengers and gratuities; the second turnstile's splits are not carried over.
const QString kAddToMainTrip = uR"(UPDATE PROVIAGE SET PV_PASS = PV_PASS + :pass, PV_GRAT = PV_GRAT + :grat
 WHERE PV_EMP = :emp AND PV_CAR = :car AND PV_DAT = :dat AND PV_HOR = :hor AND PV_SEQ = :seq)"_s;
// Keyed by company, vehicle, group date, group time and application; kAddToRevenue adds count and
// value on a duplicate.
const QString kInsertRevenue = uR"(INSERT INTO PRORECEI (PR_EMP, PR_CAR, PR_DAT, PR_HOR, PR_APL, PR_QTD, PR_VLR, PR_LOG)
 VALUES (:emp, :car, :dat, :hor, :apl, :qtd, :vlr, :log))"_s;
const QString kAddToRevenue = uR"(UPDATE PRORECEI SET PR_QTD = PR_QTD + :qtd, PR_VLR = PR_VLR + :vlr
 WHERE PR_EMP = :emp AND PR_CAR = :car AND PR_DAT = :dat AND PR_HOR = :hor AND PR_APL = :apl)"_s;

// On a server with bulk writes a file's trips, and its revenue, go as one
// batch that adds to the rows already there; elsewhere row by row.
void writeTrips(db::Database& database, const QList<PlannedTrip>& trips, const FileFacts& facts,
                core::Feedback& feedback)
{
    // The last argument names the columns a bulk batch adds to an existing row instead of
    // replacing it, the same three kAddToTrip adds.
    db::BatchInsert batch(database, kInsertTrip, [&](qsizetype, const db::TryResult&) {
        reportTripFailure(feedback, msg::tripWrite, kInsertTrip);
    }, {u"PV_PASS"_s, u"PV_KMRO"_s, u"PV_GRAT"_s});
    // One query is rebound for every trip; the update is prepared only when the batch is not bulk.
    db::Query& insert = batch.row();
    std::optional<db::Query> update;
    if (!batch.isBulk())
        update = database.prepare(kAddToTrip);
    // Trips not marked written are left out entirely.
    for (const PlannedTrip& t : trips) {
        if (!t.written)
            continue;
        // Key and counts go to both queries, since the update needs them for its WHERE and SET.
        for (db::Query* q : {&insert, update ? &*update : nullptr}) {
            if (!q)
                continue;
            q->bind(u"emp"_s, facts.company)
                .bind(u"car"_s, facts.vehicle)
                .bind(u"dat"_s, t.groupDate)
                .bind(u"hor"_s, t.groupTime)
                .bind(u"seq"_s, t.numberInGroup)
                .bind(u"pass"_s, t.passengers)
                .bind(u"kmro"_s, t.splits)
                .bind(u"grat"_s, t.gratuities);
        }
        // The remaining columns belong to the insert alone.
        insert.bind(u"lin"_s, t.line)
            .bind(u"mot"_s, t.driver)
            .bind(u"cob"_s, t.conductor)
            .bind(u"dat1"_s, t.startDate)
            .bind(u"hor1"_s, t.startTime)
            .bind(u"dat2"_s, t.endDate)
            .bind(u"hor2"_s, t.endTime)
            .bind(u"chor"_s, t.duration)
            .bind(u"sent"_s, QString(t.direction))
            .bind(u"subl"_s, u"00000"_s)
            .bind(u"tar"_s, t.fareRevenue)
            .bind(u"log"_s, facts.logDate);
        if (update)
            insertOrAdd(insert, *update, msg::tripWrite, feedback);
        else
            batch.add();
    }
    batch.finish();
}

void writeRevenue(db::Database& database, const QList<RevenueRow>& rows, const FileFacts& facts, QStringView code,
                  core::Feedback& feedback)
{
    db::BatchInsert batch(database, kInsertRevenue, [&](qsizetype, const db::TryResult&) {
        reportTripFailure(feedback, code, kInsertRevenue);
    }, {u"PR_QTD"_s, u"PR_VLR"_s});
    db::Query& insert = batch.row();
    std::optional<db::Query> update;
    if (!batch.isBulk())
        update = database.prepare(kAddToRevenue);
    for (const RevenueRow& r : rows) {
        // Rounded once to cents so the insert and the update add the same value.
        const db::Money value = r.value.rounded(2);
        for (db::Query* q : {&insert, update ? &*update : nullptr}) {
            if (!q)
                continue;
            q->bind(u"emp"_s, facts.company)
                .bind(u"car"_s, facts.vehicle)
                .bind(u"dat"_s, r.date)
                .bind(u"hor"_s, r.time)
                .bind(u"qtd"_s, r.passages)
                .bind(u"vlr"_s, value);
            // The application is bound as a number, so a non-numeric application is stored as NULL
            // rather than failing the row.
            bindNumber(*q, u"apl"_s, r.application);
        }
        // Only the insert records the log date; an added-to row keeps its own.
        insert.bind(u"log"_s, facts.logDate);
        if (update)
            insertOrAdd(insert, *update, code, feedback);
        else
            batch.add();
    }
    batch.finish();
}

// Adds each written trip to the main turnstile's trip it ran with; the
// group found for each slot, or none.
QList<std::pair<int, std::optional<GroupKey>>> addToMainTrips(db::Database& database,
                                                              const QList<PlannedTrip>& trips,
                                                              const FileFacts& facts, core::Feedback& feedback)
{
    // Holds one entry per planned trip in the same order as trips, which writeTripsAndRevenue
    // relies on when it pairs them by index.
    QList<std::pair<int, std::optional<GroupKey>>> matched;
    db::Query update = database.prepare(kAddToMainTrip);
    for (const PlannedTrip& t : trips) {
        std::optional<GroupKey> group;
        // An unwritten trip adds nothing and gets no group, so its revenue ends up in the
        // unmatched list.
        if (!t.written) {
            matched.append({t.slot, group});
            continue;
        }
        QString time;
        int seq = 0;
        {
            // Prepared anew for each trip inside this block, so its result set is gone before the
            // update runs.
            db::Query find = database.prepare(kFindMainTrip);
            find.bind(u"emp"_s, facts.company)
                .bind(u"car"_s, facts.vehicle)
                .bind(u"dat"_s, t.groupDate)
                .bind(u"dat1"_s, t.startDate)
                .bind(u"hor1"_s, t.startTime);
            // A failed search is reported and leaves the trip unmatched.
            if (!find.tryExec()) {
                reportTripFailure(feedback, msg::secondTurnstileTrip, find.sql());
            } else if (find.next()) {
                time = find.text(u"PV_HOR"_s);
                seq = int(find.integer(u"PV_SEQ"_s));
                // The first row is the earliest-ending main trip; if its stored time does not
                // parse, the trip stays unmatched and nothing is added.
                if (const std::optional<db::ClockTime> hor = db::ClockTime::parse(time))
                    group = GroupKey{find.date(u"PV_DAT"_s), *hor};
            }
        }
        if (group) {
            // The update uses the time text as it was read and the found sequence, so it hits
            // exactly the row the search returned.
            update.bind(u"pass"_s, t.passengers)
                .bind(u"grat"_s, t.gratuities)
                .bind(u"emp"_s, facts.company)
                .bind(u"car"_s, facts.vehicle)
                .bind(u"dat"_s, group->date)
                .bind(u"hor"_s, time)
                .bind(u"seq"_s, seq);
            // A failed update is reported, but the group is still returned, so the trip's revenue
            // is written under it.
            if (!update.tryExec())
                reportTripFailure(feedback, msg::secondTurnstileTrip, update.sql());
        }
        matched.append({t.slot, group});
    }
    return matched;
}

} // namespace

// Checkpoints taken in the first three hours after midnight (hour 0 to 2) are filed under the day
// before, with the time given by nextDay, which runs past 24:00.
std::pair<QDate, db::ClockTime> checkpointMoment(QDate date, db::ClockTime time)
{
    if (time.hours() <= 2)
        return {date.addDays(-1), time.nextDay()};
    return {date, time};
}

std::optional<QList<PlannedTrip>> planTrips(const FileCollector& collector, const FileFacts& facts,
                                            core::Feedback& feedback)
{
    // Slots below started come from the collector's trips; the slot numbers at and beyond it are
    // those tallies use without a trip.
    QList<TripSlot> tripSlots = collector.tripSlots();
    const qsizetype started = tripSlots.size();

    // A tally whose slot no trip took becomes a placeholder trip there.
    QList<int> tallySlots;
    for (const ApplicationTally& t : collector.tallies()) {
        // Each such slot becomes one placeholder, however many tallies it has; sorting puts the
        // placeholders in slot order.
        if (t.slot >= started && !tallySlots.contains(t.slot))
            tallySlots.append(t.slot);
    }
    std::sort(tallySlots.begin(), tallySlots.end());
    QList<int> slotNumbers;
    for (int i = 0; i < started; ++i)
        slotNumbers.append(i);
    for (int slot : tallySlots) {
        // Every placeholder takes the last placa mark's date, time and line when there is one,
        // otherwise the collector's unplaced moment and line "00000"; it starts and ends at the
        // same moment.
        const PlacaMark& placa = collector.lastPlaca();
        TripSlot p;
        p.driver = kNoCrew;
        p.conductor = kNoCrew;
        p.direction = u'I';
        p.groupCode = u"1"_s;
        p.ended = true;
        if (placa.set) {
            p.startDate = placa.date;
            p.startTime = placa.time;
            p.line = placa.line;
        } else {
            p.startDate = collector.unplacedDate();
            p.startTime = collector.unplacedTime();
            p.line = u"00000"_s;
        }
        p.endDate = p.startDate;
        p.endTime = p.startTime;
        tripSlots.append(p);
        // slotNumbers maps each entry of tripSlots to its slot: its own index for collected trips,
        // the tally's slot for placeholders.
        slotNumbers.append(slot);
    }

    // Two trips may not start in the same second: the later one moves on.
    // Times of 24 hours and more are valid on the operating-day clock, so
    // they move on like any other (refusing them would drop the file's
    // trips and revenue).
    std::optional<db::ClockTime> previousStart;
    for (TripSlot& s : tripSlots) {
        // Compared only with the slot just before, as already moved: 08:00:00 after 08:00:00
        // becomes 08:00:01, and an ended trip's end moves by the same second.
        if (previousStart && s.startTime == *previousStart) {
            s.startTime = s.startTime + 1;
            if (s.ended)
                s.endTime = s.endTime + 1;
        }
        previousStart = s.startTime;
    }

    QList<PlannedTrip> trips;
    std::optional<GroupKey> group;
    for (qsizetype i = 0; i < tripSlots.size(); ++i) {
        const TripSlot& s = tripSlots.at(i);
        // Skipped slots start no group and take no part in grouping.
        if (!hasDriver(s.driver))
            continue;
        PlannedTrip t;
        t.slot = slotNumbers.at(i);
        t.placeholder = i >= started;
        // A trip numbered 1 in its group, or the first kept trip, opens a group; later trips take
        // the open group's date and time.
        if (s.numberInGroup == 1 || !group) {
            group = GroupKey{s.startDate, s.startTime};
            // A trip before the operating day's start belongs to the day
            // before, on a clock that runs past midnight.
            if (facts.operatingDayWindow && s.startTime < facts.windowStart)
                group = GroupKey{s.startDate.addDays(-1), s.startTime.nextDay()};
        }
        t.groupDate = group->date;
        t.groupTime = group->time;
        t.numberInGroup = s.numberInGroup;
        t.line = s.line;
        t.driver = s.driver;
        t.conductor = s.conductor;
        t.direction = s.direction;
        t.startDate = s.startDate;
        t.startTime = s.startTime;
        // A trip that has not ended ends where it started, giving a duration of zero.
        t.endDate = s.ended ? s.endDate : s.startDate;
        t.endTime = s.ended ? s.endTime : s.startTime;

        // Times past 24 hours are moments of the next day, not errors: only
        // a date that is missing is reported.
        const QString start = u"%1)"_s.arg(dateText(s.startDate));
        // Both messages quote the start date, even the end date's message.
        if (!t.startDate.isValid())
            reportTrips(feedback, msg::tripStartDate.toString() + start);
        if (!t.endDate.isValid())
            reportTrips(feedback, msg::tripEndDate.toString() + start);
        // The absolute value keeps the duration positive when the end precedes the start. Example:
        // 10:00:00 to 10:25:00 on one date gives 1500 seconds, 00:25:00.
        t.duration = db::ClockTime::fromSeconds(
            int(std::llabs(secondsBetween(t.startDate, t.startTime, t.endDate, t.endTime))));

        bool unitFound = false;
        // Tallies whose application value is zero count as gratuities; the first tally with a
        // value and passages fixes the unit fare as value per passage.
        for (const ApplicationTally& tally : collector.tallies()) {
            if (tally.slot != t.slot)
                continue;
            t.passengers += tally.passages;
            t.splits += tally.splits;
            if (tally.value.isZero())
                t.gratuities += tally.passages;
            if (!unitFound && tally.value > db::Money() && tally.passages > 0) {
                t.unitFare = tally.value.scaled(1, tally.passages);
                unitFound = true;
            }
        }
        // A trip is written when it carried anyone or lasted at least 600 seconds (ten minutes).
        t.written = t.passengers > 0 || t.duration.totalSeconds() >= 600;
        // Example: 10 passages for 45.00 plus 2 free ones give 12 passengers, 2 gratuities, unit
        // fare 4.50 and fare revenue 4.50 × 10 = 45.00.
        if (t.unitFare > db::Money() && t.passengers > 0)
            t.fareRevenue = (t.unitFare * (t.passengers - t.gratuities)).rounded(2);
        trips.append(t);
    }
    return trips;
}

QList<RevenueRow> planRevenue(const FileCollector& collector, const QList<PlannedTrip>& trips)
{
    // Every planned trip lends its group to its slot's tallies, whether it is written or not.
    QList<std::pair<int, GroupKey>> slotGroups;
    for (const PlannedTrip& t : trips)
        slotGroups.append({t.slot, GroupKey{t.groupDate, t.groupTime}});
    return revenueOf(collector, slotGroups);
}

void writeTripsAndRevenue(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                          core::Feedback& feedback)
{
    const std::optional<QList<PlannedTrip>> trips = planTrips(collector, facts, feedback);
    // Without a plan nothing is written for trips or revenue.
    if (!trips)
        return;
    // A main turnstile inserts its trips first, then its revenue under each trip's group, failures
    // reported as I-03.
    if (!facts.secondTurnstile) {
        writeTrips(database, *trips, facts, feedback);
        writeRevenue(database, planRevenue(collector, *trips), facts, msg::revenueWrite, feedback);
        return;
    }

    // A second turnstile adds to the main turnstile's trips; each trip's
    // revenue follows the main trip that trip matched.
    QList<std::pair<int, GroupKey>> matched;
    QList<std::pair<int, GroupKey>> unmatched;
    // A second turnstile inserts no trips of its own; groups is indexed like trips.
    const auto groups = addToMainTrips(database, *trips, facts, feedback);
    for (qsizetype i = 0; i < trips->size(); ++i) {
        const PlannedTrip& t = trips->at(i);
        if (const std::optional<GroupKey>& g = groups.at(i).second)
            matched.append({t.slot, *g});
        else
            unmatched.append({t.slot, GroupKey{t.startDate, t.startTime}});
    }
    // Only revenue of matched trips is written, under the main trip's group and reported as I-02.
    writeRevenue(database, revenueOf(collector, matched), facts, msg::secondTurnstileRevenue, feedback);
    // Revenue without a main trip is only logged, one line per group and application, with its
    // value rounded to cents.
    for (const RevenueRow& r : revenueOf(collector, unmatched)) {
        feedback.log(msg::unmatchedSecondTurnstileRevenue.toString()
                         .arg(facts.vehicle, dateText(r.date), r.time.text(), r.application)
                         .arg(r.passages)
                         .arg(r.value.rounded(2).toDecimalString(2)));
    }
}

void writeCardUses(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                   core::Feedback& feedback)
{
    // Every card use collected is offered to the batch; its value is stored from whole cents.
    db::BatchInsert batch = rowBatch(database, uR"(INSERT INTO PROUTILI (PU_EMP, PU_DAT, PU_HOR, PU_CAR, PU_VEI, PU_MOT,
 PU_COB, PU_APL, PU_LIN, PU_SEN, PU_TSN, PU_VLR, PU_LOG) VALUES (:emp, :dat, :hor, :car, :vei, :mot, :cob, :apl,
 :lin, :sen, :tsn, :vlr, :log))"_s, msg::cardUseWrite, feedback);
    db::Query& insert = batch.row();
    for (const CardUse& u : collector.cardUses()) {
        insert.bind(u"emp"_s, facts.company)
            .bind(u"dat"_s, u.date)
            .bind(u"hor"_s, u.time)
            .bind(u"car"_s, u.card)
            .bind(u"vei"_s, facts.vehicle)
            .bind(u"mot"_s, u.driver)
            .bind(u"cob"_s, u.conductor)
            .bind(u"lin"_s, u.line)
            .bind(u"sen"_s, QString(u.direction))
            .bind(u"vlr"_s, db::Money::fromCents(u.valueCents))
            .bind(u"log"_s, facts.logDate);
        // Application and sequence are stored as numbers or NULL, never failing the row.
        bindNumber(insert, u"apl"_s, u.application);
        bindNumber(insert, u"tsn"_s, u.sequence);
        batch.add();
    }
    batch.finish();
}

void writeTimeOuts(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                   core::Feedback& feedback)
{
    db::BatchInsert batch = rowBatch(database, uR"(INSERT INTO PROTIMEO (T_EMP, T_CAR, T_DAT, T_HOR, T_APL, T_LIN, T_MOT,
 T_COB, T_CARTAO, T_SWI, T_LOG) VALUES (:emp, :car, :dat, :hor, :apl, :lin, :mot, :cob, :cartao, :swi, :log))"_s, msg::timeOutWrite, feedback);
    db::Query& insert = batch.row();
    for (const CardEvent& e : collector.timeOuts()) {
        // Time-outs without a valid date are reported as A-02 and left out.
        if (!e.date.isValid()) {
            reportSkipped(feedback, msg::timeOutEntryDate);
            continue;
        }
        insert.bind(u"emp"_s, facts.company)
            .bind(u"car"_s, facts.vehicle)
            .bind(u"dat"_s, e.date)
            .bind(u"hor"_s, e.time)
            .bind(u"lin"_s, e.line)
            .bind(u"mot"_s, e.driver)
            .bind(u"cob"_s, e.conductor)
            .bind(u"cartao"_s, e.card)
            .bind(u"swi"_s, QString())
            .bind(u"log"_s, facts.logDate);
        bindNumber(insert, u"apl"_s, e.application);
        batch.add();
    }
    batch.finish();
}

void writeRejected(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                   core::Feedback& feedback)
{
    db::BatchInsert batch = rowBatch(database, uR"(INSERT INTO PROREJEI (R_EMP, R_CAR, R_DAT, R_HOR, R_APL, R_LIN, R_MOT,
 R_COB, R_CARTAO, R_ERRO, R_LOG) VALUES (:emp, :car, :dat, :hor, :apl, :lin, :mot, :cob, :cartao, :erro, :log))"_s, msg::rejectedWrite, feedback);
    db::Query& insert = batch.row();
    for (const CardEvent& e : collector.rejected()) {
        // Rejected cards without a valid date are reported as A-04 and left out.
        if (!e.date.isValid()) {
            reportSkipped(feedback, msg::rejectedEntryDate);
            continue;
        }
        insert.bind(u"emp"_s, facts.company)
            .bind(u"car"_s, facts.vehicle)
            .bind(u"dat"_s, e.date)
            .bind(u"hor"_s, e.time)
            .bind(u"lin"_s, e.line)
            .bind(u"mot"_s, e.driver)
            .bind(u"cob"_s, e.conductor)
            .bind(u"cartao"_s, e.card)
            .bind(u"log"_s, facts.logDate);
        bindNumber(insert, u"apl"_s, e.application);
        // Both the application and the rejection code become numbers or NULL.
        bindNumber(insert, u"erro"_s, e.rejectionCode);
        batch.add();
    }
    batch.finish();
}

void writeCrew(db::Database& database, const FileCollector& collector, const FileFacts& facts,
               core::Feedback& feedback)
{
    // A second turnstile writes no crew records.
    if (facts.secondTurnstile)
        return;
    db::BatchInsert batch = rowBatch(database, uR"(INSERT INTO PROPONTO (PP_EMP, PP_COD, PP_DAT1, PP_HOR1, PP_DAT2, PP_HOR2,
 PP_CHOR, PP_LINH, PP_TIPO, PP_CAR, PP_FUN, PP_LOG) VALUES (:emp, :cod, :dat1, :hor1, :dat2, :hor2, :chor, :linh,
 :tipo, :car, :fun, :log))"_s, msg::crewWrite, feedback);
    db::Query& insert = batch.row();
    for (const CrewEntry& e : collector.crew()) {
        const QString code = e.code.trimmed();
        // Only entries with a real code that have both a clock-in and a clock-out are written; the
        // rest are passed over without a report.
        if (code.isEmpty() || code == kNoCrew || !e.clockedIn || !e.clockedOut)
            continue;
        // A clock-out before the latest clock-in gives no worked time.
        const qint64 worked = secondsBetween(e.inDate, e.inTime, e.outDate, e.outTime);
        // A missing date or a clock-out before the clock-in is reported as A-01 and left out.
        if (!e.inDate.isValid() || !e.outDate.isValid() || worked < 0) {
            reportSkipped(feedback, msg::crewWorkedTime);
            continue;
        }
        // Every entry gets the collector's current line and type "C".
        insert.bind(u"emp"_s, facts.company)
            .bind(u"cod"_s, e.code)
            .bind(u"dat1"_s, e.inDate)
            .bind(u"hor1"_s, e.inTime)
            .bind(u"dat2"_s, e.outDate)
            .bind(u"hor2"_s, e.outTime)
            .bind(u"chor"_s, db::ClockTime::fromSeconds(int(worked)))
            .bind(u"linh"_s, collector.currentLine())
            .bind(u"tipo"_s, u"C"_s)
            .bind(u"car"_s, facts.vehicle)
            .bind(u"fun"_s, e.function)
            .bind(u"log"_s, facts.logDate);
        batch.add();
    }
    batch.finish();
}

void writeCheckpoints(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                      core::Feedback& feedback)
{
    db::BatchInsert batch = rowBatch(database, uR"(INSERT INTO PROCHECAGEM (C_EMP, C_DAT, C_HOR, C_OPE, C_CARTAO, C_CAR,
 C_MOT, C_COB, C_LOG) VALUES (:emp, :dat, :hor, :ope, :cartao, :car, :mot, :cob, :log))"_s, msg::checkpointWrite, feedback);
    db::Query& insert = batch.row();
    for (const CheckpointRecord& c : collector.checkpoints()) {
        // Checkpoints without a valid date are reported as A-05 and left out.
        if (!c.date.isValid()) {
            reportSkipped(feedback, msg::checkpointEntryDate);
            continue;
        }
        // Example: 01:30 on 10/05 is written under 09/05 with its time past 24:00, 02:59:59
        // likewise, 03:00:00 stays on 10/05.
        const auto [date, time] = checkpointMoment(c.date, c.time);
        insert.bind(u"emp"_s, facts.company)
            .bind(u"dat"_s, date)
            .bind(u"hor"_s, time)
            .bind(u"ope"_s, c.person)
            .bind(u"cartao"_s, c.card)
            .bind(u"car"_s, facts.vehicle)
            .bind(u"mot"_s, c.driver)
            .bind(u"cob"_s, c.conductor)
            .bind(u"log"_s, facts.logDate);
        batch.add();
    }
    batch.finish();
}

void writePickups(db::Database& database, const FileCollector& collector, const FileFacts& facts,
                  core::Feedback& feedback)
{
    // A second turnstile writes no pickups.
    if (facts.secondTurnstile)
        return;
    db::BatchInsert batch = rowBatch(database, uR"(INSERT INTO PRO_PEGADA_LARGADA (PL_EMP, PL_DAT, PL_HOR, PL_COD, PL_FUN,
 PL_OPE, PL_CAR, PL_LOG) VALUES (:emp, :dat, :hor, :cod, :fun, :ope, :car, :log))"_s, msg::pickupWrite, feedback);
    db::Query& insert = batch.row();
    for (const PickupRecord& p : collector.pickups()) {
        // Pickups without a valid date are reported as A-03 and left out.
        if (!p.date.isValid()) {
            reportSkipped(feedback, msg::pickupEntryDate);
            continue;
        }
        insert.bind(u"emp"_s, facts.company)
            .bind(u"dat"_s, p.date)
            .bind(u"hor"_s, p.time)
            .bind(u"cod"_s, p.inspector)
            .bind(u"fun"_s, p.function)
            .bind(u"ope"_s, p.operation)
            .bind(u"car"_s, p.vehicle)
            .bind(u"log"_s, facts.logDate);
        batch.add();
    }
    batch.finish();
}

} // namespace garage
