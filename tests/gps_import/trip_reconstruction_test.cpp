// Trips rebuilt from stop passages, without a database: locating, scoring,
// ties, stretches, crew fill, counting on the boundary seconds and groups.
#include "gps_import/trip_reconstruction.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace gps;

namespace {

std::vector<Passage> passages(std::initializer_list<std::pair<const char*, int>> items);

// The run date of every test; passages and uses fall on it unless given a day offset.
const QDate kDay(2010, 3, 5);

QDateTime at(const char* hms, int dayOffset = 0)
{
    // "HH:mm" is tried first and "HH:mm:ss" only when that fails: "06:00" parses at once,
    // "06:00:30" fails the first format and gets its seconds. UTC keeps the times free of
    // daylight-saving shifts.
    return QDateTime(kDay.addDays(dayOffset), QTime::fromString(QString::fromLatin1(hms), u"HH:mm"_s).isValid()
                                                   ? QTime::fromString(QString::fromLatin1(hms), u"HH:mm"_s)
                                                   : QTime::fromString(QString::fromLatin1(hms), u"HH:mm:ss"_s),
                     Qt::UTC);
}

// One itinerary per call: its stops in order.
void addItinerary(ItineraryList& list, int line, QChar direction, std::initializer_list<int> stops,
                  QString minimum = u"00:00"_s, std::array<QChar, 5> flags = {u'S', u'S', u'S', u'S', u'S'})
{
    // Sequences restart at 1 for each itinerary; every stop becomes one entry sharing the line,
    // direction, model flags and minimum time.
    int seq = 1;
    for (int stop : stops) {
        ItineraryEntry e;
        e.line = line;
        e.shortName = u"L%1"_s.arg(line);
        e.direction = direction;
        e.modelFlags = flags;
        e.stop = stop;
        e.sequence = seq++;
        e.minimumTime = minimum;
        list.push_back(e);
    }
}

std::vector<Passage> passages(std::initializer_list<std::pair<const char*, int>> items)
{
    std::vector<Passage> out;
    // Each (time, stop) pair becomes one passage on kDay, kept in the order given.
    for (const auto& [time, stop] : items)
        out.push_back({at(time), stop});
    return out;
}

QString span(const Trip& t)
{
    // Only hours and minutes are compared, so seconds in trip bounds are ignored by span().
    return t.start.time().toString(u"HH:mm"_s) + u'-' + t.end.time().toString(u"HH:mm"_s);
}

TEST(ItineraryKinds, FirstMiddleAndLastOfEachItinerary)
{
    ItineraryList list;
    addItinerary(list, 10, u'I', {101, 102, 103});
    addItinerary(list, 10, u'V', {103, 101});
    addItinerary(list, 20, u'I', {201});   // a one-stop itinerary never starts a trip
    markKinds(list);
    QString kinds;
    for (const auto& e : list)
        kinds += e.kind;
    // The list's last entry keeps its "I", yet starts no trip.
    EXPECT_EQ(kinds, u"IMFIFI"_s);
    // Two passages at 201 still make no trip, because its itinerary has no 'F' stop.
    EXPECT_TRUE(locateTrips(list, passages({{"06:00", 201}, {"06:10", 5}, {"06:30", 201}}), 0).empty());
}

TEST(ItineraryKinds, ListEndingOnAFirstStopKeepsIt)
{
    ItineraryList list;
    addItinerary(list, 10, u'I', {101, 102});
    // The lone entry has only line, sequence and stop set; as the list's last entry it keeps 'I'.
    ItineraryEntry lone;
    lone.line = 30;
    lone.sequence = 1;
    lone.stop = 5;
    list.push_back(lone);
    markKinds(list);
    EXPECT_EQ(list.back().kind, u'I');
    // The second stop of the two-stop itinerary is still its last, so 'F'.
    EXPECT_EQ(list[1].kind, u'F');
}

TEST(LocatedTrips, StartsAtTheLastFirstStopPassageAndResumesAtTheEnd)
{
    ItineraryList list;
    addItinerary(list, 10, u'I', {101, 102, 103});
    addItinerary(list, 10, u'V', {103, 102, 101});
    markKinds(list);
    // 06:30 at 103 ends the outbound trip and starts the return.
    const auto p = passages({{"06:00", 101}, {"06:02", 101}, {"06:10", 102}, {"06:15", 101}, {"06:30", 103},
                             {"06:40", 102}, {"06:55", 101}});
    const auto trips = locateTrips(list, p, 0);
    ASSERT_EQ(trips.size(), 2u);
    EXPECT_EQ(span(trips[0]), u"06:15-06:30"_s);
    // Durations are "HH:mm" text: 06:15 to 06:30 gives "00:15".
    EXPECT_EQ(trips[0].duration, u"00:15"_s);
    EXPECT_EQ(trips[0].direction, u'I');
    EXPECT_EQ(span(trips[1]), u"06:30-06:55"_s);
    EXPECT_EQ(trips[1].direction, u'V');
}

TEST(LocatedTrips, DroppedTripsLeaveNoCover)
{
    struct Case {
        const char* name;
        QString lineMinimum;
        std::vector<Passage> passages;
        size_t located;
    };
    // Each case uses the itinerary 101, 102, 103 with its own minimum: 15 minutes against 20 is
    // dropped, 15 against 15 kept, ":" acts as no minimum, 50 seconds counts as under a minute,
    // and a run never reaching 103 ends no trip.
    const std::vector<Case> cases = {
        {"shorter than the line minimum", u"00:20"_s,
         passages({{"06:00", 101}, {"06:10", 102}, {"06:15", 103}}), 0},
        {"minimum met exactly", u"00:15"_s, passages({{"06:00", 101}, {"06:10", 102}, {"06:15", 103}}), 1},
        {"blank minimum is none", u":"_s, passages({{"06:00", 101}, {"06:10", 102}, {"06:15", 103}}), 1},
        {"under a minute", u"00:00"_s, passages({{"06:00:00", 101}, {"06:00:30", 102}, {"06:00:50", 103}}), 0},
        {"no last stop", u"00:00"_s, passages({{"06:00", 101}, {"06:10", 102}}), 0},
    };
    for (const Case& c : cases) {
        ItineraryList list;
        addItinerary(list, 10, u'I', {101, 102, 103}, c.lineMinimum);
        markKinds(list);
        const auto located = locateTrips(list, c.passages, 0);
        EXPECT_EQ(located.size(), c.located) << c.name;
        // With nothing located nothing closes a stretch either.
        if (located.empty()) {
            EXPECT_TRUE(unlocatedTrips(c.passages, located, u"00:00"_s).empty()) << c.name;
        }
    }
}

TEST(LocatedTrips, ScoreTiesAndModels)
{
    // Both start at 1 and end at 9; line 20 matches more middle stops.
    ItineraryList list;
    addItinerary(list, 10, u'I', {1, 2, 3, 9});
    addItinerary(list, 20, u'I', {1, 4, 5, 9});
    markKinds(list);
    const auto p = passages({{"07:00", 1}, {"07:05", 4}, {"07:10", 5}, {"07:20", 9}});
    auto trips = locateTrips(list, p, 0);
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].line, 20);

    // Equal scores: the earlier in the list.
    const auto q = passages({{"07:00", 1}, {"07:20", 9}});
    trips = locateTrips(list, q, 0);
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].line, 10);

    // Line 10 does not run with model 2: line 20 even with fewer matches.
    ItineraryList flagged;
    addItinerary(flagged, 10, u'I', {1, 2, 3, 9}, u"00:00"_s, {u'S', u'S', u'N', u'S', u'S'});
    addItinerary(flagged, 20, u'I', {1, 4, 5, 9});
    markKinds(flagged);
    const auto r = passages({{"07:00", 1}, {"07:05", 2}, {"07:10", 3}, {"07:20", 9}});
    trips = locateTrips(flagged, r, 2);
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].line, 20);
    // Model 7 checks no flag; model 1's flag is "S".
    EXPECT_EQ(locateTrips(flagged, r, 7).at(0).line, 10);
    EXPECT_EQ(locateTrips(flagged, r, 1).at(0).line, 10);
}

