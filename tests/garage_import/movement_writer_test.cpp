// From a collected garage file to movement rows: how trips, groups and
// revenue are planned, and what the writers leave in a real database.
#include "garage_import/fare_list.h"
#include "garage_import/file_collector.h"
#include "garage_import/garage_builder.h"
#include "garage_import/movement_writer.h"
#include "platform/db/query.h"
#include "schema/catalog.h"
#include "schema/init_db.h"
#include "support/initialized_database.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace garage;
using namespace garage_test;
using db::ClockTime;
using db::Money;
using testing_support::DatabaseTest;
using testing_support::InitializedDatabaseTest;

namespace {

// Takes garage file lines through planning into trips and revenue, then into the rows the writers
// leave in a database. Builders such as comercial, placa and txn turn records into file lines.
// Collected feeds them to a FileCollector for one file, and planTrips or planRevenue read what the
// collector gathered. MovementWriterTest seeds two lines with fares, runs the writers in one
// transaction and reads every column back in physical order to compare whole rows. kDay is the
// movement date of the records, and kLogDay is the file's log date, which shows up as the last
// column of the written rows.
const QDate kDay(2011, 3, 5);
const QDate kLogDay(2011, 3, 7);

Money money(const char* text)
{
    // Dereferences the parse result without checking it, so only well-formed literals may be
    // passed.
    return *Money::parse(QString::fromLatin1(text));
}

ClockTime at(const char* hms)
{
    return *ClockTime::parse(QString::fromLatin1(hms));
}

const FareList& testFares()
{
    // A function-local static, so the list outlives every collector that keeps a pointer to it
    // through CollectorSettings::fares.
    static const FareList list({{u"00321"_s, money("4.25"), u"001"_s}});
    return list;
}

State comercial(QString time, QByteArray driver = "0000000111", QDate date = kDay)
{
    // Code 005 is the trip start the tests call Comercial; a change of driver opens a new group,
    // as the first TripPlan test shows.
    return State{.code = "005", .date = date, .time = std::move(time), .driver = std::move(driver)};
}

State placa(QString time, QDate date = kDay)
{
    return State{.code = "004", .date = date, .time = std::move(time), .line = "00777"};
}

Txn txn(QByteArray application, QString time, QByteArray value = "000450", QDate date = kDay)
{
    // The rows expected below price the default value 000450 as 4.50; for example, two 0400
    // passages give 9.00 of revenue.
    return Txn{.application = std::move(application), .date = date, .time = std::move(time), .value = std::move(value)};
}

FileFacts facts(bool secondTurnstile = false, QDate logDate = kLogDay)
{
    // Company 001, and vehicle 0000001234 as the second-turnstile log message names it. logDate is
    // the date written as the last column of the rows.
    return FileFacts{u"001"_s, u"0000001234"_s, logDate, secondTurnstile, false, {}};
}

struct Collected {
    explicit Collected(const QList<QByteArray>& lines, const FareList& fares = testFares())
        : collector(CollectorSettings{.configuredCompany = u"000"_s,
                                      .cardUsesChecked = true,
                                      .fares = &fares})
    {
        // startFile must come before collect, which feeds each line to the collector and reports
        // problems to feedback.
        collector.startFile(u"001"_s, u"0000001234"_s);
        collect(collector, lines, feedback);
    }

    QList<PlannedTrip> plan(const FileFacts& f = facts())
    {
        // A missing plan fails the test, but an empty list is returned so that the caller's size
        // assertions fail instead of value() throwing.
        std::optional<QList<PlannedTrip>> trips = planTrips(collector, f, feedback);
        EXPECT_TRUE(trips.has_value());
        return trips.value_or(QList<PlannedTrip>());
    }

