/*
 * Rebuilds one vehicle's trips from its stop passages and counts them against its card uses.
 * rebuildTrips runs locateTrips, which greedily matches passages to itineraries from their first
 * to their last stop. It then runs unlocatedTrips to cover the gaps and consolidate to merge both
 * lists by start. countingWindow and useDates bound the card uses needed, countTrips writes crew,
 * passengers and group marks into the trips, and rowsFor turns them into trip and revenue rows.
 * rowsFor reads the startsGroup, crew and passenger fields only countTrips sets, so countTrips
 * must run first on the same list.
 */
#include "gps_import/trip_reconstruction.h"

#include "session/text_helpers.h"

#include <QTimeZone>
#include <algorithm>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace gps {
namespace {

// Crew code for nobody; it equals Trip's default driver and conductor, which is what hasCrew tests
// against.
const QString kNoCrew = u"000000"_s;

// Itinerary boundaries are found only by comparing neighbours, so each itinerary's entries must
// lie together in the list.
bool sameItinerary(const ItineraryEntry& a, const ItineraryEntry& b)
{
    return a.line == b.line && a.shortName == b.shortName && a.direction == b.direction;
}

// The index of the itinerary's last entry, from any of its entries.
size_t itineraryEnd(const ItineraryList& list, size_t i)
{
    while (i + 1 < list.size() && sameItinerary(list[i + 1], list[i]))
        ++i;
    return i;
}

// Mirror of itineraryEnd: walks back to the itinerary's first entry.
size_t itineraryBegin(const ItineraryList& list, size_t i)
{
    while (i > 0 && sameItinerary(list[i - 1], list[i]))
        --i;
    return i;
}

// Models 0..4 check L_TIPO1..L_TIPO5; any other model checks none.
bool runsWithModel(const ItineraryEntry& e, int model)
{
    // A flag reading 'N' excludes the entry; e.g. model 2 checks modelFlags[2], while model −1 or
    // 7 accepts every entry.
    return model < 0 || model > 4 || e.modelFlags[size_t(model)] != u'N';
}

QString timeText(int seconds)
{
    // Seconds past midnight to HH:mm:ss; addSecs wraps, so 90000 reads as 01:00:00.
    return QTime(0, 0).addSecs(seconds).toString(u"HH:mm:ss"_s);
}

} // namespace

// E.g. line A with sequences 1, 2, 3 followed by line B with 1, 2 marks I M F I F. The second pass
// also turns a one-entry itinerary's "I" into "F" when another itinerary follows it.
void markKinds(ItineraryList& list)
{
    for (ItineraryEntry& e : list)
        e.kind = e.sequence == 1 ? u'I' : u'M';
    for (size_t i = 0; i < list.size(); ++i)
        if (i + 1 < list.size() && !sameItinerary(list[i + 1], list[i]))
            list[i].kind = u'F';
    if (!list.empty() && list.back().kind != u'I')
        list.back().kind = u'F';
}

// Trimmed stored text; a blank field or the bare mask ":" means there is no minimum.
QString minimumOrNone(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty() || t == u":")
        return u"00:00"_s;
    return t;
}

// Same-day runs start at midnight; otherwise the run starts at startSeconds on the date, in UTC.
QDateTime RunWindow::first() const
{
    return QDateTime(date, QTime(0, 0).addSecs(sameDay ? 0 : startSeconds), Qt::UTC);
}

// E.g. startSeconds 14400 (04:00) gives D+1 03:59:59; a same-day run stops at 23:59:00, not at
// 23:59:59.
QDateTime RunWindow::last() const
{
    if (sameDay)
        return QDateTime(date, QTime(23, 59, 0), Qt::UTC);
    return first().addDays(1).addSecs(-1);
}

Moment Moment::of(const QDateTime& at)
{
    return {at.date(), at.time().toString(u"HH:mm:ss"_s)};
}

// Times are compared as text, which orders correctly for zero-padded HH:MM:SS. A stored "24:10:00"
// on a date sorts after "23:59:59" of that same date. Over one date, a use on any other date is
// outside.
bool inInterval(const CardUse& use, const Moment& from, const Moment& to)
{
    if (from.date == to.date)
        return use.date == from.date && use.time >= from.time && use.time <= to.time;
    if (use.date < from.date || use.date > to.date)
        return false;
    if (use.date == from.date && use.time < from.time)
        return false;
    if (use.date == to.date && use.time > to.time)
        return false;
    return true;
}