TEST(LocatedTrips, WalkCursorMovesOnlyOnAFind)
{
    // Stop 3 is missed: the cursor stays, stop 4 is still found after 2.
    ItineraryList list;
    addItinerary(list, 10, u'I', {1, 2, 3, 4, 9});
    addItinerary(list, 20, u'I', {1, 4, 2, 3, 9});
    markKinds(list);
    // Line 10: 1,2,4,9 found = 2 + 4; line 20: 1,4,9 (2 is before 4) = 2 + 3.
    const auto p = passages({{"07:00", 1}, {"07:05", 2}, {"07:10", 4}, {"07:20", 9}});
    const auto trips = locateTrips(list, p, 0);
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].line, 10);
}

TEST(LocatedTrips, LastStopSearchIsUnbounded)
{
    ItineraryList list;
    addItinerary(list, 10, u'I', {1, 9});
    markKinds(list);
    // The passage at 7, a stop outside the itinerary, neither ends nor bounds the search; the
    // 21:00 pass at 9 closes the trip after 16 hours.
    const auto p = passages({{"05:00", 1}, {"09:00", 7}, {"21:00", 9}});
    const auto trips = locateTrips(list, p, 0);
    ASSERT_EQ(trips.size(), 1u);
    EXPECT_EQ(trips[0].duration, u"16:00"_s);
}