    FileCollector collector;
    // Constructed after collector but before the constructor body runs, so collect can already
    // report to it.
    RecordingFeedback feedback;
};

// ------------------------------------------------------------ planning

TEST(TripPlan, TripsOfOneGroupShareItsDateAndStart)
{
    Collected c({comercial(u"06:00:00"_s).bytes(), txn("0400", u"06:10:00"_s).bytes(), placa(u"07:05:00"_s).bytes(),
                 comercial(u"07:10:00"_s).bytes(), txn("0400", u"07:20:00"_s).bytes(), placa(u"08:00:00"_s).bytes(),
                 comercial(u"08:10:00"_s, "0000000999").bytes(), placa(u"09:00:00"_s).bytes()});
    // The first two trips share driver 0000000111 and form one group dated from its first start.
    // Trip 2 runs from 07:10 to 08:00, which gives 00:50:00.
    const QList<PlannedTrip> trips = c.plan();
    ASSERT_EQ(trips.size(), 3);
    EXPECT_EQ(trips[0].numberInGroup, 1);
    EXPECT_EQ(trips[1].numberInGroup, 2);
    for (int i : {0, 1}) {
        EXPECT_EQ(trips[i].groupDate, kDay);
        EXPECT_EQ(trips[i].groupTime.text(), u"06:00:00"_s);
    }
    EXPECT_EQ(trips[1].startTime.text(), u"07:10:00"_s);
    EXPECT_EQ(trips[1].duration.text(), u"00:50:00"_s);
    // another crew opens a group of its own
    EXPECT_EQ(trips[2].numberInGroup, 1);
    EXPECT_EQ(trips[2].groupTime.text(), u"08:10:00"_s);
}

TEST(TripPlan, OperatingDayWindowPutsEarlyGroupsOnThePreviousDay)
{
    const struct {
        const char* what;
        bool window;
        const char* windowStart;
        QDate groupDate;
        const char* groupTime;
    } cases[] = {
        {"before the window's start", true, "04:00:00", QDate(2011, 3, 4), "25:30:00"},
        {"at the window's start", true, "01:30:00", kDay, "01:30:00"},
        {"calendar day", false, "04:00:00", kDay, "01:30:00"},
    };
    // With a 04:00 window, a 01:30 start belongs to the previous operating day: 01:30 + 24 h =
    // 25:30:00 on 4 March. A start at the window's start, or any start with the window off, stays
    // at 01:30:00 on 5 March.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Collected c({comercial(u"01:30:00"_s).bytes(), txn("0400", u"01:40:00"_s).bytes(),
                     placa(u"02:30:00"_s).bytes(), comercial(u"02:40:00"_s).bytes(),
                     txn("0400", u"02:50:00"_s).bytes(), placa(u"05:00:00"_s).bytes()});
        FileFacts f = facts();
        f.operatingDayWindow = k.window;
        f.windowStart = at(k.windowStart);
        const QList<PlannedTrip> trips = c.plan(f);
        ASSERT_EQ(trips.size(), 2);
        for (const PlannedTrip& t : trips) {
            EXPECT_EQ(t.groupDate, k.groupDate);
            EXPECT_EQ(t.groupTime.text(), QString::fromLatin1(k.groupTime));
        }
        // the actual start stays on the calendar
        EXPECT_EQ(trips[1].startDate, kDay);
        EXPECT_EQ(trips[1].startTime.text(), u"02:40:00"_s);
    }
}

TEST(TripPlan, TripsStartingInTheSameSecondAreMovedApart)
{
    Collected c({comercial(u"07:00:00"_s).bytes(), txn("0400", u"07:00:30"_s).bytes(),
                 comercial(u"07:00:00"_s, "0000000999").bytes(), placa(u"07:30:00"_s).bytes(),
                 comercial(u"07:00:01"_s, "0000000888").bytes(), placa(u"07:40:00"_s).bytes()});
    // A start that collides with the previous trip's adjusted start moves one second past it, and
    // its end moves by the same amount. Trip 1 goes from 07:00:00 to 07:00:01, and its end from
    // 07:30:00 to 07:30:01. Trip 2 then collides at 07:00:01 and goes to 07:00:02, with its end
    // moving from 07:40:00 to 07:40:01.
    const QList<PlannedTrip> trips = c.plan();
    ASSERT_EQ(trips.size(), 3);
    EXPECT_EQ(trips[0].startTime.text(), u"07:00:00"_s);
    EXPECT_EQ(trips[0].endTime.text(), u"07:00:00"_s); // never ended: its start
    EXPECT_EQ(trips[1].startTime.text(), u"07:00:01"_s);
    EXPECT_EQ(trips[1].endTime.text(), u"07:30:01"_s);
    EXPECT_EQ(trips[1].groupTime.text(), u"07:00:01"_s);
    EXPECT_EQ(trips[2].startTime.text(), u"07:00:02"_s); // against the adjusted start
    EXPECT_EQ(trips[2].endTime.text(), u"07:40:01"_s);

    // past midnight on the operating-day clock the same rule applies, and
    // the file's trips are written, not dropped
    Collected late({comercial(u"24:00:00"_s).bytes(), placa(u"24:30:00"_s).bytes(),
                    comercial(u"24:00:00"_s, "0000000999").bytes(), placa(u"25:10:00"_s).bytes()});
    const auto lateTrips = planTrips(late.collector, facts(), late.feedback);
    ASSERT_TRUE(lateTrips.has_value());
    ASSERT_EQ(lateTrips->size(), 2);
    EXPECT_EQ(lateTrips->at(1).startTime.text(), u"24:00:01"_s);
    // 01:10:00 is the span from the unshifted 24:00:00 to 25:10:00, because the end moved along
    // with the start.
    EXPECT_EQ(lateTrips->at(1).duration.text(), u"01:10:00"_s);
    EXPECT_TRUE(late.feedback.errorLines.isEmpty());
    EXPECT_TRUE(late.feedback.messages.isEmpty());
}

