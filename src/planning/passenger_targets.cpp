/*
 * Spreads one line's hourly passenger targets over the planned departures in schedule files and
 * stores the result. computeLineTargets reads the line's names from LINHAS and its hourly targets
 * once, then makes two passes over each file. The first pass fills per-hour trip counts and
 * passengers per trip for the records of the line's official code. The second pass groups those
 * same records into service and hour-band rows. storeTargets then replaces the whole contents of
 * PRO_TEMP_METAS with those service rows.
 */
#include "planning/passenger_targets.h"

#include "planning/messages.h"
#include "planning/schedule_file.h"
#include "platform/core/feedback.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/text_helpers.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace planning {
namespace {

// Index into LineTargets::days, in kTargetDays order; -1 for any other day type (such as 'F'),
// which makes callers skip the record.
int dayIndex(QChar dayType)
{
    switch (dayType.unicode()) {
    case u'U': return 0;
    case u'S': return 1;
    case u'D': return 2;
    default: return -1;
    }
}

// The departure hour of a record; "24" is read as "00". -1 when unreadable.
int departureHour(const ScheduleRecord& r)
{
    // Columns 66-67 are the hour of the hh:mm departure. The range check keeps the result a valid
    // index into the 24 hour slots.
    bool ok = false;
    int hour = r.columns(66, 67).toInt(&ok);
    if (!ok)
        return -1;
    if (hour == 24)
        hour = 0;
    return hour >= 0 && hour < 24 ? hour : -1;
}

bool outbound(const ScheduleRecord& r)
{
    return r.direction() == u'I';
}

} // namespace

const DayTargets& LineTargets::day(QChar dayType) const
{
    // An unknown day type falls back to the first table rather than indexing out of range.
    const int i = dayIndex(dayType);
    return days[i < 0 ? 0 : i];
}

int serviceShift(const QString& service)
{
    // A service without 'A', including an empty one, counts as shift 2.
    return service.contains(u'A') ? 1 : 2;
}

QString storedService(const QString& service)
{
    return session::text::zeroFill(service, 3);
}

QStringList scheduleFolderFiles(const QString& folder)
{
    QDir dir(folder);
    QStringList files;
    // Only readable regular files, sorted by name; the suffix test keeps names ending in ".txt" in
    // any letter case.
    for (const QString& name : dir.entryList({u"*.txt"_s}, QDir::Files | QDir::Readable, QDir::Name))
        if (name.endsWith(u".TXT"_s, Qt::CaseInsensitive))
            files << dir.filePath(name);
    return files;
}