TEST(UnlocatedTrips, StretchesBeforeLocatedTrips)
{
    ItineraryList list;
    addItinerary(list, 10, u'I', {101, 102, 103});
    markKinds(list);
    // 900 and 901 are not itinerary stops; the passages before 05:45 and after 06:20 are the
    // candidates for unlocated stretches.
    const auto p = passages({{"05:00", 900}, {"05:40", 900}, {"05:45", 101}, {"06:00", 102}, {"06:20", 103},
                             {"06:40", 900}, {"07:00", 901}});
    const auto located = locateTrips(list, p, 0);
    ASSERT_EQ(located.size(), 1u);
    auto stretches = unlocatedTrips(p, located, u"00:00"_s);
    // The stretch after the last located trip is never closed.
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(span(stretches[0]), u"05:00-05:40"_s);
    EXPECT_EQ(stretches[0].duration, u"00:40"_s);
    EXPECT_EQ(stretches[0].line, 0);
    // A one-hour minimum drops the 40-minute stretch; ":" again means no minimum.
    EXPECT_TRUE(unlocatedTrips(p, located, u"01:00"_s).empty());
    EXPECT_EQ(unlocatedTrips(p, located, u":"_s).size(), 1u);

    // One stop only, counting the closing passage: 900 then 101 makes two.
    const auto q = passages({{"05:00", 101}, {"05:40", 101}, {"05:45", 101}, {"06:00", 102}, {"06:20", 103}});
    const auto l2 = locateTrips(list, q, 0);
    ASSERT_EQ(l2.size(), 1u);
    EXPECT_EQ(span(l2[0]), u"05:45-06:20"_s);
    EXPECT_TRUE(unlocatedTrips(q, l2, u"00:00"_s).empty());
}

TEST(Consolidation, LocatedFirstOnEqualStarts)
{
    Trip a;
    a.start = at("06:00");
    Trip b;
    b.located = true;
    b.line = 10;
    b.start = at("06:00");
    Trip c;
    c.start = at("05:00");
    const auto all = consolidate({b}, {a, c});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].start, at("05:00"));
    EXPECT_TRUE(all[1].located);
}

CardUse use(const char* time, int app, const char* value = "4.50", QString driver = u"0000123456"_s,
            int dayOffset = 0, bool free = false)
{
    CardUse u;
    u.date = kDay.addDays(dayOffset);
    u.time = QString::fromLatin1(time);
    u.application = app;
    // Money::parse is dereferenced directly, so every value given here has to parse.
    u.value = *db::Money::parse(QString::fromLatin1(value));
    u.driver = driver;
    u.conductor = u"0000000000"_s;
    // Application 99 marks a use without an application row; such uses count toward revenue but
    // not passengers.
    u.hasApplication = app != 99;
    u.free = free;
    return u;
}