TEST(TripPlan, PlaceholderTripsForPassagesWithoutATrip)
{
    // after the last Placa: at the mark, with the mark's line
    Collected after({comercial(u"06:00:00"_s).bytes(), placa(u"07:00:00"_s).bytes(),
                     txn("0400", u"07:10:00"_s).bytes(), txn("0400", u"07:20:00"_s).bytes()});
    // The two passages after the last Placa form a second, placeholder trip with zeroed crew
    // codes.
    QList<PlannedTrip> trips = after.plan();
    ASSERT_EQ(trips.size(), 2);
    const PlannedTrip& p = trips[1];
    EXPECT_TRUE(p.placeholder);
    EXPECT_EQ(p.slot, 1);
    EXPECT_EQ(p.driver, u"0000000000"_s);
    EXPECT_EQ(p.conductor, u"0000000000"_s);
    EXPECT_EQ(p.numberInGroup, 1);
    EXPECT_EQ(p.direction, u'I');
    EXPECT_EQ(p.line, u"00777"_s);
    EXPECT_EQ(p.startTime.text(), u"07:00:00"_s);
    EXPECT_EQ(p.endTime.text(), u"07:00:00"_s);
    EXPECT_EQ(p.groupTime.text(), u"07:00:00"_s);
    EXPECT_EQ(p.passengers, 2);
    EXPECT_TRUE(p.written);

    // a file without any state change: the first transaction's moment, line 00000
    Collected bare({txn("0400", u"05:10:00"_s).bytes(), txn("0400", u"05:20:00"_s).bytes()});
    // With no state change at all, the only trip is the placeholder, in slot 0, starting at the
    // first transaction.
    trips = bare.plan();
    ASSERT_EQ(trips.size(), 1);
    EXPECT_EQ(trips[0].slot, 0);
    EXPECT_EQ(trips[0].line, u"00000"_s);
    EXPECT_EQ(trips[0].startDate, kDay);
    EXPECT_EQ(trips[0].startTime.text(), u"05:10:00"_s);
    EXPECT_EQ(trips[0].passengers, 2);

    // passages before the first Comercial belong to the first trip
    Collected first({txn("0400", u"05:50:00"_s).bytes(), comercial(u"06:00:00"_s).bytes()});
    trips = first.plan();
    ASSERT_EQ(trips.size(), 1);
    EXPECT_FALSE(trips[0].placeholder);
    EXPECT_EQ(trips[0].passengers, 1);
}

TEST(TripPlan, ATripWithoutPassengersIsWrittenFromTenMinutes)
{
    const struct {
        const char* end;
        bool passenger;
        bool written;
    } cases[] = {
        {"06:09:59", false, false},
        {"06:10:00", false, true},
        {"06:01:00", true, true},
        {nullptr, false, false}, // never ended
    };
    // Without passengers, ten minutes is the inclusive threshold: a trip ending at 06:09:59 is
    // dropped and one ending at 06:10:00 is kept. One passenger keeps even a one-minute trip, and
    // a trip with no Placa is never written.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.end ? k.end : "no end");
        QList<QByteArray> lines{comercial(u"06:00:00"_s).bytes()};
        if (k.passenger)
            lines << txn("0400", u"06:00:30"_s).bytes();
        if (k.end)
            lines << placa(QString::fromLatin1(k.end)).bytes();
        Collected c(lines);
        const QList<PlannedTrip> trips = c.plan();
        ASSERT_EQ(trips.size(), 1);
        EXPECT_EQ(trips[0].written, k.written);
    }
}

TEST(TripPlan, PassengersGratuitiesSplitsAndFareRevenue)
{
    Collected c({comercial(u"06:00:00"_s).bytes(), txn("0600", u"06:01:00"_s).bytes(),
                 txn("0400", u"06:02:00"_s, "000300").bytes(), txn("0400", u"06:03:00"_s, "000400").bytes(),
                 txn("0500", u"06:04:00"_s, "000500").bytes(), txn("0700", u"06:05:00"_s, "000000").bytes(),
                 placa(u"06:30:00"_s).bytes()});
    // Of the five passages, 0600 and 0700 are gratuities. 0400 is the first application with
    // money: 3.00 + 4.00 = 7.00 over 2 passages gives 3.50. 10.50 equals 3.50 for each of the
    // three passages that are not gratuities.
    const QList<PlannedTrip> trips = c.plan();
    ASSERT_EQ(trips.size(), 1);
    EXPECT_EQ(trips[0].passengers, 5);
    EXPECT_EQ(trips[0].gratuities, 2);            // 0600 and 0700 carry no money
    EXPECT_EQ(trips[0].unitFare, money("3.50"));  // the first tally with money: 7.00 over 2
    EXPECT_EQ(trips[0].fareRevenue, money("10.50"));

    // splits counted with P_FRA_VT go to the trip
    CollectorSettings s = c.collector.settings();
    // Copies c's settings, including its fare-list pointer, and changes only fraVt. The split
    // record has no application.
    s.fraVt = true;
    FileCollector split(s);
    collect(split,
            {comercial(u"06:00:00"_s).bytes(), txn("0400", u"06:02:00"_s).bytes(),
             Txn{.date = kDay, .time = u"06:02:01"_s, .split = "1"}.bytes(), placa(u"06:30:00"_s).bytes()},
            c.feedback);
    // Reuses c.feedback, so messages from both collections land in the same recorder.
    const std::optional<QList<PlannedTrip>> planned = planTrips(split, facts(), c.feedback);
    ASSERT_TRUE(planned && planned->size() == 1);
    EXPECT_EQ(planned->at(0).passengers, 2);
    EXPECT_EQ(planned->at(0).splits, 1);
}