LineTargets computeLineTargets(db::Database& database, qint64 line, const QStringList& files,
                               core::Feedback& feedback)
{
    LineTargets result;
    result.line = line;
    {
        // When the line is not in LINHAS, official stays empty, so only records with a blank line
        // code match at the filter below.
        auto q = database.prepare(u"SELECT L_DESC1, L_DESC2 FROM LINHAS WHERE L_CODM = :lin"_s);
        q.bind(u":lin"_s, line).exec();
        if (q.next()) {
            result.official = q.text(u"L_DESC2"_s).trimmed();
            result.description = q.text(u"L_DESC1"_s).trimmed();
        }
    }
    const BandTargets targets = readBandTargets(database, line, BandHour::Sequence);

    for (const QString& path : files) {
        const auto records = readScheduleFile(path);
        if (!records) {
            // The file is reported and skipped; the remaining files are still processed.
            feedback.message(msg::errorReadingFile.toString() + path);
            continue;
        }
        if (records->isEmpty())
            continue;
        // A file whose first record has no valid date is not a schedule.
        if (!QDate::fromString(records->first().columns(32, 39), u"ddMMyyyy"_s).isValid())
            continue;

        // Pointers into *records, valid only until this loop iteration ends, so the second pass
        // must run inside it.
        QList<const ScheduleRecord*> kept;
        for (const ScheduleRecord& r : *records) {
            const int day = dayIndex(r.dayType());
            const int hour = departureHour(r);
            if (day < 0 || hour < 0 || r.lineCode().trimmed() != result.official)
                continue;
            kept.append(&r);
            TripCounts& cell = result.days[day].hours[hour];
            // 'I' is direction 1; any other direction value counts as 2.
            const int direction = outbound(r) ? 1 : 2;
            qint64& trips = direction == 1 ? cell.trips1 : cell.trips2;
            qint64& passengers = direction == 1 ? cell.passengers1 : cell.passengers2;
            ++trips;
            // Passengers per trip on every day type: the hour's target shared
            // by its departures (a running sum would exceed the target).
            const qint64 target = targets[hour].of(r.dayType().unicode(), direction);
            // Overwritten at each departure, so it ends as target divided by all trips in that
            // hour so far, including those from earlier files. For example, a target of 100 over 3
            // trips gives 33, and the remainder is dropped.
            if (target > 0)
                passengers = target / trips;
        }

        // The service rows go to the day type of the file's last record.
        const int table = dayIndex(records->last().dayType());
        // Hour counts from this file are already added, but its service rows are dropped.
        if (table < 0)
            continue;
        QList<ServiceRow>& services = result.days[table].services;
        for (const ScheduleRecord* r : kept) {
            // Only columns 47-49, narrower than ScheduleRecord::service (47-50).
            const QString service = r->columns(47, 49).trimmed();
            const int hour = departureHour(*r);
            // Hour 5 gives "05:00".
            const QString band = u"%1:00"_s.arg(hour, 2, 10, QChar(u'0'));
            auto it = std::find_if(services.begin(), services.end(),
                                   [&](const ServiceRow& s) { return s.service == service && s.band == band; });
            if (it == services.end()) {
                services.append({service, band, {}});
                // Appending may reallocate the list, so the iterator is taken again from the new
                // last element.
                it = services.end() - 1;
            }
            // Uses the per-trip value left after this file's first pass; service rows built from
            // earlier files keep the values current at that time.
            const TripCounts& cell = result.days[dayIndex(r->dayType())].hours[hour];
            if (outbound(*r)) {
                ++it->counts.trips1;
                it->counts.passengers1 += cell.passengers1;
            } else {
                ++it->counts.trips2;
                it->counts.passengers2 += cell.passengers2;
            }
        }
    }
    return result;
}

// The emptying is committed before the inserts start, so an insert failure leaves the shared table
// empty.
void storeTargets(db::Database& database, const LineTargets& targets)
{
    {
        db::Transaction t(database);
        database.prepare(u"DELETE FROM PRO_TEMP_METAS"_s).exec();
        t.commit();
    }
    db::Transaction t(database);
    auto insert = database.prepare(
        u"INSERT INTO PRO_TEMP_METAS (M_LIN, M_DIA, M_TUR, M_SER, M_HOR, M_SEN, M_VIA1, M_PAS1, M_VIA2, M_PAS2) "
        u"VALUES (:lin, :dia, :tur, :ser, :hor, :sen, :via1, :pas1, :via2, :pas2)"_s);
    // M_LIN gets the official code text, not the numeric line, and M_SEN is always "I" because one
    // row carries both directions' counts.
    for (size_t d = 0; d < kTargetDays.size(); ++d)
        for (const ServiceRow& row : targets.days[d].services)
            insert.bind(u":lin"_s, targets.official)
                .bind(u":dia"_s, QString(QChar(kTargetDays[d])))
                .bind(u":tur"_s, serviceShift(row.service))
                .bind(u":ser"_s, storedService(row.service))
                .bind(u":hor"_s, row.band)
                .bind(u":sen"_s, u"I"_s)
                .bind(u":via1"_s, row.counts.trips1)
                .bind(u":pas1"_s, row.counts.passengers1)
                .bind(u":via2"_s, row.counts.trips2)
                .bind(u":pas2"_s, row.counts.passengers2)
                .exec();
    t.commit();
}

} // namespace planning