bool Trip::hasCrew() const
{
    return driver != kNoCrew || conductor != kNoCrew;
}

// For each passage s, every 'I' entry at that stop allowed by the model is tried. The candidate
// must reach the itinerary's last stop at a later passage. It scores 2 for that, plus one for each
// itinerary entry met in order between the two passages. The highest score wins, with ties kept by
// the earlier entry; with no candidate, s moves on by one.
std::vector<Trip> locateTrips(const ItineraryList& list, const std::vector<Passage>& passages, int model)
{
    std::vector<Trip> trips;
    const size_t n = passages.size();
    size_t s = 0;
    while (s < n) {
        int bestScore = 0;
        size_t best = 0, bestFirst = 0, bestLast = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const ItineraryEntry& entry = list[i];
            if (entry.kind != u'I' || entry.stop != passages[s].stop || !runsWithModel(entry, model))
                continue;
            // A vehicle waiting at the first stop passes it again and again:
            // the trip starts from the last of those passages.
            while (s + 1 < n && passages[s + 1].stop == passages[s].stop)
                ++s;
            const size_t first = s;
            int score = 1;
            const size_t f = itineraryEnd(list, i);
            // A one-stop itinerary would end where it starts.
            if (f == i)
                continue;
            // The first later passage at the final stop is taken, never a later one.
            size_t last = n;
            for (size_t k = s + 1; k < n; ++k)
                if (passages[k].stop == list[f].stop) {
                    last = k;
                    break;
                }
            if (last == n)
                continue;
            score = 2;
            // Only itineraries of three entries or more earn stop points; e.g. stops 10, 20, 30
            // against passages 10, 20, 30 score 2 + 3 = 5.
            if (f - itineraryBegin(list, i) + 1 >= 3) {
                size_t cursor = first;
                for (size_t e = i; e <= f; ++e)
                    for (size_t p = cursor; p <= last; ++p)
                        if (passages[p].stop == list[e].stop) {
                            ++score;
                            cursor = p + 1;
                            break;
                        }
            }
            if (score > bestScore) {
                bestScore = score;
                best = i;
                bestFirst = first;
                bestLast = last;
            }
        }
        if (bestScore < 2) {
            ++s;
            continue;
        }
        // The trip's end passage becomes the next search start, so one passage can end one trip
        // and begin the next.
        s = bestLast;
        const ItineraryEntry& chosen = list[best];
        // Starts at the last passage at the chosen first stop within the trip, i.e. when the
        // vehicle leaves it.
        size_t start = bestFirst;
        for (size_t p = bestFirst; p <= bestLast; ++p)
            if (passages[p].stop == chosen.stop)
                start = p;
        Trip t;
        t.located = true;
        t.line = chosen.line;
        t.shortName = chosen.shortName;
        t.direction = chosen.direction;
        t.start = passages[start].at;
        t.end = passages[bestLast].at;
        t.duration = session::text::durationText(t.start, t.end);
        const QString minimum = minimumOrNone(chosen.minimumTime);
        // A rejected trip is dropped after s has already moved to its end, so its passages are not
        // searched again.
        if (t.duration == u"00:00")
            continue;
        // Text comparison of HH:MM; e.g. "00:45" against a minimum of "01:00" is dropped.
        if (minimum != u"00:00" && t.duration < minimum)
            continue;
        trips.push_back(std::move(t));
    }
    return trips;
}