TEST(RevenuePlan, HalfAndQuarterFaresArePricedPerGroupRoundedHalfEven)
{
    QList<QByteArray> lines{comercial(u"06:00:00"_s).bytes()};
    // Three half-fare 0592 and three quarter-fare 0594 passages, all with zero value, then one
    // 0400 passage, all in one group.
    for (const QString& minute : {u"06:10"_s, u"06:20"_s, u"06:30"_s}) {
        lines << txn("0592", minute + u":00"_s, "000000").bytes();
        lines << txn("0594", minute + u":30"_s, "000000").bytes();
    }
    lines << txn("0400", u"06:40:00"_s).bytes() << placa(u"07:00:00"_s).bytes();
    Collected c(lines);
    const QList<RevenueRow> rows = planRevenue(c.collector, c.plan());
    // There is one row per application. Each half fare is 2.125 and each quarter fare 1.0625, half
    // and quarter of 4.25, and rounding comes only after summing. 6.375 is a tie and goes to the
    // even 6.38; 3.1875 rounds up as usual.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].application, u"0592"_s);
    EXPECT_EQ(rows[0].passages, 3);
    EXPECT_EQ(rows[0].value, money("6.38"));   // 3 × 2.125 = 6.375
    EXPECT_EQ(rows[1].application, u"0594"_s);
    EXPECT_EQ(rows[1].value, money("3.19"));   // 3 × 1.0625 = 3.1875
    EXPECT_EQ(rows[2].value, money("4.50"));
    // The revenue row is keyed at the group start, 06:00:00, not at a passage time.
    EXPECT_EQ(rows[2].time.text(), u"06:00:00"_s);
}

TEST(CheckpointClock, HoursUpToTwoBelongToThePreviousDay)
{
    const struct {
        const char* time;
        QDate date;
        const char* stored;
    } cases[] = {
        {"00:40:00", QDate(2011, 3, 4), "24:40:00"},
        {"01:15:00", QDate(2011, 3, 4), "25:15:00"},
        {"02:30:00", QDate(2011, 3, 4), "26:30:00"},
        {"02:59:59", QDate(2011, 3, 4), "26:59:59"},
        {"03:00:00", kDay, "03:00:00"},
        {"23:59:59", kDay, "23:59:59"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.time);
        // Any time before 03:00:00 moves to the previous day with 24 h added; for example,
        // 02:59:59 becomes 26:59:59 on 4 March, while 03:00:00 stays on 5 March.
        const auto [date, time] = checkpointMoment(kDay, at(k.time));
        EXPECT_EQ(date, k.date);
        EXPECT_EQ(time.text(), QString::fromLatin1(k.stored));
    }
}

// ------------------------------------------------------------ writing