TEST(CardUseIntervals, BothDateRules)
{
    // The interval spans midnight, from 23:50:00 on kDay to 00:20:00 on the next day; both ends
    // are inclusive.
    const Moment from{kDay, u"23:50:00"_s};
    const Moment to{kDay.addDays(1), u"00:20:00"_s};
    struct Case {
        CardUse u;
        bool in;
    };
    const std::vector<Case> cases = {
        {use("23:49:59", 1), false}, {use("23:50:00", 1), true}, {use("00:10:00", 1, "1", {}, 1), true},
        {use("00:20:00", 1, "1", {}, 1), true}, {use("00:20:01", 1, "1", {}, 1), false},
        // PU_HOR past 24 hours compares as text.
        {use("24:10:00", 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inInterval(c.u, from, to), c.in) << c.u.time.toStdString();
    // When from and to are the same moment, only that exact second is inside.
    const Moment a{kDay, u"10:00:00"_s}, b{kDay, u"10:00:00"_s};
    EXPECT_TRUE(inInterval(use("10:00:00", 1), a, b));
    EXPECT_FALSE(inInterval(use("10:00:01", 1), a, b));
}

TEST(CrewCode, CharactersFiveToTen)
{
    // Characters five to ten are taken; "9999  42" yields "000042" and an empty string yields all
    // zeros.
    EXPECT_EQ(crewCode(u"0000123456"_s), u"123456"_s);
    EXPECT_EQ(crewCode(u"9999  42"_s), u"000042"_s);
    EXPECT_EQ(crewCode(QString()), u"000000"_s);
}

Trip trip(const char* from, const char* to, bool located = true)
{
    Trip t;
    t.located = located;
    t.line = located ? 10 : 0;
    t.start = at(from);
    t.end = at(to);
    t.duration = QString(); // filled by the caller where it matters
    return t;
}

TEST(CrewFill, NoneNoneANoneBecomesNoneAAA)
{
    // Crews come from uses: only the third trip's window has one.
    std::vector<Trip> trips = {trip("06:00", "06:30", false), trip("06:40", "07:00"), trip("07:10", "07:40"),
                               trip("07:50", "08:20")};
    const std::vector<CardUse> uses = {use("07:20:00", 1, "4.50", u"0000111111"_s)};
    RunWindow run{kDay};
    countTrips(trips, uses, countingWindow(run, trips));
    EXPECT_EQ(trips[0].driver, u"000000"_s);
    EXPECT_EQ(trips[1].driver, u"111111"_s);
    EXPECT_EQ(trips[2].driver, u"111111"_s);
    EXPECT_EQ(trips[3].driver, u"111111"_s);
    // Groups: the unlocated trip starts one, and the first located trip starts another; the third
    // shares the second's crew and stays in its group.
    EXPECT_TRUE(trips[0].startsGroup);
    EXPECT_TRUE(trips[1].startsGroup);
    EXPECT_FALSE(trips[2].startsGroup);
}

TEST(Groups, SequencesRevenueAndTheSharedSecond)
{
    // Crews A, A, B; a use at the second trip's last second.
    std::vector<Trip> trips = {trip("06:00", "06:30"), trip("06:40", "07:00"), trip("07:10", "07:40")};
    for (Trip& t : trips)
        t.duration = u"00:30"_s;
    std::vector<CardUse> uses = {
        use("05:00:00", 1, "4.50", u"0000000001"_s),   // before the first trip: its window start
        use("06:10:00", 1, "4.50", u"0000000001"_s),
        use("06:45:00", 2, "2.255", u"0000000001"_s),  // 2.255 rounds to 2.26 (half even: 2.26)
        use("07:00:00", 2, "2.245", u"0000000001"_s),  // the shared second; 2.245 rounds to 2.24
        use("07:20:00", 1, "4.50", u"0000000002"_s),
        use("07:30:00", 99, "1.00", u"0000000002"_s),  // no application row: revenue only
        use("23:59:59", 1, "4.50", u"0000000002"_s),   // the window end, last trip
    };
    RunWindow run{kDay};
    const CountingWindow w = countingWindow(run, trips);
    countTrips(trips, uses, w);
    // Trip 0 counts 05:00 and 06:10, since uses before the first trip fall in its window.
    EXPECT_EQ(trips[0].passengers, 2);
    EXPECT_EQ(trips[1].passengers, 2);   // 06:45 and the 07:00 shared second
    EXPECT_EQ(trips[2].passengers, 2);   // 07:20 and 23:59:59 (07:30 has no application)
    const VehicleRows rows = rowsFor(trips, 1234, uses, w);
    ASSERT_EQ(rows.trips.size(), 3u);
    // Rows pad the car to ten digits and the line to five, keep the full ten-character driver, and
    // add seconds to the duration.
    EXPECT_EQ(rows.trips[0].car, u"0000001234"_s);
    // groupTime is the start of the group's first trip and sequence the trip's place within its
    // group: trip 1 is second in the 06:00 group, trip 2 first in the 07:10 group.
    EXPECT_EQ(rows.trips[1].groupTime, u"06:00:00"_s);
    EXPECT_EQ(rows.trips[1].sequence, 2);
    EXPECT_EQ(rows.trips[2].groupTime, u"07:10:00"_s);
    EXPECT_EQ(rows.trips[2].sequence, 1);
    EXPECT_EQ(rows.trips[0].line, u"00010"_s);
    EXPECT_EQ(rows.trips[0].driver, u"0000000001"_s);
    EXPECT_EQ(rows.trips[0].duration, u"00:30:00"_s);

    // First group: 05:00 .. 07:00 (its last trip's end): apps 1 x2, 2 x2.
    // Second group (one trip, the last): from 07:00:01 to its end only.
    std::vector<RevenueRow> expected = {
        {u"0000001234"_s, kDay, u"06:00:00"_s, 1, 2, db::Money::fromCents(900), kDay},
        {u"0000001234"_s, kDay, u"06:00:00"_s, 2, 2, db::Money::fromCents(450), kDay},
        {u"0000001234"_s, kDay, u"07:10:00"_s, 1, 1, db::Money::fromCents(450), kDay},
        {u"0000001234"_s, kDay, u"07:10:00"_s, 99, 1, db::Money::fromCents(100), kDay},
    };
    // In the second group, the 23:59:59 use is not in revenue, though it counts as a passenger for
    // the last trip.
    EXPECT_EQ(rows.revenue, expected);
}

TEST(Groups, LastGroupOfSeveralTripsRunsToTheWindowEnd)
{
    // A use at 23:50 falls after both trips; since the last group here holds both trips, it is
    // counted in revenue and passengers.
    std::vector<Trip> trips = {trip("06:00", "06:30"), trip("23:00", "23:40")};
    std::vector<CardUse> uses = {use("23:50:00", 1, "3", u"0000000007"_s)};
    RunWindow run{kDay};
    const CountingWindow w = countingWindow(run, trips);
    countTrips(trips, uses, w);
    const VehicleRows rows = rowsFor(trips, 5, uses, w);
    ASSERT_EQ(rows.revenue.size(), 1u);
    EXPECT_EQ(rows.revenue[0].count, 1);
    EXPECT_EQ(trips[1].passengers, 1);
}

TEST(Groups, ManyApplicationsAndCountsOver999AreKept)
{
    std::vector<Trip> trips = {trip("06:00", "23:00")};
    std::vector<CardUse> uses;
    // 1200 uses 30 seconds apart from 06:00, cycling through 60 applications (100 to 159), 20 uses
    // each.
    for (int i = 0; i < 1200; ++i)
        uses.push_back(use(qPrintable(QTime(6, 0).addSecs(i * 30).toString(u"HH:mm:ss"_s)), 100 + i % 60));
    RunWindow run{kDay};
    const CountingWindow w = countingWindow(run, trips);
    countTrips(trips, uses, w);
    // Passengers are not capped: all 1200 uses count toward the single trip.
    EXPECT_EQ(trips[0].passengers, 1200);
    // One revenue row per application: 60 rows.
    EXPECT_EQ(rowsFor(trips, 5, uses, w).revenue.size(), 60u);
}

TEST(RunWindows, BoundsOfBothKinds)
{
    // A window built from the date alone runs from 00:00 to 23:59:00.
    RunWindow same{kDay};
    EXPECT_EQ(same.first(), at("00:00:00"));
    EXPECT_EQ(same.last(), at("23:59:00"));
    struct Case {
        int start;
        QDateTime last;
    };
    // With a start offset in seconds, the window ends one second before that time on the next day:
    // 4 hours gives 03:59:59 next day, 0 gives 23:59:59 the same day, 1 second gives 00:00:00 next
    // day.
    for (const Case& c : {Case{4 * 3600, at("03:59:59", 1)}, Case{0, at("23:59:59")}, Case{1, at("00:00:00", 1)}}) {
        RunWindow w{kDay, false, c.start};
        EXPECT_EQ(w.last(), c.last) << c.start;
    }
    // Counting: the window start on the first trip's date, the end on the
    // day after the run date.
    RunWindow shifted{kDay, false, 4 * 3600};
    std::vector<Trip> trips = {trip("05:00", "06:00")};
    const CountingWindow cw = countingWindow(shifted, trips);
    // The counting window starts at the offset time, 04:00:00, and ends one second before it on
    // the day after the run date.
    EXPECT_EQ(cw.start.time, u"04:00:00"_s);
    EXPECT_EQ(cw.end.date, kDay.addDays(1));
    EXPECT_EQ(cw.end.time, u"03:59:59"_s);
}

} // namespace