// A run opens at the first passage inside no located trip and closes at the next passage inside
// one. The trip ends at the passage before that. The distinct-stop count includes the closing
// passage, and a run still open after the last passage yields no trip.
std::vector<Trip> unlocatedTrips(const std::vector<Passage>& passages, const std::vector<Trip>& located,
                                 const QString& minimumStored)
{
    const QString minimum = minimumOrNone(minimumStored);
    std::vector<Trip> trips;
    auto inside = [&](const QDateTime& at) {
        return std::any_of(located.begin(), located.end(),
                           [&](const Trip& t) { return at >= t.start && at <= t.end; });
    };
    std::optional<size_t> open;
    for (size_t i = 0; i < passages.size(); ++i) {
        const bool in = inside(passages[i].at);
        if (!in && !open) {
            open = i;
        } else if (in && open) {
            std::set<int> stops;
            for (size_t k = *open; k <= i; ++k)
                stops.insert(passages[k].stop);
            Trip t;
            t.start = passages[*open].at;
            t.end = passages[i - 1].at;
            t.duration = session::text::durationText(t.start, t.end);
            // Kept only with two distinct stops, a non-zero duration and, when a minimum is set, a
            // duration at least that long by HH:MM text order.
            if (stops.size() >= 2 && t.duration != u"00:00" && (minimum == u"00:00" || t.duration >= minimum))
                trips.push_back(std::move(t));
            open.reset();
        }
    }
    return trips;
}

// Stable sort: equal starts put a located trip before an unlocated one, and otherwise keep the
// merged order.
std::vector<Trip> consolidate(std::vector<Trip> located, std::vector<Trip> unlocated)
{
    std::vector<Trip> all = std::move(located);
    all.insert(all.end(), std::make_move_iterator(unlocated.begin()), std::make_move_iterator(unlocated.end()));
    std::stable_sort(all.begin(), all.end(), [](const Trip& a, const Trip& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.located && !b.located;
    });
    return all;
}

std::vector<Trip> rebuildTrips(const ItineraryList& list, const std::vector<Passage>& passages, int model,
                               const QString& minimumUnlocated)
{
    std::vector<Trip> located = locateTrips(list, passages, model);
    std::vector<Trip> unlocated = unlocatedTrips(passages, located, minimumUnlocated);
    return consolidate(std::move(located), std::move(unlocated));
}

// The start takes the first trip's start date, or the run date without trips, at midnight or the
// run's start time. A same-day end is 23:59:59 on the last trip's end date; otherwise it is one
// second before the run's start on the next day.
CountingWindow countingWindow(const RunWindow& run, const std::vector<Trip>& trips)
{
    CountingWindow w;
    const QDate firstDate = trips.empty() ? run.date : trips.front().start.date();
    w.start = {firstDate, timeText(run.sameDay ? 0 : run.startSeconds)};
    if (run.sameDay) {
        const QDate lastDate = trips.empty() ? run.date : trips.back().end.date();
        w.end = {lastDate, u"23:59:59"_s};
    } else {
        w.end = Moment::of(run.first().addDays(1).addSecs(-1));
    }
    return w;
}

// The end is pushed to the latest trip end so uses of a trip running past the window are still
// read.
std::pair<QDate, QDate> useDates(const RunWindow& run, const std::vector<Trip>& trips)
{
    const CountingWindow w = countingWindow(run, trips);
    QDate to = w.end.date;
    for (const Trip& t : trips)
        to = std::max(to, t.end.date());
    return {w.start.date, to};
}

// Takes up to six characters from the fifth, trims them and zero-fills the result to six through
// zeroFill.
QString crewCode(const QString& recorded)
{
    return session::text::zeroFill(recorded.mid(4, 6).trimmed(), 6);
}