class MovementWriterTest : public InitializedDatabaseTest {
protected:
    void SetUp() override
    {
        InitializedDatabaseTest::SetUp();
        // Stops if the base SetUp skipped or failed, since then there is no database to seed.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto q = database().prepare(
            u"INSERT INTO LINHAS (L_CODM, L_CODD, L_DESC1, L_TARIFA, L_EMP) VALUES (:codm, :codd, :d1, :tar, :emp)"_s);
        q.bind(u"codm"_s, 321).bind(u"codd"_s, 321).bind(u"d1"_s, u"CENTRO"_s);
        q.bind(u"tar"_s, money("4.25")).bind(u"emp"_s, u"001"_s).exec();
        q.bind(u"codm"_s, 555).bind(u"codd"_s, 555).bind(u"d1"_s, u"BAIRRO"_s);
        q.bind(u"tar"_s, money("5.00")).bind(u"emp"_s, u"001"_s).exec();
        m_fares = FareList::load(database());
    }

    // Every column of the table in physical order: CHAR as stored (padded),
    // dates ISO, numbers with the column's decimals, NULL spelled out.
    QList<QStringList> rows(const QString& table, const QString& orderBy)
    {
        // Takes the columns from the catalog, so every column is compared in physical order
        // without naming any here.
        const QList<db::ColumnInfo> columns = database().catalog()->columns(table);
        auto q = database().prepare(u"SELECT * FROM "_s + table + u" ORDER BY "_s + orderBy);
        q.exec();
        QList<QStringList> out;
        while (q.next()) {
            QStringList row;
            for (const db::ColumnInfo& c : columns) {
                if (q.isNull(c.name)) {
                    row << u"NULL"_s;
                    continue;
                }
                switch (c.type) {
                case db::ColumnType::Char:
                    row << q.raw(c.name);
                    break;
                case db::ColumnType::Date:
                case db::ColumnType::Timestamp:
                    row << q.date(c.name).toString(Qt::ISODate);
                    break;
                case db::ColumnType::Integer:
                case db::ColumnType::Numeric:
                    // Scale 0 prints an integer; any other scale prints money with at most four
                    // decimals. That is why PROUTILI values read 4.5000 and trip totals read
                    // 13.50.
                    row << (c.scale == 0 ? QString::number(q.integer(c.name))
                                         : q.money(c.name).toDecimalString(std::min(c.scale, 4)));
                    break;
                default:
                    row << q.text(c.name);
                    break;
                }
            }
            out << row;
        }
        return out;
    }

    qint64 count(const QString& table)
    {
        auto q = database().prepare(u"SELECT COUNT(*) AS N FROM "_s + table);
        q.exec();
        // -1 marks a count query that returned no row.
        return q.next() ? q.integer(u"N"_s) : -1;
    }

    void writeAll(const FileCollector& collector, const FileFacts& f, core::Feedback& feedback)
    {
        // The writers run in this order inside one transaction that is committed after the last of
        // them. The duplicate-card test shows that a failed insert does not stop the later
        // writers.
        db::Transaction t(database());
        writeCardUses(database(), collector, f, feedback);
        writeTripsAndRevenue(database(), collector, f, feedback);
        writeCrew(database(), collector, f, feedback);
        writeCheckpoints(database(), collector, f, feedback);
        writeTimeOuts(database(), collector, f, feedback);
        writeRejected(database(), collector, f, feedback);
        writePickups(database(), collector, f, feedback);
        t.commit();
    }

    // Loaded from the seeded LINHAS rows; the writer tests hand it to Collected instead of
    // testFares.
    FareList m_fares;
};

TEST_P(MovementWriterTest, ASmallFileWritesEveryRowExactly)
{
    const QByteArray crew = "0000000111";
    // Mixes every record kind: crew clock-ins and clock-outs, a time-out, two checkpoints, a
    // repeated rejection, a pickup, and four trip starts, of which the five-minute trip is
    // dropped.
    Collected c({crewClock(crew, kDay, u"05:00:00"_s, "001"),
                 crewClock("0000000000", kDay, u"05:00:00"_s, "001"),
                 crewClock("0000000000", kDay, u"06:00:00"_s, "004"),
                 crewClock("0000000222", kDay, u"05:00:00"_s, "002"),
                 timeOut(kDay, u"05:30:01"_s), // its time ends on the card's first digit
                 checkpoint("0000000050", kDay, u"01:15:00"_s),
                 comercial(u"06:00:00"_s).bytes(),
                 txn("0400", u"06:10:00"_s).bytes(),
                 txn("0592", u"06:20:00"_s, "000000").bytes(),
                 txn("0600", u"06:30:00"_s).bytes(),
                 Txn{.date = kDay, .time = u"06:40:00"_s, .status = "1", .sequence = "00042"}.bytes(),
                 rejected(kDay, u"06:45:00"_s),
                 rejected(kDay, u"06:45:00"_s),
                 checkpoint("0000000050", kDay, u"03:00:00"_s),
                 pickup("0000000060", "0000009999", kDay, u"06:50:00"_s, "2"),
                 placa(u"07:05:00"_s).bytes(),
                 // five minutes without passengers: not written
                 comercial(u"07:10:00"_s, "0000000777").bytes(),
                 placa(u"07:15:00"_s).bytes(),
                 // ten minutes without passengers: written
                 State{.code = "005", .date = kDay, .time = u"07:20:00"_s, .driver = "0000000888", .line = "00555",
                       .direction = "002"}
                     .bytes(),
                 placa(u"07:30:00"_s).bytes(),
                 crewClock(crew, kDay, u"13:30:00"_s, "004")},
                m_fares);
    RecordingFeedback feedback;
    writeAll(c.collector, facts(), feedback);
    EXPECT_TRUE(feedback.errorLines.isEmpty()) << feedback.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(feedback.logLines.isEmpty()) << feedback.logLines.join(u'\n').toStdString();

    EXPECT_EQ(rows(u"PROVIAGE"_s, u"PV_HOR1"_s),
              (QList<QStringList>{
                  {u"001"_s, u"0000001234"_s, u"2011-03-05"_s, u"06:00:00"_s, u"1"_s, u"00321"_s, u"0000000111"_s,
                   u"0000000222"_s, u"2011-03-05"_s, u"06:00:00"_s, u"2011-03-05"_s, u"07:05:00"_s, u"01:05:00"_s,
                   u"4"_s, u"I"_s, u"00000"_s, u"0.00"_s, u"1"_s, u"13.50"_s, u"2011-03-07"_s},
                  {u"001"_s, u"0000001234"_s, u"2011-03-05"_s, u"07:20:00"_s, u"1"_s, u"00555"_s, u"0000000888"_s,
                   u"0000000222"_s, u"2011-03-05"_s, u"07:20:00"_s, u"2011-03-05"_s, u"07:30:00"_s, u"00:10:00"_s,
                   u"0"_s, u"V"_s, u"00000"_s, u"0.00"_s, u"0"_s, u"0.00"_s, u"2011-03-07"_s},
              }));
    // The 06:00:00 group's 0400 revenue comes from the 06:10 passage and the status-1 passage,
    // which PROUTILI lists as 400: 2 × 4.50 = 9.00. One 0592 half fare is 2.125, a tie rounded
    // half-even to 2.12.
    EXPECT_EQ(rows(u"PRORECEI"_s, u"PR_APL"_s),
              (QList<QStringList>{
                  {u"001"_s, u"0000001234"_s, u"2011-03-05"_s, u"06:00:00"_s, u"400"_s, u"2"_s, u"9.00"_s,
                   u"2011-03-07"_s},
                  {u"001"_s, u"0000001234"_s, u"2011-03-05"_s, u"06:00:00"_s, u"592"_s, u"1"_s, u"2.12"_s,
                   u"2011-03-07"_s},
                  {u"001"_s, u"0000001234"_s, u"2011-03-05"_s, u"06:00:00"_s, u"600"_s, u"1"_s, u"0.00"_s,
                   u"2011-03-07"_s},
              }));
    const QString card = u"12.34.00012345-7"_s;
    auto use = [&](const char* time, const char* app, const char* tsn, const char* value) {
        return QStringList{u"001"_s, u"2011-03-05"_s, QString::fromLatin1(time), card, u"0000001234"_s,
                           u"0000000440"_s, u"0000000555"_s, QString::fromLatin1(app), u"00321"_s, u"I"_s,
                           QString::fromLatin1(tsn), QString::fromLatin1(value), u"2011-03-07"_s};
    };
    // The status-1 record is written as application 400 with TSN 42, taken from its sequence
    // 00042. The 0592 passage keeps its zero value as 0.0000.
    EXPECT_EQ(rows(u"PROUTILI"_s, u"PU_HOR"_s), (QList<QStringList>{
                                                    use("06:10:00", "400", "1", "4.5000"),
                                                    use("06:20:00", "592", "1", "0.0000"),
                                                    use("06:30:00", "600", "1", "4.5000"),
                                                    use("06:40:00", "400", "42", "4.5000"),
                                                }));
    // The time-out before any trip has blank line and crew fields, padded to their CHAR widths.
    // The status-1 passage at 06:40 also yields a time-out row, carrying the trip's line and crew.
    EXPECT_EQ(rows(u"PROTIMEO"_s, u"T_HOR"_s),
              (QList<QStringList>{
                  {u"001"_s, u"0000001234"_s, u"2011-03-05"_s, u"05:30:01"_s, u"100"_s, u"     "_s,
                   u"          "_s, u"          "_s, card, u"  "_s, u"2011-03-07"_s},
                  {u"001"_s, u"0000001234"_s, u"2011-03-05"_s, u"06:40:00"_s, u"400"_s, u"00321"_s,
                   u"0000000111"_s, u"0000000222"_s, card, u"  "_s, u"2011-03-07"_s},
              }));
    const QStringList rejection{u"001"_s,        u"0000001234"_s, u"2011-03-05"_s, u"06:45:00"_s,
                                u"400"_s,        u"00321"_s,      u"0000000111"_s, u"0000000222"_s,
                                card,            u"17"_s,         u"2011-03-07"_s};
    // Both identical rejections are kept as separate rows.
    EXPECT_EQ(rows(u"PROREJEI"_s, u"R_HOR"_s), (QList<QStringList>{rejection, rejection}));
    // the line of the file's last trip start; no row for code 0000000000
    // nor for a clock-in without clock-out
    EXPECT_EQ(rows(u"PROPONTO"_s, u"PP_COD"_s),
              (QList<QStringList>{{u"001"_s, u"0000000111"_s, u"2011-03-05"_s, u"05:00:00"_s, u"2011-03-05"_s,
                                   u"13:30:00"_s, u"08:30:00"_s, u"00555"_s, u"C"_s, u"0000001234"_s, u"1"_s,
                                   u"2011-03-07"_s}}));
    // 01:15 is before 03:00, so it is stored on 4 March as 25:15:00; 03:00 stays on 5 March.
    EXPECT_EQ(rows(u"PROCHECAGEM"_s, u"C_DAT"_s),
              (QList<QStringList>{
                  {u"001"_s, u"2011-03-04"_s, u"25:15:00"_s, u"0000000050"_s, card, u"0000001234"_s,
                   u"0000000111"_s, u"0000000222"_s, u"2011-03-07"_s},
                  {u"001"_s, u"2011-03-05"_s, u"03:00:00"_s, u"0000000050"_s, card, u"0000001234"_s,
                   u"0000000111"_s, u"0000000222"_s, u"2011-03-07"_s},
              }));
    EXPECT_EQ(rows(u"PRO_PEGADA_LARGADA"_s, u"PL_HOR"_s),
              (QList<QStringList>{{u"001"_s, u"2011-03-05"_s, u"06:50:00"_s, u"0000000060"_s, u"002"_s, u"2"_s,
                                   u"0000009999"_s, u"2011-03-07"_s}}));
}