// Three passes, in order: crew, then crew fill, then passengers and group marks.
void countTrips(std::vector<Trip>& trips, const std::vector<CardUse>& uses, const CountingWindow& window)
{
    // Crew of the located trips: the first use of each crew window.
    const Trip* previousLocated = nullptr;
    // Only uses with an application row count. Each located trip looks from one second after the
    // previous located trip's end, or from its own start for the first one, to its own end. Uses
    // come in date and time order, so the earliest match wins.
    for (Trip& t : trips) {
        if (!t.located)
            continue;
        const Moment from = previousLocated ? Moment::of(previousLocated->end.addSecs(1)) : Moment::of(t.start);
        const Moment to = Moment::of(t.end);
        for (const CardUse& u : uses)
            if (u.hasApplication && inInterval(u, from, to)) {
                t.driver = crewCode(u.driver);
                t.conductor = crewCode(u.conductor);
                break;
            }
        previousLocated = &t;
    }

    // One forward sweep over neighbours: crew spreads forward through any run of crewless trips
    // but back only one trip. E.g. crewless A, B before crewed C leaves A crewless.
    for (size_t i = 1; i < trips.size(); ++i) {
        Trip& prev = trips[i - 1];
        Trip& t = trips[i];
        if (!prev.hasCrew() && t.hasCrew()) {
            prev.driver = t.driver;
            prev.conductor = t.conductor;
        }
        if (prev.hasCrew() && !t.hasCrew()) {
            t.driver = prev.driver;
            t.conductor = prev.conductor;
        }
    }

    // Each trip counts uses from one second after the previous trip's end to its own end. The
    // first trip starts at the window start and the last ends at the window end. Passengers and
    // free passengers need an application row.
    for (size_t i = 0; i < trips.size(); ++i) {
        Trip& t = trips[i];
        const Moment from = i == 0 ? window.start : Moment::of(trips[i - 1].end.addSecs(1));
        const Moment to = i + 1 == trips.size() ? window.end : Moment::of(t.end);
        t.passengers = 0;
        t.freePassengers = 0;
        for (const CardUse& u : uses)
            if (u.hasApplication && inInterval(u, from, to)) {
                ++t.passengers;
                if (u.free)
                    ++t.freePassengers;
            }
        // A group starts at the first trip and wherever the driver or conductor changes from the
        // previous trip.
        t.startsGroup = i == 0 || t.driver != trips[i - 1].driver || t.conductor != trips[i - 1].conductor;
    }
}

// Walks the counted trips: every trip gives a row under its group's first start date and time,
// with the sequence restarting at 1 per group. Each group start also gives revenue rows for the
// uses over that group's span.
VehicleRows rowsFor(const std::vector<Trip>& trips, qint64 ticketing, const std::vector<CardUse>& uses,
                    const CountingWindow& window)
{
    VehicleRows rows;
    // The ticketing number zero-filled to ten characters serves as the car code of every row.
    const QString car = session::text::zeroFill(QString::number(ticketing), 10);
    QDate groupDate;
    QString groupTime;
    int sequence = 1;
    for (size_t i = 0; i < trips.size(); ++i) {
        const Trip& t = trips[i];
        if (t.startsGroup) {
            groupDate = t.start.date();
            groupTime = t.start.time().toString(u"HH:mm:ss"_s);
            sequence = 1;

            size_t last = i;
            while (last + 1 < trips.size() && !trips[last + 1].startsGroup)
                ++last;
            // A use at the previous trip's last second belongs to that
            // trip's group alone.
            const Moment from = i == 0 ? window.start : Moment::of(trips[i - 1].end.addSecs(1));
            // The span runs from one second after the previous trip's end to the group's last trip
            // end. Only a last group of more than one trip extends to the window end.
            const Moment to =
                (last > i && last + 1 == trips.size()) ? window.end : Moment::of(trips[last].end);
            // Here every use in the span counts, with or without an application row. Each value is
            // rounded to two decimals before summing. The map yields the rows in ascending
            // application order.
            std::map<int, std::pair<int, db::Money>> byApplication;
            for (const CardUse& u : uses)
                if (inInterval(u, from, to)) {
                    auto& [count, sum] = byApplication[u.application];
                    ++count;
                    sum += u.value.rounded(2);
                }
            for (const auto& [application, totals] : byApplication)
                rows.revenue.push_back(
                    {car, groupDate, groupTime, application, totals.first, totals.second, from.date});
        }
        TripRow r;
        r.car = car;
        r.groupDate = groupDate;
        r.groupTime = groupTime;
        r.sequence = sequence++;
        r.line = session::text::zeroFill(QString::number(t.line), 5);
        r.driver = session::text::zeroFill(t.driver, 10);
        r.conductor = session::text::zeroFill(t.conductor, 10);
        r.startDate = t.start.date();
        r.startTime = t.start.time().toString(u"HH:mm:ss"_s);
        r.endDate = t.end.date();
        r.endTime = t.end.time().toString(u"HH:mm:ss"_s);
        // HH:MM duration padded to the HH:MM:00 the row stores.
        r.duration = t.duration + u":00"_s;
        r.passengers = t.passengers;
        r.direction = t.direction;
        r.freePassengers = t.freePassengers;
        r.log = t.start.date();
        rows.trips.push_back(std::move(r));
    }
    return rows;
}

} // namespace gps