TEST_P(MovementWriterTest, ReimportingTheSameTripsAddsToThemWithinOneTransaction)
{
    // Two groups starting in the same second: the second moves to 07:00:01,
    // so their keys differ.
    Collected c({comercial(u"07:00:00"_s).bytes(), txn("0400", u"07:00:30"_s).bytes(),
                 comercial(u"07:00:00"_s, "0000000999").bytes(), txn("0400", u"07:10:00"_s).bytes(),
                 txn("0600", u"07:11:00"_s).bytes(), placa(u"07:40:00"_s).bytes()},
                m_fares);
    RecordingFeedback feedback;
    {
        db::Transaction t(database());
        writeTripsAndRevenue(database(), c.collector, facts(), feedback);
        writeTripsAndRevenue(database(), c.collector, facts(), feedback);
        t.commit();
    }
    EXPECT_TRUE(feedback.errorLines.isEmpty()) << feedback.errorLines.join(u'\n').toStdString();

    QStringList trips;
    // Columns 3, 9 and 11 are the group time, start time and end time; 13, 17 and 18 are the
    // passenger, gratuity and fare columns.
    for (const QStringList& r : rows(u"PROVIAGE"_s, u"PV_HOR"_s))
        trips << r[3] + u' ' + r[9] + u' ' + r[11] + u" pass="_s + r[13] + u" grat="_s + r[17] + u" tar="_s + r[18];
    // Each pass adds one passage to the first trip, giving 2 in all. The second trip gets two per
    // pass, one of them a 0600 gratuity, giving 4 and 2. The fare column stays 4.50 instead of
    // doubling.
    EXPECT_EQ(trips, QStringList({u"07:00:00 07:00:00 07:00:00 pass=2 grat=0 tar=4.50"_s,
                                  u"07:00:01 07:00:01 07:40:01 pass=4 grat=2 tar=4.50"_s}));
    QStringList revenue;
    for (const QStringList& r : rows(u"PRORECEI"_s, u"PR_HOR, PR_APL"_s))
        revenue << r[3] + u' ' + r[4] + u' ' + r[5] + u' ' + r[6];
    // Revenue accumulates the same way: 2 × 4.50 = 9.00 for 0400 in each group, and two 0600
    // passages at 0.00.
    EXPECT_EQ(revenue, QStringList({u"07:00:00 400 2 9.00"_s, u"07:00:01 400 2 9.00"_s, u"07:00:01 600 2 0.00"_s}));
}

TEST_P(MovementWriterTest, ACardUsedTwiceInOneSecondIsReportedAndTheRestCommitted)
{
    // Card passages (0100) always count on their own, even in the same second.
    Collected c({comercial(u"06:00:00"_s).bytes(), txn("0100", u"06:10:00"_s, "000000").bytes(),
                 txn("0100", u"06:10:00"_s, "000000").bytes(), txn("0400", u"06:20:00"_s).bytes()},
                m_fares);
    // The two 0100 passages in the same second stay separate card uses, three in all.
    ASSERT_EQ(c.collector.cardUses().size(), 3);
    RecordingFeedback feedback;
    writeAll(c.collector, facts(), feedback);

    // The error is reported once. The log holds the message, the failing INSERT statement and a
    // blank line.
    EXPECT_EQ(feedback.errorLines, QStringList{u"Erro fatal I-05"_s});
    ASSERT_EQ(feedback.logLines.size(), 3);
    EXPECT_EQ(feedback.logLines[0], u"Erro fatal I-05"_s);
    EXPECT_TRUE(feedback.logLines[1].startsWith(u"INSERT INTO PROUTILI"_s)) << feedback.logLines[1].toStdString();
    EXPECT_EQ(feedback.logLines[2], QString());
    QStringList times;
    for (const QStringList& r : rows(u"PROUTILI"_s, u"PU_HOR"_s))
        times << r[2] + u' ' + r[7];
    // Only one 06:10:00 card row survives, and the 06:20 row after it is still written.
    EXPECT_EQ(times, QStringList({u"06:10:00 100"_s, u"06:20:00 400"_s}));
    // the trip written after the failure is there too
    EXPECT_EQ(count(u"PROVIAGE"_s), 1);
}

TEST_P(MovementWriterTest, SecondTurnstileAddsToTheMainTripsAndEachTripsRevenueToItsOwnMatch)
{
    Collected main({comercial(u"06:00:00"_s).bytes(), txn("0400", u"06:10:00"_s).bytes(), placa(u"07:00:00"_s).bytes(),
                    comercial(u"07:10:00"_s).bytes(), txn("0400", u"07:20:00"_s).bytes(), placa(u"08:00:00"_s).bytes(),
                    comercial(u"09:00:00"_s, "0000000999").bytes(), txn("0400", u"09:10:00"_s).bytes(),
                    placa(u"10:00:00"_s).bytes()},
                   m_fares);
    RecordingFeedback feedback;
    // The main file has group 06:00, with trips at 06:00 and 07:10 by one driver, and group 09:00
    // by driver 0000000999.
    writeAll(main.collector, facts(), feedback);
    ASSERT_TRUE(feedback.errorLines.isEmpty());

    const QDate secondLog(2011, 3, 8);
    Collected second({crewClock("0000000111", kDay, u"05:00:00"_s, "001"),
                      crewClock("0000000111", kDay, u"13:00:00"_s, "004"),
                      pickup("0000000060", "0000001234", kDay, u"06:05:00"_s),
                      checkpoint("0000000050", kDay, u"06:06:00"_s),
                      comercial(u"06:00:30"_s).bytes(), txn("0400", u"06:15:00"_s).bytes(),
                      txn("0592", u"06:16:00"_s, "000000").bytes(), placa(u"06:59:00"_s).bytes(),
                      comercial(u"09:05:00"_s, "0000000999").bytes(), txn("0400", u"09:20:00"_s).bytes(),
                      placa(u"09:50:00"_s).bytes(),
                      // after every main trip ended: matches nothing
                      comercial(u"10:30:00"_s, "0000000999").bytes(), txn("0400", u"10:40:00"_s).bytes(),
                      txn("0600", u"10:41:00"_s).bytes(), placa(u"11:00:00"_s).bytes()},
                     m_fares);
    RecordingFeedback secondFeedback;
    // Marked as second turnstile, with its own log date of 8 March.
    writeAll(second.collector, facts(true, secondLog), secondFeedback);
    EXPECT_TRUE(secondFeedback.errorLines.isEmpty()) << secondFeedback.errorLines.join(u'\n').toStdString();

    QStringList trips;
    for (const QStringList& r : rows(u"PROVIAGE"_s, u"PV_HOR, PV_SEQ"_s))
        trips << r[3] + u' ' + r[4] + u" pass="_s + r[13] + u" grat="_s + r[17] + u' ' + r[19];
    // The 06:00:30 to 06:59 trip matches main trip 06:00 sequence 1 and adds its two passages to
    // one, giving 3. The 09:05 trip adds one to the 09:00 trip, giving 2. Trip rows keep the main
    // file's log date.
    EXPECT_EQ(trips, QStringList({u"06:00:00 1 pass=3 grat=0 2011-03-07"_s, u"06:00:00 2 pass=1 grat=0 2011-03-07"_s,
                                  u"09:00:00 1 pass=2 grat=0 2011-03-07"_s}));
    QStringList revenue;
    for (const QStringList& r : rows(u"PRORECEI"_s, u"PR_HOR, PR_APL"_s))
        revenue << r[3] + u' ' + r[4] + u' ' + r[5] + u' ' + r[6] + u' ' + r[7];
    // The 06:00 group's 0400 revenue grows to 3 × 4.50 = 13.50 and keeps 7 March. The 0592 row is
    // new and takes 8 March. The unmatched 10:30 revenue is only logged, one line per application.
    EXPECT_EQ(revenue, QStringList({u"06:00:00 400 3 13.50 2011-03-07"_s, u"06:00:00 592 1 2.12 2011-03-08"_s,
                                    u"09:00:00 400 2 9.00 2011-03-07"_s}));
    EXPECT_EQ(secondFeedback.logLines,
              QStringList({u"Receita da 2ª roleta sem viagem correspondente: veículo 0000001234, data 05/03/2011, "
                           u"hora 10:30:00, aplicação 0400, quantidade 1, valor 4.50"_s,
                           u"Receita da 2ª roleta sem viagem correspondente: veículo 0000001234, data 05/03/2011, "
                           u"hora 10:30:00, aplicação 0600, quantidade 1, valor 0.00"_s}));

    // checkpoints under the main vehicle; no crew and no pickups
    EXPECT_EQ(count(u"PROCHECAGEM"_s), 1);
    EXPECT_EQ(count(u"PROPONTO"_s), 0);
    EXPECT_EQ(count(u"PRO_PEGADA_LARGADA"_s), 0);
    // Card uses are written for all eight passages: three from the main file and five from the
    // second, including the unmatched trip's two.
    EXPECT_EQ(count(u"PROUTILI"_s), 3 + 5);
}

// Instantiates the parameterized MovementWriterTest cases through ZARCOVIA_DIALECTS.
ZARCOVIA_DIALECTS(MovementWriterTest);

} // namespace
